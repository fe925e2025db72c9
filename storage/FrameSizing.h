#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;
class QWindow;

namespace zv::storage {

// Keeps the sizes that count the window's frame in. Under a window manager the frame is known only
// once the window is on screen, so until then every size is a guess that is put right here when the
// frame is reported:
//  - the smallest size (Qt's minimum size is the client area's, so the frame is taken off it);
//  - a restored frame size, applied to the client area before the frame was known;
//  - the window's own size, when the smallest-size guess (no frame) had to enlarge it.
// It also remembers the frame of the window's normal state, which a maximised window lacks.
class TFrameSizing : public QObject {
    Q_OBJECT
public:
    // minFrameSize: the smallest size, frame included; 0 in a dimension sets no limit. A child of
    // the window, so it never outlives it.
    TFrameSizing(QWidget& window, QSize minFrameSize);

    // The client minimum for a frame of these margins.
    static QSize MinClientSize(QSize minFrameSize, const QMargins& frame);

    // Remembers the frame size the window was just given with frame margins `frame`.
    void ExpectFrameSize(QSize frameSize, const QMargins& frame);

    // The frame's margins in the window's normal state (neither maximised nor minimised): the
    // first ones reported, the current ones until then.
    QMargins NormalFrameMargins() const;
    // The frame rectangle of the window's normal state, also while it is maximised or minimised.
    QRect NormalFrameGeometry() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FrameBeingBuilt() const;
    void Update();
    void RememberNormalState(const QMargins& frame);
    void KeepOwnSize();
    void FitPendingSize(const QMargins& frame);
    void WatchWindowHandle();
    bool InNormalState() const;

    QWidget& window_;
    QPointer<QWindow> watchedHandle_;
    QSize minFrameSize_;
    std::optional<QSize> pendingFrameSize_;
    std::optional<QSize> pendingClientSize_;
    QMargins pendingMargins_;
    std::optional<QMargins> normalMargins_;
    std::optional<QRect> normalClient_;
};

}  // namespace zv::storage
