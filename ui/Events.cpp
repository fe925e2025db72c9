#include "ui/Events.h"

#include "platform/Exception.h"
#include "ui/TApplication.h"

#include <QtGlobal>

namespace zv::ui {

namespace {

void Report(const std::exception& error) {
    if (Application) {
        Application->HandleException(error);
        return;
    }
    // No application object to show a box: the message still must not be lost.
    qCritical("%s", error.what());
}

}  // namespace

void DispatchEvent(const TNotifyEvent& handler, QObject* sender) {
    if (!handler) return;
    try {
        handler(sender);
    } catch (const std::exception& error) {
        Report(error);
    } catch (...) {
        Report(zv::Exception(QStringLiteral("Unknown exception")));
    }
}

}  // namespace zv::ui
