#include "ui/TPageControl.h"

#include "ui/LayoutNow.h"

#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace zv::ui {

TTabSheet::TTabSheet(TPageControl* pageControl, const QString& caption)
    : QWidget(pageControl), pageControl_(pageControl) {
    pageControl_->addTab(this, caption);
}

QString TTabSheet::Caption() const { return pageControl_->tabText(pageControl_->indexOf(this)); }

void TTabSheet::SetCaption(const QString& caption) {
    const int index = pageControl_->indexOf(this);
    if (pageControl_->tabText(index) != caption) pageControl_->setTabText(index, caption);
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    // The tabs are the control's one Tab stop, and a click on a tab takes the focus. The control
    // itself forwards no focus to them: Qt's Tab counts a forwarding widget as a stop of its own,
    // wherever it lies in the window's tab order.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::NoFocus);
    tabBar()->setFocusPolicy(Qt::StrongFocus);
}

void TPageControl::SetPageRects() {
    if (count() == 0) return;
    // QTabWidget places its page stack only while visible, and the stack sizes only the page in
    // front: do both here so that every page measures as it would on screen.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    QWidget* stack = widget(0)->parentWidget();
    stack->setGeometry(contents);
    for (int index = 0; index < count(); ++index) widget(index)->setGeometry(stack->contentsRect());
}

void TPageControl::SyncPageGeometry() {
    SetPageRects();
    for (int index = 0; index < count(); ++index) ApplyLayoutsNow(widget(index));
}

void TPageControl::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    SyncPageGeometry();
}

}  // namespace zv::ui
