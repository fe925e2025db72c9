#pragma once

#include <QString>

class QKeyEvent;

namespace zv::ui {

// Whether a key press types text into an edit (as opposed to a shortcut, a navigation or a
// control key), by the same test a QLineEdit applies before inserting the event's text.
bool TypesText(const QKeyEvent& event);

// text up to its first line break (CR or LF): what a one-line field takes of a pasted or dropped
// text. Only CR and LF break lines; any other character stays.
QString FirstLine(const QString& text);

// text cut to at most room UTF-16 units, never between the two halves of a surrogate pair.
QString CutToRoom(const QString& text, qsizetype room);

}  // namespace zv::ui
