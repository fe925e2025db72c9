#include "platform/Browser.h"

#include <QDesktopServices>
#include <QUrl>

namespace zv::platform {
namespace {

std::function<void(const QString&)>& Opener() {
    static std::function<void(const QString&)> opener;
    return opener;
}

}  // namespace

void OpenInDefaultBrowser(const QString& address) {
    if (Opener()) {
        Opener()(address);
        return;
    }
    // QDesktopServices starts the handler (xdg-open on Linux) detached; its result is ignored on purpose.
    (void)QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void SetBrowserOpener(std::function<void(const QString& address)> opener) { Opener() = std::move(opener); }

}  // namespace zv::platform
