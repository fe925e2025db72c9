/*
 * Maps a plain-text document's paragraphs to display rows, kept per paragraph for Count and Rows.
 * Both call LayOutAll, which lays out only the paragraphs past those kept, appending to blockRows_
 * and rowsBefore_ in step. Each paragraph first tries SureFit line by line and falls back to
 * WrapParagraph when any line may not fit. InvalidateFrom moves forgotten paragraphs into
 * replaced_ by block number, where RowsOf takes their rows back when the length and hash match.
 * SetGeometry forgets everything, replaced_ included.
 */
#include "ui/WrappedRows.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace zv::ui {

std::vector<RowSpan> WrapParagraph(const QString& paragraph, const QFont& font, const QTextOption& option,
                                   qreal width) {
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    // Same as QPlainTextDocumentLayout: no usable width means no wrapping.
    const qreal lineWidth = width > 0 ? width : qreal(std::numeric_limits<int>::max());
    std::vector<RowSpan> rows;
    bool separatorEnded = true;  // an empty paragraph, or a separator before its end: one more row
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        RowSpan row{line.textStart(), line.textLength()};
        // Recomputed for each line, so only the last line decides; "ab" plus a separator gives row
        // {0,2}, then {3,0}.
        separatorEnded = row.length > 0 && paragraph.at(row.start + row.length - 1) == QChar::LineSeparator;
        if (separatorEnded) --row.length;
        rows.push_back(row);
    }
    layout.endLayout();
    // Still true only when the loop made no line or the last line ended in a separator.
    if (separatorEnded) rows.push_back({static_cast<int>(paragraph.size()), 0});
    return rows;
}

void SureFit::SetFont(const QFont& font) {
    font_ = font;
    // One slot per character up to kLast, each -1 so it is measured on first use with the new
    // font.
    advances_.assign(kLast + 1, -1);
}

bool SureFit::Fits(QStringView line, qreal width) {
    if (width <= 0) return true;  // no wrapping
    qreal sum = 0;
    for (const QChar c : line) {
        const char16_t unit = c.unicode();
        // Control characters (tab among them), C1 controls, the soft hyphen and anything past
        // kLast refuse, leaving the paragraph to the real layout.
        if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || unit == 0xAD || unit > kLast) return false;
        qreal& advance = advances_[unit];
        if (advance < 0) advance = QFontMetricsF(font_).horizontalAdvance(c);
        sum += advance;
    }
    // Kerning moves a glyph by a small part of its advance; a tenth and a pixel leave room for it.
    return sum * 1.1 + 1 <= width;
}

void WrappedRows::InvalidateFrom(int blockNumber) {
    const auto keep = static_cast<std::size_t>(std::max(0, blockNumber));
    if (keep >= blockRows_.size()) return;
    // Grows replaced_ to the kept size so its index stays the block number; older entries below
    // keep remain.
    if (replaced_.size() < blockRows_.size()) replaced_.resize(blockRows_.size());
    std::move(blockRows_.begin() + static_cast<std::ptrdiff_t>(keep), blockRows_.end(),
              replaced_.begin() + static_cast<std::ptrdiff_t>(keep));
    // blockRows_ and rowsBefore_ are always cut and grown together, so their indices stay aligned.
    blockRows_.resize(keep);
    rowsBefore_.resize(keep);
}

void WrappedRows::SetGeometry(const QFont& font, const QTextOption& option, qreal width) {
    if (font == font_ && option.wrapMode() == wrapMode_ && option.tabStopDistance() == tabStop_ && width == width_)
        return;
    font_ = font;
    wrapMode_ = option.wrapMode();
    tabStop_ = option.tabStopDistance();
    width_ = width;
    sureFit_.SetFont(font);
    InvalidateFrom(0);
    // Emptied after InvalidateFrom filled it, since rows from the old geometry must not be reused.
    replaced_.clear();
}

