/*
 * Builds a form laid out like the main window for storage tests. Named controls are added to a
 * vertical layout and given their starting values. Then the ini-file storage is made on the given
 * path, and finally the form storage over the form and that storage. The storage reads and writes
 * the listed properties through the controls' object names.
 */
#pragma once

#include "storage/TJvAppIniFileStorage.h"
#include "storage/TJvFormStorage.h"
#include "ui/TEdit.h"
#include "ui/TForm.h"
#include "ui/TMemo.h"
#include "ui/TRadioButton.h"

#include <QVBoxLayout>

#include <memory>

namespace zv::test {

inline const QString kDefaultAddress = QStringLiteral("https://register.example/");

// The stored controls of the main window with their names and defaults, and the two storages made
// as the window makes them: the ini-file storage first, the form storage at the end of construction.
class TestWindow : public ui::TForm {
public:
    explicit TestWindow(const QString& iniPath, int memoWidth = 300) {
        setObjectName(QStringLiteral("Form_Zentrovaks"));
        auto* layout = new QVBoxLayout(this);
        rb_NIP = Add<ui::TRadioButton>(layout, QStringLiteral("rb_NIP"));
        ed_NIP = Add<ui::TEdit>(layout, QStringLiteral("ed_NIP"));
        rb_REGON = Add<ui::TRadioButton>(layout, QStringLiteral("rb_REGON"));
        ed_REGON = Add<ui::TEdit>(layout, QStringLiteral("ed_REGON"));
        rb_NRB = Add<ui::TRadioButton>(layout, QStringLiteral("rb_NRB"));
        ed_NRB = Add<ui::TEdit>(layout, QStringLiteral("ed_NRB"));
        MemoNIPS = Add<ui::TMemo>(layout, QStringLiteral("MemoNIPS"));
        // Lets a test change the content width, and with it the size the layout asks for.
        MemoNIPS->setFixedWidth(memoWidth);
        ed_Adres = new ui::TLabeledEdit(this, QStringLiteral("Adres serwisu"));
        ed_Adres->setObjectName(QStringLiteral("ed_Adres"));
        layout->addWidget(ed_Adres);
        rb_NIP->SetChecked(true);
        ed_NIP->SetMaxLength(10);
        ed_Adres->SetText(kDefaultAddress);
        // This size is below the minimum track size of 537x449 set for the storage below.
        resize(501, 391);

        JvAppIniFileStorage1 = std::make_unique<storage::TJvAppIniFileStorage>(iniPath);
        storage::TJvFormStorageSettings settings;
        // The path holds %FORM_NAME%, and the form's object name set above is Form_Zentrovaks.
        settings.AppStoragePath = QStringLiteral("%FORM_NAME%\\");
        // Each entry is an object name, a dot and a property; the names must match the
        // setObjectName calls above.
        settings.StoredProps = {QStringLiteral("rb_NIP.Checked"),   QStringLiteral("ed_NIP.Text"),
                                QStringLiteral("rb_REGON.Checked"), QStringLiteral("ed_REGON.Text"),
                                QStringLiteral("rb_NRB.Checked"),   QStringLiteral("ed_NRB.Text"),
                                QStringLiteral("MemoNIPS.Lines"),   QStringLiteral("ed_Adres.Text")};
        settings.MinTrackWidth = 537;
        settings.MinTrackHeight = 449;
        // Made last, once every control exists. It is given references to the form and the ini
        // storage. Because members are destroyed in reverse order, JvFormStorage1 goes before
        // JvAppIniFileStorage1.
        JvFormStorage1 = std::make_unique<storage::TJvFormStorage>(*this, *JvAppIniFileStorage1, settings);
    }

    ui::TRadioButton* rb_NIP = nullptr;
    ui::TEdit* ed_NIP = nullptr;
    ui::TRadioButton* rb_REGON = nullptr;
    ui::TEdit* ed_REGON = nullptr;
    ui::TRadioButton* rb_NRB = nullptr;
    ui::TEdit* ed_NRB = nullptr;
    ui::TMemo* MemoNIPS = nullptr;
    ui::TLabeledEdit* ed_Adres = nullptr;
    std::unique_ptr<storage::TJvAppIniFileStorage> JvAppIniFileStorage1;
    std::unique_ptr<storage::TJvFormStorage> JvFormStorage1;

private:
    // Each control is parented to the window, which deletes it, so the raw pointer fields stay
    // valid while the window lives.
    template <class Control>
    Control* Add(QVBoxLayout* layout, const QString& name) {
        auto* control = new Control(this);
        control->setObjectName(name);
        layout->addWidget(control);
        return control;
    }
};

}  // namespace zv::test
