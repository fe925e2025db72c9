#pragma once

#include <QFont>
#include <QStringList>
#include <QTextOption>

#include <vector>

class QTextDocument;

namespace zv::ui {

// The rows one paragraph wraps into at the given width (width <= 0: no wrapping), laid out with
// the font and text option a QPlainTextEdit uses. An empty paragraph is one empty row.
QStringList WrapParagraph(const QString& paragraph, const QFont& font, const QTextOption& option, qreal width);

// The rows of a plain-text document, laid out on demand and kept per paragraph until the paragraph
// or the geometry changes, so that appending to a long document re-lays only what was appended.
class WrappedRows {
public:
    // Forgets the rows from paragraph blockNumber on (that one was changed).
    void InvalidateFrom(int blockNumber);
    // Sets what the wrapping follows; a change forgets every row.
    void SetGeometry(const QFont& font, const QTextOption& option, qreal width);

    // Every row of the document, an empty last one included.
    int Count(const QTextDocument& document);
    // Row index; must be below Count.
    QString Row(const QTextDocument& document, int index);

private:
    void LayOutAll(const QTextDocument& document);

    QFont font_;
    QTextOption::WrapMode wrapMode_ = QTextOption::WrapAtWordBoundaryOrAnywhere;
    qreal tabStop_ = 0;
    qreal width_ = -1;
    std::vector<QStringList> blockRows_;  // laid-out paragraphs, from the first on
    std::vector<int> rowsBefore_;         // rows of the paragraphs before each one
};

}  // namespace zv::ui