std::vector<RowSpan> WrappedRows::LayOut(const QString& paragraph, const QTextOption& option) {
    std::vector<RowSpan> rows;
    qsizetype start = 0;
    // Runs to i == size so the last line is checked too: "ab", separator, "cd" gives {0,2} and
    // {3,2}, matching WrapParagraph.
    for (qsizetype i = 0; i <= paragraph.size(); ++i) {
        if (i < paragraph.size() && paragraph[i] != QChar::LineSeparator) continue;
        const QStringView line = QStringView(paragraph).sliced(start, i - start);
        // One line that may not fit sends the whole paragraph to the layout; rows built so far are
        // dropped.
        if (!sureFit_.Fits(line, width_)) return WrapParagraph(paragraph, font_, option, width_);
        rows.push_back({static_cast<int>(start), static_cast<int>(line.size())});
        start = i + 1;
    }
    return rows;
}

void WrappedRows::LayOutAll(const QTextDocument& document) {
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(wrapMode_);
    option.setTabStopDistance(tabStop_);
    // Starts after the kept paragraphs; when all are kept the block is invalid and nothing is laid
    // out.
    QTextBlock block = document.findBlockByNumber(static_cast<int>(blockRows_.size()));
    for (; block.isValid(); block = block.next()) {
        // The previous paragraph's first row plus its row count.
        const int before =
            blockRows_.empty() ? 0 : rowsBefore_.back() + static_cast<int>(blockRows_.back().rows.size());
        const QString text = block.text();
        Paragraph paragraph{{}, text.size(), qHash(text, QHashSeed::globalSeed())};
        paragraph.rows = RowsOf(blockRows_.size(), paragraph, text, option);
        rowsBefore_.push_back(before);
        blockRows_.push_back(std::move(paragraph));
    }
}

std::vector<RowSpan> WrappedRows::RowsOf(std::size_t block, const Paragraph& paragraph, const QString& text,
                                         const QTextOption& option) {
    // The seeded hash and the length tell a paragraph written again from another one.
    if (block < replaced_.size()) {
        Paragraph& before = replaced_[block];
        // Every laid-out paragraph has at least one row, so empty rows mark a default entry or one
        // already taken; moving them out lets each be reused once.
        if (before.length == paragraph.length && before.hash == paragraph.hash && !before.rows.empty())
            return std::move(before.rows);
    }
    return LayOut(text, option);
}

int WrappedRows::Count(const QTextDocument& document) {
    LayOutAll(document);
    if (blockRows_.empty()) return 0;
    // Total rows: the last paragraph's first row plus its rows.
    return rowsBefore_.back() + static_cast<int>(blockRows_.back().rows.size());
}

std::size_t WrappedRows::BlockOfRow(int index) const {
    // the last paragraph starting at or before index holds it
    const auto after = std::upper_bound(rowsBefore_.begin(), rowsBefore_.end(), index);
    // Example: rowsBefore_ {0,3,4}, index 3: upper_bound finds 4 at position 2, so block 1.
    return static_cast<std::size_t>(std::distance(rowsBefore_.begin(), after) - 1);
}

QStringList WrappedRows::Rows(const QTextDocument& document, int first, int count, const ReadText& read) {
    LayOutAll(document);
    QStringList rows;
    rows.reserve(count);
    std::size_t block = BlockOfRow(first);
    // Each paragraph is read once and its text serves all its rows.
    QString text = read(document.findBlockByNumber(static_cast<int>(block)));
    for (int index = first; index < first + count; ++index) {
        // Moves on only when the index reaches the next paragraph's first row.
        if (block + 1 < rowsBefore_.size() && index >= rowsBefore_[block + 1]) {
            block = BlockOfRow(index);
            text = read(document.findBlockByNumber(static_cast<int>(block)));
        }
        const RowSpan row = blockRows_[block].rows.at(static_cast<std::size_t>(index - rowsBefore_[block]));
        rows.append(text.mid(row.start, row.length));
    }
    return rows;
}

}  // namespace zv::ui
