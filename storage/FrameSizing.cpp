#include "storage/FrameSizing.h"

#include "storage/WindowPlacement.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace zv::storage {

TFrameSizing::TFrameSizing(QWidget& window, QSize minFrameSize)
    : QObject(&window), window_(window), minFrameSize_(minFrameSize) {
    window_.installEventFilter(this);
    Update();
}

QSize TFrameSizing::MinClientSize(QSize minFrameSize, const QMargins& frame) {
    const int width = minFrameSize.width() > 0 ? minFrameSize.width() - frame.left() - frame.right() : 0;
    const int height = minFrameSize.height() > 0 ? minFrameSize.height() - frame.top() - frame.bottom() : 0;
    return {std::max(width, 0), std::max(height, 0)};
}

void TFrameSizing::ExpectFrameSize(QSize frameSize, const QMargins& frame) {
    pendingFrameSize_ = frameSize;
    pendingMargins_ = frame;
}

bool TFrameSizing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::PlatformSurface:
        if (watched == &window_) Update();
        break;
    case QEvent::Hide:
        pendingFrameSize_.reset();
        break;
    default:
        break;
    }
    return false;
}

void TFrameSizing::Update() {
    const QMargins frame = FrameMargins(window_);
    const QSize minClient = MinClientSize(minFrameSize_, frame);
    if (window_.minimumSize() != minClient) window_.setMinimumSize(minClient);
    if (pendingFrameSize_ && frame != pendingMargins_) {
        // The frame has become known after the restored size was applied: fit the frame, not the client.
        const QSize frameSize = *pendingFrameSize_;
        pendingFrameSize_.reset();
        window_.resize(frameSize.shrunkBy(frame));
    }
}

}  // namespace zv::storage
