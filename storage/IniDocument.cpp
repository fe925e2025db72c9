/*
 * Holds an ini file as sections of lines in file order, with case-folded hash indexes that point
 * at the first section and the first key of each name. Parse builds the document through
 * AddSection and AddLine, which keep sections_, sectionIndex_ and keyIndex_ in step, and SetValue
 * uses the same pair. DeleteValues erases lines and then rebuilds that section's key index with
 * IndexKeys, because erasing shifts positions. Serialize writes the sections back in order.
 */
#include "storage/IniDocument.h"

#include <algorithm>

namespace zv::storage {
namespace {

// Tab, CR, LF and every other control code count as blanks, as well as the space.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// The form under which names are matched without regard to case.
QString Folded(QStringView name) { return name.toString().toCaseFolded(); }

// An earlier name stays the one found.
void InsertFirst(QHash<QString, std::size_t>& index, const QString& folded, std::size_t position) {
    // A later duplicate stays among the lines but is never the one found.
    if (!index.contains(folded)) index.insert(folded, position);
}

// Splits at CR LF, CR or LF alike.
std::vector<QStringView> SplitLines(QStringView text) {
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        // "a\r\nb\n\nc" gives "a", "b", "" and "c"; a break at the very end adds no empty line.
        lines.push_back(text.sliced(start, i - start));
        // CR LF counts as one break, while a lone CR still ends a line.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.sliced(start));
    return lines;
}

QStringView UpToLineBreak(QStringView text, QStringView lineBreaks) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (lineBreaks.contains(text[i])) return text.first(i);
    return text;
}

// "[" alone is no header; "[]" is a header with an empty name.
bool IsSectionHeader(QStringView line) { return line.size() >= 2 && line.front() == u'[' && line.back() == u']'; }

TIniLine ParseLine(QStringView line) {
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return {false, {}, line.toString()};
    return {true, StripIniBlanks(line.first(equals)).toString(), StripIniBlanks(line.sliced(equals + 1)).toString()};
}

}  // namespace

QStringView StripIniBlanks(QStringView text) {
    while (!text.isEmpty() && IsBlank(text.front())) text = text.sliced(1);
    while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
    return text;
}

TIniDocument TIniDocument::Parse(QStringView text) {
    TIniDocument document;
    bool inSection = false;
    for (QStringView rawLine : SplitLines(text)) {
        const QStringView line = StripIniBlanks(rawLine);
        // A ';' counts only as the first character after stripping.
        if (line.isEmpty() || line.front() == u';') continue;
        if (IsSectionHeader(line)) {
            // The name is stripped inside the brackets too: "[ Main ]" gives "Main".
            document.AddSection(StripIniBlanks(line.sliced(1, line.size() - 2)).toString());
            inSection = true;
        } else if (inSection) {
            document.AddLine(document.sections_.size() - 1, ParseLine(line));
        }
    }
    return document;
}

QString TIniDocument::Serialize(QStringView lineBreaks) const {
    // Lines always end in CR LF, whatever lineBreaks holds.
    const QString lineEnd = QStringLiteral("\r\n");
    const auto oneLine = [lineBreaks](QStringView text) { return UpToLineBreak(text, lineBreaks); };
    QString text;
    for (const TIniSection& section : sections_) {
        text += u'[' + oneLine(section.name) + u']' + lineEnd;
        for (const TIniLine& line : section.lines) {
            // A line without a key is written without '=', as it was read.
            if (line.hasKey) text += oneLine(line.key) + u'=';
            text += oneLine(line.value) + lineEnd;
        }
        text += lineEnd;
    }
    return text;
}

std::size_t TIniDocument::AddSection(const QString& name) {
    const std::size_t index = sections_.size();
    sections_.push_back({name, {}});
    // keyIndex_ grows together with sections_, so a section's position also selects its key index.
    keyIndex_.emplace_back();
    InsertFirst(sectionIndex_, Folded(name), index);
    return index;
}

void TIniDocument::AddLine(std::size_t section, TIniLine line) {
    std::vector<TIniLine>& lines = sections_[section].lines;
    // lines.size() before the push is the position the new line takes.
    if (line.hasKey) InsertFirst(keyIndex_[section], Folded(line.key), lines.size());
    lines.push_back(std::move(line));
}

void TIniDocument::IndexKeys(std::size_t section) {
    TNameIndex& index = keyIndex_[section];
    // Erasing shifts positions, so the index is rebuilt from the lines as they now stand.
    index.clear();
    const std::vector<TIniLine>& lines = sections_[section].lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].hasKey) InsertFirst(index, Folded(lines[i].key), i);
}

TIniSection* TIniDocument::FindSection(QStringView name) {
    const auto it = sectionIndex_.constFind(Folded(name));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

const TIniSection* TIniDocument::FindSection(QStringView name) const {
    // The non-const overload only reads, so it serves both.
    return const_cast<TIniDocument*>(this)->FindSection(name);
}

const QString* TIniDocument::Value(QStringView section, QStringView key) const {
    const TIniSection* found = FindSection(section);
    if (found == nullptr) return nullptr;
    // The section's position in sections_ is also its position in keyIndex_.
    const TNameIndex& keys = keyIndex_[static_cast<std::size_t>(found - sections_.data())];
    const auto it = keys.constFind(Folded(key));
    return it == keys.constEnd() ? nullptr : &found->lines[*it].value;
}

bool TIniDocument::HasSection(QStringView section) const { return FindSection(section) != nullptr; }

void TIniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    const TIniSection* found = FindSection(section);
    const std::size_t target =
        found != nullptr ? static_cast<std::size_t>(found - sections_.data()) : AddSection(section);
    const auto it = keyIndex_[target].constFind(Folded(key));
    if (it != keyIndex_[target].constEnd()) {
        // The key stays where it is, and only its first occurrence changes.
        sections_[target].lines[*it].value = value;
        return;
    }
    // A new key goes to the end of its section, which may be a section added just above.
    AddLine(target, {true, key, value});
}

void TIniDocument::DeleteValue(QStringView section, QStringView key) {
    if (Value(section, key) == nullptr) return;
    bool first = true;
    const QString folded = Folded(key);
    // Only the first line of that key goes, as a look-up would find it.
    DeleteValues(section, [&](const QString& candidate) {
        // Once one line has matched, every later duplicate of the key is kept.
        if (!first || Folded(candidate) != folded) return false;
        first = false;
        return true;
    });
}

void TIniDocument::DeleteValues(QStringView section, const std::function<bool(const QString& key)>& doomed) {
    const TIniSection* found = FindSection(section);
    if (found == nullptr) return;
    const auto target = static_cast<std::size_t>(found - sections_.data());
    std::vector<TIniLine>& lines = sections_[target].lines;
    // remove_if keeps the order of the lines that stay, and a line without a key is never removed.
    const auto kept = std::remove_if(lines.begin(), lines.end(),
                                     [&](const TIniLine& line) { return line.hasKey && doomed(line.key); });
    // When nothing was removed, positions are unchanged and the index stays as it is.
    if (kept == lines.end()) return;
    lines.erase(kept, lines.end());
    IndexKeys(target);
}

std::vector<QString> TIniDocument::Keys(QStringView section) const {
    std::vector<QString> keys;
    if (const TIniSection* found = FindSection(section))
        for (const TIniLine& line : found->lines)
            if (line.hasKey) keys.push_back(line.key);
    return keys;
}

}  // namespace zv::storage
