#include "ui/MemoStandIns.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <vector>

namespace zv::ui::memo {

namespace {

constexpr char16_t kLineSeparatorStandIn = u'\u21B5';       // ↵
constexpr char16_t kParagraphSeparatorStandIn = u'\u00B6';  // ¶
// A property number past UserProperty, so that no Qt property uses it; only its presence is ever
// tested.
constexpr int kStandInMarker = QTextFormat::UserProperty + 1;

// Where the block's text holds stand-ins, from its start.
std::vector<int> StandInsOf(const QTextBlock& block) {
    std::vector<int> standIns;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().hasProperty(kStandInMarker)) continue;
        for (int i = 0; i < fragment.length(); ++i) standIns.push_back(fragment.position() - block.position() + i);
    }
    return standIns;
}

}  // namespace

char16_t StandInFor(char16_t separator) {
    return separator == QChar::LineSeparator ? kLineSeparatorStandIn : kParagraphSeparatorStandIn;
}

const QTextCharFormat& StandInFormat() {
    static const QTextCharFormat format = [] {
        QTextCharFormat marked;
        marked.setProperty(kStandInMarker, true);
        return marked;
    }();
    return format;
}

const QTextCharFormat& PlainFormat() {
    static const QTextCharFormat format;
    return format;
}

bool InsertMarkingSeparators(QTextCursor& cursor, QStringView text) {
    bool marked = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (!IsSeparator(unit)) continue;
        cursor.insertText(text.sliced(from, i - from).toString(), PlainFormat());
        cursor.insertText(QString(QChar(StandInFor(unit))), StandInFormat());
        marked = true;
        from = i + 1;
    }
    cursor.insertText(text.sliced(from).toString(), PlainFormat());
    return marked;
}

QString ReadParagraph(const QTextBlock& block, const QString& lineBreak, bool mayHoldStandIns) {
    QString text = block.text();
    const std::vector<int> standIns = mayHoldStandIns ? StandInsOf(block) : std::vector<int>();
    if (standIns.empty()) {
        if (lineBreak != QChar(kLineBreak)) text.replace(QChar(kLineBreak), lineBreak);
        return text;
    }
    QString read;
    read.reserve(text.size() + text.size() / 8);
    auto standIn = standIns.begin();
    // For example, "a↵b", a line separator, then "c", with the ↵ tagged at 1 and lineBreak "\n",
    // reads "a", U+2028, "b", "\n", "c".
    for (int i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool marked = standIn != standIns.end() && *standIn == i;
        if (marked) ++standIn;
        if (marked && unit == kLineSeparatorStandIn) {
            read += QChar(QChar::LineSeparator);
        } else if (marked && unit == kParagraphSeparatorStandIn) {
            read += QChar(QChar::ParagraphSeparator);
        } else if (unit == kLineBreak) {
            read += lineBreak;
        } else {
            read += text[i];
        }
    }
    return read;
}

}  // namespace zv::ui::memo
