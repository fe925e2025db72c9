#include "storage/WindowPlacement.h"

#include "storage/IniValues.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <limits>

namespace zv::storage {

QString FormatFourIntegers(const std::array<int, 4>& numbers) {
    return QString::number(numbers[0]) + u',' + QString::number(numbers[1]) + u',' + QString::number(numbers[2]) +
           u',' + QString::number(numbers[3]);
}

QString FormatRect(const TPlacementRect& rect) {
    return FormatFourIntegers({rect.left, rect.top, rect.right, rect.bottom});
}

std::array<std::optional<int>, 4> SplitFourIntegers(QStringView text) {
    std::array<std::optional<int>, 4> items;
    std::size_t index = 0;
    for (QStringView word : text.tokenize(u',', Qt::SkipEmptyParts)) {
        for (QStringView item : word.tokenize(u' ', Qt::SkipEmptyParts)) {
            if (index == items.size()) return items;
            items[index++] = ParseIniInteger(item);
        }
    }
    return items;
}

QString DesktopSizeSuffix() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->virtualSize() : QSize(0, 0);
    return u'(' + QString::number(size.width()) + u'x' + QString::number(size.height()) + u')';
}

int CurrentPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

QMargins FrameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

QRect NormalClientGeometry(const QWidget& window) {
    // normalGeometry is the client rectangle the window returns to from maximised or minimised.
    return window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
}

TWindowPlacement TakePlacement(const QWidget& window) {
    return PlacementOf(NormalClientGeometry(window).marginsAdded(FrameMargins(window)));
}

TWindowPlacement PlacementOf(const QRect& frame) {
    TWindowPlacement placement;
    placement.normal = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    return placement;
}

namespace {

// Whether a screen holds the pixel; a point beyond the range of pixel numbers lies on none.
bool OnAScreen(qint64 x, qint64 y) {
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    if (x < lowest || x > highest || y < lowest || y > highest) return false;
    return QGuiApplication::screenAt(QPoint(static_cast<int>(x), static_cast<int>(y))) != nullptr;
}

}  // namespace

bool FitsPresentScreens(const TPlacementRect& rect) {
    // The stored numbers may be any; the bottom-right pixel is computed beyond their range.
    return rect.left < rect.right && OnAScreen(rect.left, rect.top) &&
           OnAScreen(qint64{rect.right} - 1, qint64{rect.bottom} - 1);
}

void ApplyNormalRect(QWidget& window, const TPlacementRect& rect) {
    const QMargins frame = FrameMargins(window);
    // A top-level window's size is the client area's.
    window.move(rect.left, rect.top);
    window.resize(rect.right - rect.left - frame.left() - frame.right(),
                  rect.bottom - rect.top - frame.top() - frame.bottom());
    // Its position is the frame's only while the frame is not known yet, and once the native window
    // exists the frame is known only when it is on screen: the window system is told to put the
    // frame itself there (under X11 by the gravity of the size hints), whatever the frame will be.
    if (QWindow* handle = window.windowHandle()) handle->setFramePosition(QPoint(rect.left, rect.top));
}

}  // namespace zv::storage
