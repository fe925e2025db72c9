// Entry point of every test executable: a QApplication on the offscreen platform (unless the caller
// chose another). Window tests also get the program's application object, whose error box is
// replaced by a recorder (TestErrorBoxes.h).
#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

#ifdef ZV_TEST_WITH_UI
#include "TestErrorBoxes.h"
#include "ui/TApplication.h"

namespace zv::test {
QStringList& ErrorBoxes() {
    static QStringList boxes;
    return boxes;
}
}  // namespace zv::test
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows made by tests keep their settings in a folder of their own, never the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
#ifdef ZV_TEST_WITH_UI
    zv::ui::TApplication application;
    application.OnException = [](const QString& text, const QString&) { zv::test::ErrorBoxes().append(text); };
#endif
    return RUN_ALL_TESTS();
}
