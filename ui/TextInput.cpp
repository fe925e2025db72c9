/*
 * Decides whether a key press types text, and trims pasted text to one line and to the room left
 * in a field.
 */
#include "ui/TextInput.h"

#include <QKeyEvent>

#include <algorithm>

namespace zv::ui {

bool TypesText(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty()) return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl and Ctrl+Shift mark a shortcut, but Ctrl+Alt (as AltGr sends) differs from both and can
    // still type.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) return false;
    if (modifiers & Qt::MetaModifier) return false;
    const QChar first = text.front();
    // A high surrogate counts only with its low half following; alone it types nothing.
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

QString FirstLine(const QString& text) {
    const auto end = std::find_if(text.begin(), text.end(), [](QChar unit) { return unit == u'\r' || unit == u'\n'; });
    // With no CR or LF, end is the text's end and all of it is kept; "ab\ncd" gives "ab".
    return text.first(end - text.begin());
}

QString CutToRoom(const QString& text, qsizetype room) {
    if (room <= 0) return {};
    if (text.size() <= room) return text;
    // Stepping back keeps a pair whole: "ab" plus a pair with room 3 has a high surrogate at index
    // 2, so "ab" is returned.
    if (text.at(room - 1).isHighSurrogate()) --room;
    return text.left(room);
}

}  // namespace zv::ui
