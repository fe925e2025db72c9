#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace zv::storage {

// One line of a section: "key=value", or a line without "=" kept as it stands.
struct TIniLine {
    bool hasKey = false;
    QString key;
    QString value;  // the value, or the whole text of a line without "="
};

struct TIniSection {
    QString name;
    std::vector<TIniLine> lines;
};

// The in-memory copy of an ini file. Sections and keys are matched without regard to case; the
// first of several equal names is the one found. Order is kept: new sections go to the end, new
// keys to their section's end, an existing key keeps its place. Every look-up is by hash, so a
// file of any size is read and written in time linear in its size.
class TIniDocument {
public:
    // Reads text by the line rules: stripped at both ends, empty and ";" lines skipped, "[name]"
    // opens a section, lines before the first section dropped.
    static TIniDocument Parse(QStringView text);
    // Every section as "[name]", its lines, one empty line; CR LF after every line. A name or value
    // is written up to its first character of lineBreaks, so that no text can add a line to the file
    // or change its sections (a host program may have put a line break into a stored field).
    QString Serialize(QStringView lineBreaks = u"\r\n") const;

    const QString* Value(QStringView section, QStringView key) const;
    bool HasSection(QStringView section) const;
    void SetValue(const QString& section, const QString& key, const QString& value);
    void DeleteValue(QStringView section, QStringView key);
    // Deletes every key of the section for which doomed is true, in one pass.
    void DeleteValues(QStringView section, const std::function<bool(const QString& key)>& doomed);
    // The keys of a section in file order (empty when the section is missing).
    std::vector<QString> Keys(QStringView section) const;

    const std::vector<TIniSection>& Sections() const { return sections_; }

private:
    // Where each name is found: the first section or key of that name, by its case-folded form.
    using TNameIndex = QHash<QString, std::size_t>;

    TIniSection* FindSection(QStringView name);
    const TIniSection* FindSection(QStringView name) const;
    std::size_t AddSection(const QString& name);
    void AddLine(std::size_t section, TIniLine line);
    void IndexKeys(std::size_t section);

    std::vector<TIniSection> sections_;
    TNameIndex sectionIndex_;
    std::vector<TNameIndex> keyIndex_;  // one per section
};

// Strips blanks and control characters (every code unit up to U+0020) at both ends.
QStringView StripIniBlanks(QStringView text);

}  // namespace zv::storage
