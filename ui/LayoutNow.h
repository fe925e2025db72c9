#pragma once

class QWidget;

namespace zv::ui {

// Applies the layouts of root and of every widget inside it now, parents before children, so that
// geometries are right although no resize event reaches hidden widgets. Page controls on the way
// give all their pages (not only the one in front) the page area.
void ApplyLayoutsNow(QWidget* root);

// Applies the layouts on the way from widget's window down to widget (cheap: one layout per level),
// so that widget's own geometry follows its window's current size.
void ApplyLayoutsDownTo(QWidget* widget);

}  // namespace zv::ui
