// The window through the clipboard: a paste or a drop into a single-line field keeps its first line,
// and a list pasted into a memo keeps its lines as the text had them.
#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

namespace zv::test {
namespace {

// What a user might copy from a web page or a file: an address with an ini section after it.
const QString kThreeLines = QStringLiteral("https://wl-api.mf.gov.pl/\r\n[Form_Zentrovaks\\MemoNIPS_Lines]\r\nCount=0");

class Clipboard : public ShownWindowTest {
protected:
    static void PasteInto(QWidget* field, const QString& text) {
        field->setFocus(Qt::OtherFocusReason);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
};

TEST_F(Clipboard, APasteIntoASingleLineFieldKeepsItsFirstLine) {
    const struct {
        const char* name;
        QLineEdit* field;
        QString clip;
        QString kept;
    } cases[] = {
        {"ed_Adres", form->ed_Adres->Edit(), kThreeLines, QStringLiteral("https://wl-api.mf.gov.pl/")},
        {"ed_NIP", form->ed_NIP, QStringLiteral("526\n0250274"), QStringLiteral("526")},
        {"ed_REGON", form->ed_REGON, QStringLiteral("012345678\r\r"), QStringLiteral("012345678")},
        {"ed_NRB", form->ed_NRB, QStringLiteral("61 1090\u2028 1014\r\n0000"), QStringLiteral("61 1090\u2028 1014")},
        {"e_SpinArray", form->e_SpinArray->Editor(), QStringLiteral("7\r\n8"), QStringLiteral("7")},
        {"w_Code", form->w_Code, QStringLiteral("WL-113\nx"), QStringLiteral("WL-113")},
    };
    for (const auto& c : cases) {
        c.field->clear();
        PasteInto(c.field, c.clip);
        EXPECT_EQ(c.field->text(), c.kept) << c.name;
    }
}

TEST_F(Clipboard, ADropIntoASingleLineFieldKeepsItsFirstLine) {
    QLineEdit* address = form->ed_Adres->Edit();
    address->clear();
    QMimeData data;
    data.setText(kThreeLines);
    const QPoint at = address->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(address, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(address, &drop);
    EXPECT_EQ(address->text(), QStringLiteral("https://wl-api.mf.gov.pl/"));
}

// A line separator inside a pasted line is no line break: the list search sends one number.
TEST_F(Clipboard, AListPastedIntoTheNipListIsSearchedByItsOwnLines) {
    form->MemoNIPS->Lines().Clear();
    PasteInto(form->MemoNIPS, QStringLiteral("52602\u202850274\r\n7740001454"));
    Click(form->ButtonNIPs);
    EXPECT_TRUE(LastPath().startsWith("/api/search/nips/5260250274,7740001454?date=")) << LastPath().toStdString();
}

}  // namespace
}  // namespace zv::test
