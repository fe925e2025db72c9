#include "storage/IniDocument.h"

#include <algorithm>

namespace zv::storage {
namespace {

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Splits at CR LF, CR or LF alike.
std::vector<QStringView> SplitLines(QStringView text) {
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.push_back(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.sliced(start));
    return lines;
}

bool IsSectionHeader(QStringView line) { return line.size() >= 2 && line.front() == u'[' && line.back() == u']'; }

TIniLine ParseLine(QStringView line) {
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
    TIniSection* current = nullptr;
    for (QStringView rawLine : SplitLines(text)) {
        const QStringView line = StripIniBlanks(rawLine);
        if (line.isEmpty() || line.front() == u';') continue;
        if (IsSectionHeader(line)) {
            document.sections_.push_back({StripIniBlanks(line.sliced(1, line.size() - 2)).toString(), {}});
            current = &document.sections_.back();
        } else if (current != nullptr) {
            current->lines.push_back(ParseLine(line));
        }
    }
    return document;
}

QString TIniDocument::Serialize() const {
    const QString lineEnd = QStringLiteral("\r\n");
    QString text;
    for (const TIniSection& section : sections_) {
        text += u'[' + section.name + u']' + lineEnd;
        for (const TIniLine& line : section.lines)
            text += (line.hasKey ? line.key + u'=' + line.value : line.value) + lineEnd;
        text += lineEnd;
    }
    return text;
}

TIniSection* TIniDocument::FindSection(QStringView name) {
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [name](const TIniSection& s) { return SameName(s.name, name); });
    return it == sections_.end() ? nullptr : &*it;
}

const TIniSection* TIniDocument::FindSection(QStringView name) const {
    return const_cast<TIniDocument*>(this)->FindSection(name);
}

const QString* TIniDocument::Value(QStringView section, QStringView key) const {
    const TIniSection* found = FindSection(section);
    if (found == nullptr) return nullptr;
    for (const TIniLine& line : found->lines)
        if (line.hasKey && SameName(line.key, key)) return &line.value;
    return nullptr;
}

bool TIniDocument::HasSection(QStringView section) const { return FindSection(section) != nullptr; }

void TIniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    TIniSection* target = FindSection(section);
    if (target == nullptr) {
        sections_.push_back({section, {}});
        target = &sections_.back();
    }
    for (TIniLine& line : target->lines) {
        if (line.hasKey && SameName(line.key, key)) {
            line.value = value;
            return;
        }
    }
    target->lines.push_back({true, key, value});
}

void TIniDocument::DeleteValue(QStringView section, QStringView key) {
    TIniSection* target = FindSection(section);
    if (target == nullptr) return;
    auto& lines = target->lines;
    auto it = std::find_if(lines.begin(), lines.end(),
                           [key](const TIniLine& line) { return line.hasKey && SameName(line.key, key); });
    if (it != lines.end()) lines.erase(it);
}

std::vector<QString> TIniDocument::Keys(QStringView section) const {
    std::vector<QString> keys;
    if (const TIniSection* found = FindSection(section))
        for (const TIniLine& line : found->lines)
            if (line.hasKey) keys.push_back(line.key);
    return keys;
}

}  // namespace zv::storage
