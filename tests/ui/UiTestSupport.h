#pragma once

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace zv::test {

// A shown, active top-level window, so that focus really moves between its children.
inline void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Puts text on the clipboard and presses Ctrl+V in widget.
inline void PasteInto(QWidget* widget, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

// Counts the calls of an event handler.
struct EventCounter {
    int count = 0;
    auto Handler() {
        return [this](QObject*) { ++count; };
    }
};

}  // namespace zv::test
