#include "storage/FrameSizing.h"

#include "storage/WindowPlacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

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
    pendingClientSize_.reset();
    pendingMargins_ = frame;
}

QMargins TFrameSizing::NormalFrameMargins() const { return normalMargins_.value_or(FrameMargins(window_)); }

QRect TFrameSizing::NormalFrameGeometry() const {
    // Qt's own normal geometry is not kept when the window manager maximises the window.
    const QRect client = InNormalState() || !normalClient_ ? NormalClientGeometry(window_) : *normalClient_;
    return client.marginsAdded(NormalFrameMargins());
}

bool TFrameSizing::InNormalState() const {
    return (window_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0;
}

bool TFrameSizing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::PlatformSurface:
    case QEvent::WindowStateChange:
        if (watched == &window_) {
            WatchWindowHandle();
            Update();
        }
        break;
    case QEvent::Expose:
        // The frame is known once the window is on screen, and not every window manager moves
        // the client area (which would bring a Move) when it puts the frame around it.
        if (watched == watchedHandle_) Update();
        break;
    case QEvent::Hide:
        if (watched == &window_) {
            pendingFrameSize_.reset();
            pendingClientSize_.reset();
        }
        break;
    default:
        break;
    }
    return false;
}

void TFrameSizing::WatchWindowHandle() {
    QWindow* handle = window_.windowHandle();
    if (handle == nullptr || handle == watchedHandle_) return;
    watchedHandle_ = handle;
    handle->installEventFilter(this);
}

void TFrameSizing::Update() {
    const QMargins frame = FrameMargins(window_);
    // The frame of the normal state is the first one reported (the window always starts in it);
    // a maximised window's frame differs, and its geometry may come before its new state.
    if (!frame.isNull() && !normalMargins_ && InNormalState()) normalMargins_ = frame;
    if (InNormalState() && frame == NormalFrameMargins()) normalClient_ = window_.geometry();
    const QSize minClient = MinClientSize(minFrameSize_, NormalFrameMargins());
    const bool frameJustKnown = frame != pendingMargins_;
    if (!frameJustKnown && !pendingFrameSize_ && !pendingClientSize_ && frame.isNull() &&
        !window_.size().expandedTo(minClient).isEmpty() && window_.size().expandedTo(minClient) != window_.size()) {
        // The guess without a frame enlarges the window: its own size is what it keeps once the
        // real frame makes the smallest size smaller.
        pendingClientSize_ = window_.size();
        pendingMargins_ = frame;
    }
    if (window_.minimumSize() != minClient) window_.setMinimumSize(minClient);
    if (!frameJustKnown) return;
    if (pendingFrameSize_) {
        // The restored size was the frame's: fit the frame, not the client.
        window_.resize(pendingFrameSize_->shrunkBy(frame));
    } else if (pendingClientSize_) {
        window_.resize(*pendingClientSize_);  // within the smallest size of the real frame
    }
    pendingFrameSize_.reset();
    pendingClientSize_.reset();
}

}  // namespace zv::storage
