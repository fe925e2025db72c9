#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

#include <optional>

class QWidget;

namespace zv::storage {

// Keeps the sizes that count the window's frame in: the smallest size (Qt's minimum size is the
// client area's, so the frame is taken off it whenever the window system reports the frame), and a
// restored frame size applied before the frame was known, corrected once the frame is reported.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    QWidget& window_;
    QSize minFrameSize_;
    std::optional<QSize> pendingFrameSize_;
    QMargins pendingMargins_;
};

}  // namespace zv::storage
