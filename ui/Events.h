#pragma once

#include <QObject>

#include <functional>

namespace zv::ui {

// Signature of every event the window wires: the control that raised it.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Runs an event handler the way the window's message dispatch does: an exception that escapes the
// handler never unwinds through Qt; it is handed to Application->HandleException and dispatch goes on.
// An empty handler does nothing.
void DispatchEvent(const TNotifyEvent& handler, QObject* sender);

}  // namespace zv::ui
