#pragma once

#include <QFont>
#include <QStringList>
#include <QTextOption>

#include <functional>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace zv::ui {

// Where a row lies in its paragraph's text.
struct RowSpan {
    int start = 0;
    int length = 0;
};

// The rows one paragraph lays out into at the given width (width <= 0: no wrapping), with the font
// and text option a QPlainTextEdit uses. A line separator inside the paragraph ends its row and is
// not part of it. An empty paragraph is one empty row, and so is the end after a final separator.
std::vector<RowSpan> WrapParagraph(const QString& paragraph, const QFont& font, const QTextOption& option, qreal width);

// Tells cheaply, without laying it out, that a line of plain Latin text fits a width for sure:
// its characters' advances, with room to spare for kerning, add up to no more than the width.
// Anything it cannot tell that way (other scripts, tabs, soft hyphens, a near fit) is left to the
// layout.
class SureFit {
public:
    void SetFont(const QFont& font);
    bool Fits(QStringView line, qreal width);

private:
    static constexpr char16_t kLast = 0x017F;  // Latin-1 and Latin Extended-A: Polish, and JSON
    std::vector<qreal> advances_;              // per character up to kLast; negative: not measured
    QFont font_;
};

// The rows of a plain-text document, laid out on demand and kept per paragraph until the paragraph
// or the geometry changes, so that appending to a long document re-lays only what was appended.
// A paragraph written again with the same text takes the rows it had (a list rewritten with the
// same reply is read without laying it out again).
class WrappedRows {
public:
    // The text of a paragraph as it is read (it may show stand-ins for some characters).
    using ReadText = std::function<QString(const QTextBlock&)>;

    // Forgets the rows from paragraph blockNumber on (that one was changed).
    void InvalidateFrom(int blockNumber);
    // How many paragraphs have their rows kept.
    int KeptParagraphs() const { return static_cast<int>(blockRows_.size()); }
    // Sets what the wrapping follows; a change forgets every row.
    void SetGeometry(const QFont& font, const QTextOption& option, qreal width);

    // Every row of the document, an empty last one included.
    int Count(const QTextDocument& document);
    // Rows first to first + count - 1 as read; all must be below Count.
    QStringList Rows(const QTextDocument& document, int first, int count, const ReadText& read);

private:
    // A paragraph's rows and what tells its text apart.
    struct Paragraph {
        std::vector<RowSpan> rows;
        qsizetype length = 0;
        std::size_t hash = 0;
    };

    void LayOutAll(const QTextDocument& document);
    // Its rows from when it was last written with the same text, or else laid out now.
    std::vector<RowSpan> RowsOf(std::size_t block, const Paragraph& paragraph, const QString& text,
                                const QTextOption& option);
    std::vector<RowSpan> LayOut(const QString& paragraph, const QTextOption& option);
    std::size_t BlockOfRow(int index) const;

    QFont font_;
    QTextOption::WrapMode wrapMode_ = QTextOption::WrapAtWordBoundaryOrAnywhere;
    qreal tabStop_ = 0;
    qreal width_ = -1;
    SureFit sureFit_;
    std::vector<Paragraph> blockRows_;  // laid-out paragraphs, from the first on
    std::vector<int> rowsBefore_;       // rows of the paragraphs before each one
    std::vector<Paragraph> replaced_;   // those forgotten since, at the same geometry, by number
};

}  // namespace zv::ui
