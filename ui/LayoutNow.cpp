#include "ui/LayoutNow.h"

#include "ui/TPageControl.h"

#include <QLayout>
#include <QWidget>

#include <vector>

namespace zv::ui {

namespace {

void ApplyOwnLayout(QWidget* widget) {
    QLayout* layout = widget->layout();
    if (!layout) return;
    // A hidden widget's layout is never told that its widget was resized: tell it when it was.
    // Otherwise the layout redoes itself only if something in it changed since it last did.
    if (layout->geometry() != widget->contentsRect()) layout->invalidate();
    layout->activate();
}

}  // namespace

void ApplyLayoutsNow(QWidget* root) {
    if (auto* pageControl = qobject_cast<TPageControl*>(root)) {
        pageControl->SyncPageGeometry();  // covers the pages and all inside them
        return;
    }
    ApplyOwnLayout(root);
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow()) ApplyLayoutsNow(widget);
    }
}

void ApplyLayoutsDownTo(QWidget* widget) {
    std::vector<QWidget*> path;
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) path.push_back(w);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (auto* pageControl = qobject_cast<TPageControl*>(*it))
            pageControl->SetPageRects();
        else
            ApplyOwnLayout(*it);
    }
}

}  // namespace zv::ui
