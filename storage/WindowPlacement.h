#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

class QWidget;

namespace zv::storage {

// A rectangle as the stored "NormPos" holds it: right and bottom lie just outside the window.
struct TPlacementRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TPlacementRect&) const = default;
};

// A window's placement in the numbers the ini file stores. Qt has no placement record, so:
//  flags      always 0 (the maximised state is not kept, so "restore to maximised" is never set);
//  minimised and maximised positions  -1,-1 each ("not set"): Qt lets the window manager choose them;
//  normal     the frame rectangle of the window when neither maximised nor minimised, in
//             virtual-desktop pixels (frame included, as the smallest size is).
struct TWindowPlacement {
    int flags = 0;
    std::array<int, 4> minMaxPositions{-1, -1, -1, -1};
    TPlacementRect normal;
};

// "%d,%d,%d,%d".
QString FormatFourIntegers(const std::array<int, 4>& numbers);
QString FormatRect(const TPlacementRect& rect);
// The first four items of a text split at commas and blanks; an item that is missing or no
// integer gives no value.
std::array<std::optional<int>, 4> SplitFourIntegers(QStringView text);

// "(WxH)": the size of the virtual desktop, all screens together.
QString DesktopSizeSuffix();
// The screen's logical pixels per inch, rounded.
int CurrentPixelsPerInch();

// The frame's thickness around the client area; nothing until the window system has told it.
QMargins FrameMargins(const QWidget& window);
// The client rectangle of the window's normal state, as Qt keeps it.
QRect NormalClientGeometry(const QWidget& window);
TWindowPlacement TakePlacement(const QWidget& window);
// The placement of a window whose normal state has that frame rectangle.
TWindowPlacement PlacementOf(const QRect& frame);
// The stored rectangle is usable: not empty across, and both its top-left and its bottom-right
// pixel lie on a screen present now.
bool FitsPresentScreens(const TPlacementRect& rect);
// Puts the window's frame at rect's top left and sizes it to rect (less the frame, when known; the
// rest is put right by TFrameSizing once the frame is).
void ApplyNormalRect(QWidget& window, const TPlacementRect& rect);

}  // namespace zv::storage
