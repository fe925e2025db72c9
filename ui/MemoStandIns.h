#pragma once

#include <QString>
#include <QStringView>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;

namespace zv::ui::memo {

// How a memo's document keeps its text. The lines of the text are parted in the document by line
// separators (U+2028), several lines to a paragraph (see MemoParagraphs.h), so a line or paragraph
// separator of the text itself is written as a stand-in, ↵ or ¶, marked by its format: shown in the
// separator's place and read back as the separator. Only a character written with the mark is a
// stand-in; the same character typed or written plainly reads as itself.

// Parts the lines of one document paragraph.
constexpr char16_t kLineBreak = QChar::LineSeparator;

// A line break of a text: CR or LF (CR LF is one).
inline bool IsLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }
// A Unicode line or paragraph separator, which a memo keeps as a character of its line.
inline bool IsSeparator(char16_t unit) { return unit == QChar::LineSeparator || unit == QChar::ParagraphSeparator; }

// The character shown in place of separator.
char16_t StandInFor(char16_t separator);
// The format that marks a stand-in.
const QTextCharFormat& StandInFormat();
// The format of every other character the memo writes.
const QTextCharFormat& PlainFormat();

// Inserts text at the cursor, its separators as stand-ins; text holds no line break. Returns
// whether it wrote a stand-in.
bool InsertMarkingSeparators(QTextCursor& cursor, QStringView text);

// A paragraph's text as read: each stand-in as the separator it stands for, each line separator
// between its lines as lineBreak. mayHoldStandIns false: the memo never wrote one, nothing to look for.
QString ReadParagraph(const QTextBlock& block, const QString& lineBreak, bool mayHoldStandIns);

}  // namespace zv::ui::memo
