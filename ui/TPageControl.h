#pragma once

#include <QTabWidget>

namespace zv::ui {

// One tab of a page control.
class TTabSheet : public QWidget {
    Q_OBJECT
public:
    TTabSheet(class TPageControl* pageControl, const QString& caption);

    QString Caption() const;
    void SetCaption(const QString& caption);

private:
    class TPageControl* pageControl_ = nullptr;
};

// Tabs whose front page only the user changes. Every page, also those not in front, always has
// the page area's geometry with its layout applied, so its controls measure as on screen. The tabs
// are one Tab stop and take the focus when clicked.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent);

    // Gives every page the page area's rectangle and applies its layout (used before first show too).
    void SyncPageGeometry();
    // Only the rectangles of SyncPageGeometry, no layouts.
    void SetPageRects();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace zv::ui
