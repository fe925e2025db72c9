#include "storage/FrameSizing.h"

#include "storage/WindowPlacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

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

bool TFrameSizing::FrameBeingBuilt() const {
    // Between the showing and the window's coming on screen, the window manager is still building
    // the frame, and Qt may measure one of any size.
    const QWindow* handle = window_.windowHandle();
    return window_.isVisible() && handle != nullptr && !handle->isExposed();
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
    if (FrameBeingBuilt()) {
        // Nothing can be known of the frame until it stands; the window is where it was put.
        if (InNormalState()) normalClient_ = window_.geometry();
        return;
    }
    const QMargins frame = FrameMargins(window_);
    RememberNormalState(frame);
    const QSize minClient = MinClientSize(minFrameSize_, NormalFrameMargins());
    if (frame.isNull() && window_.size().expandedTo(minClient) != window_.size()) KeepOwnSize();
    if (window_.minimumSize() != minClient) window_.setMinimumSize(minClient);
    if (frame != pendingMargins_) FitPendingSize(frame);
}

void TFrameSizing::RememberNormalState(const QMargins& frame) {
    if (!InNormalState()) return;
    // The frame of the normal state is the first one reported (the window always starts in it);
    // a maximised window's frame differs, and its geometry may come before its new state.
    if (!frame.isNull() && !normalMargins_) normalMargins_ = frame;
    if (frame == NormalFrameMargins()) normalClient_ = window_.geometry();
}

void TFrameSizing::KeepOwnSize() {
    // The smallest size guessed without a frame enlarges the window: its own size is what it keeps
    // once the real frame makes the smallest size smaller.
    if (pendingFrameSize_ || pendingClientSize_) return;
    pendingClientSize_ = window_.size();
    pendingMargins_ = QMargins();
}

void TFrameSizing::FitPendingSize(const QMargins& frame) {
    // Taken first: the resize below comes back here through the window's resize event.
    const std::optional<QSize> frameSize = std::exchange(pendingFrameSize_, std::nullopt);
    const std::optional<QSize> clientSize = std::exchange(pendingClientSize_, std::nullopt);
    if (frameSize) {
        // The restored size was the frame's: fit the frame, not the client.
        window_.resize(frameSize->shrunkBy(frame));
    } else if (clientSize) {
        window_.resize(*clientSize);  // within the smallest size of the real frame
    }
}

}  // namespace zv::storage
