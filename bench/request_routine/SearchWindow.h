#pragma once
// The window under measure: a main window, never shown unless asked, searching by NIP (or by a list
// of 30 NIPs) at the given service address.

#include "form/Unit_Zentrovaks.h"

#include <QString>

#include <memory>

class QWidget;

namespace zv::bench {

class SearchWindow {
public:
    explicit SearchWindow(const QString& baseUrl);

    // One click of the search button (or of the NIP-list button): the whole routine, synchronously.
    void Search(bool list = false);

    // The address the routine asks for ("Get(...)" is its first trace line).
    QString Address() const;

    form::TForm_Zentrovaks& Form() { return *form_; }

    // Shows the window with the given tab in front, painted.
    void Show(QWidget* tabInFront);

private:
    std::unique_ptr<form::TForm_Zentrovaks> form_ = std::make_unique<form::TForm_Zentrovaks>(nullptr);
};

// The address a search of the NIP at the server asks for today.
QString SearchAddress(const QString& baseUrl);

}  // namespace zv::bench
