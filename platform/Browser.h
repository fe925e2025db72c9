#pragma once

#include <QString>

#include <functional>

namespace zv::platform {

// Hands an address to the user's default web browser (on Linux the desktop's URL handler) and
// returns at once; the outcome is not reported.
void OpenInDefaultBrowser(const QString& address);

// Replaces the opener (tests record the address instead of starting a browser); an empty function
// restores the desktop's own.
void SetBrowserOpener(std::function<void(const QString& address)> opener);

}  // namespace zv::platform
