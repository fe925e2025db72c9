#include "ui/TMemo.h"

#include "ui/LayoutNow.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMimeData>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <vector>

namespace zv::ui {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr char16_t kLineBreak = QChar::LineSeparator;  // between the lines of one document paragraph
constexpr char16_t kParagraphSeparator = QChar::ParagraphSeparator;
// Shown in place of a separator of the text itself; only a character written with the marker is one.
constexpr char16_t kLineSeparatorStandIn = u'\u21B5';       // ↵
constexpr char16_t kParagraphSeparatorStandIn = u'\u00B6';  // ¶
constexpr int kStandInMarker = QTextFormat::UserProperty + 1;
// Lines per document paragraph: few paragraphs, yet each small to lay out when it comes into view.
// Qt lays out each row of a paragraph at a cost that grows with the paragraph, so a memo on screen,
// whose new lines are laid out at once, writes smaller ones.
constexpr int kLinesPerParagraph = 64;
constexpr int kLinesPerParagraphOnScreen = 16;
// Characters a memo off screen holds back at most: bounds the memory held twice and the wait when
// the memo is shown; a text that would pass it goes into the document at once.
constexpr qsizetype kHoldBackLimit = qsizetype{1} << 20;

// Whether a document whose last paragraph is last ends with a line break: an empty last line.
bool EndsWithLineBreak(const QString& last) { return last.isEmpty() || last.endsWith(QChar(kLineBreak)); }

bool IsLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }
bool IsSeparator(char16_t unit) { return unit == kLineBreak || unit == kParagraphSeparator; }

// Puts lines into the document at the cursor, up to linesPerParagraph to a paragraph.
class ParagraphWriter {
public:
    ParagraphWriter(QTextCursor& cursor, int linesAlready, int linesPerParagraph)
        : cursor_(cursor), linesPerParagraph_(linesPerParagraph), linesBefore_(linesAlready) {
        standInFormat_.setProperty(kStandInMarker, true);
    }

    // A line that a line break follows; separators: it holds a line or paragraph separator.
    void BrokenLine(QStringView line, bool separators) {
        Append(line, separators);
        if (++lines_ + linesBefore_ >= linesPerParagraph_) {
            Flush(true);
        } else {
            paragraph_ += kLineBreak;
            pendingBreak_ = true;
        }
    }

    // The text's last line, after its last line break; an empty one is the document's new last
    // paragraph, where typing would go.
    void LastLine(QStringView line, bool separators) {
        if (line.isEmpty()) {
            if (pendingBreak_) {
                paragraph_.chop(1);
                Flush(true);
            }
            return;
        }
        Append(line, separators);
        ++lines_;
        Flush(false);
    }

    bool WroteStandIns() const { return wroteStandIns_; }

private:
    void Append(QStringView line, bool separators) {
        pendingBreak_ = false;
        if (!separators) {
            paragraph_ += line;
            return;
        }
        qsizetype from = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char16_t unit = line[i].unicode();
            if (!IsSeparator(unit)) continue;
            paragraph_ += line.sliced(from, i - from);
            standIns_.push_back(paragraph_.size());
            paragraph_ += unit == kLineBreak ? kLineSeparatorStandIn : kParagraphSeparatorStandIn;
            from = i + 1;
        }
        paragraph_ += line.sliced(from);
    }

    void Flush(bool breakAfter) {
        if (breakAfter) paragraph_ += u'\n';
        if (standIns_.empty()) {
            cursor_.insertText(paragraph_, plainFormat_);
        } else {
            InsertWithStandIns();
        }
        const int lines = linesBefore_ + lines_;
        // Until it is laid out, a paragraph counts as many lines as it holds, for the scroll bar
        // (one line, as Qt counts it, needs nothing).
        if (lines > 1) {
            QTextBlock written = breakAfter ? cursor_.block().previous() : cursor_.block();
            written.setUserState(lines);
            written.setLineCount(lines);
        }
        paragraph_.resize(0);
        lines_ = 0;
        linesBefore_ = 0;
    }

    void InsertWithStandIns() {
        qsizetype from = 0;
        for (const qsizetype at : standIns_) {
            cursor_.insertText(paragraph_.sliced(from, at - from), plainFormat_);
            cursor_.insertText(paragraph_.sliced(at, 1), standInFormat_);
            from = at + 1;
        }
        cursor_.insertText(paragraph_.sliced(from), plainFormat_);
        standIns_.clear();
        wroteStandIns_ = true;
    }

    QTextCursor& cursor_;
    const int linesPerParagraph_;
    int linesBefore_ = 0;  // lines of the cursor's paragraph before the first written one
    int lines_ = 0;        // lines in paragraph_
    QString paragraph_;
    bool pendingBreak_ = false;
    std::vector<qsizetype> standIns_;  // where paragraph_ holds stand-ins
    bool wroteStandIns_ = false;
    QTextCharFormat plainFormat_;
    QTextCharFormat standInFormat_;
};

// Hands the writer each line of a text that comes in pieces, parted at CR LF, CR and LF, as the
// whole text would be parted: a line or a CR LF may span pieces.
class LineSplitter {
public:
    explicit LineSplitter(ParagraphWriter& writer) : writer_(writer) {}

    void Feed(QStringView piece) {
        const char16_t* units = piece.utf16();
        const qsizetype size = piece.size();
        qsizetype start = 0;
        if (afterCr_ && size > 0) {
            afterCr_ = false;
            if (units[0] == u'\n') start = 1;
        }
        for (qsizetype i = start; i < size; ++i) {
            const char16_t unit = units[i];
            if (unit > u'\r' && unit < kLineBreak) continue;  // nearly every character
            if (IsSeparator(unit)) separators_ = true;
            if (!IsLineBreak(unit)) continue;
            BrokenLine(piece.sliced(start, i - start));
            if (unit == u'\r' && i + 1 == size) afterCr_ = true;
            if (unit == u'\r' && i + 1 < size && units[i + 1] == u'\n') ++i;
            start = i + 1;
        }
        rest_ += piece.sliced(start);
    }

    // The writer failed: its complete lines stay, its unfinished last line is left out.
    void Abandon() { writer_.LastLine({}, false); }

    // finalBreak: the last line ends with a break too.
    void End(bool finalBreak) {
        if (finalBreak) {
            writer_.BrokenLine(rest_, separators_);
            writer_.LastLine({}, false);
        } else {
            writer_.LastLine(rest_, separators_);
        }
    }

private:
    void BrokenLine(QStringView tail) {
        if (rest_.isEmpty()) {
            writer_.BrokenLine(tail, separators_);
        } else {
            rest_ += tail;
            writer_.BrokenLine(rest_, separators_);
            rest_.resize(0);
        }
        separators_ = false;
    }

    ParagraphWriter& writer_;
    QString rest_;  // the line begun in earlier pieces
    bool separators_ = false;
    bool afterCr_ = false;  // the last piece ended with CR: an LF first in the next belongs to it
};

// Program text written at the end of a document as lines, in one edit block that is not the user's
// to undo (the undo record would also keep the text twice). A text whose writer fails before its
// end keeps its complete lines, the document as usable as before.
class DocumentEnd {
public:
    // onScreen: the memo is shown, so what is written is laid out at once.
    DocumentEnd(QTextDocument& document, bool& writing, bool& hasStandIns, bool onScreen)
        : writing_(writing, true),
          hasStandIns_(hasStandIns),
          block_(document),
          writer_(block_.Cursor(), StartLine(document, block_.Cursor()),
                  onScreen ? kLinesPerParagraphOnScreen : kLinesPerParagraph) {}
    ~DocumentEnd() {
        if (!ended_) {
            try {
                lines_.Abandon();
            } catch (...) {  // the text is being given up already; the document stays usable
            }
        }
        hasStandIns_ = hasStandIns_ || writer_.WroteStandIns();
    }
    DocumentEnd(const DocumentEnd&) = delete;
    DocumentEnd& operator=(const DocumentEnd&) = delete;

    void Feed(QStringView piece) { lines_.Feed(piece); }
    // finalBreak: a line break after the text too. A text never ended keeps its complete lines.
    void End(bool finalBreak) {
        ended_ = true;
        lines_.End(finalBreak);
    }

private:
    class EditBlock {
    public:
        explicit EditBlock(QTextDocument& document)
            : document_(document), undo_(document.isUndoRedoEnabled()), cursor_(&document) {
            document_.setUndoRedoEnabled(false);
            cursor_.beginEditBlock();  // first: a cursor placed outside an edit block lays out its paragraph
        }
        ~EditBlock() {
            cursor_.endEditBlock();
            document_.setUndoRedoEnabled(undo_);
        }
        EditBlock(const EditBlock&) = delete;
        EditBlock& operator=(const EditBlock&) = delete;
        QTextCursor& Cursor() { return cursor_; }

    private:
        QTextDocument& document_;
        bool undo_;
        QTextCursor cursor_;
    };

    // Puts the cursor where the text's first line goes: a line of its own. Returns how many lines
    // that paragraph holds already.
    static int StartLine(QTextDocument& document, QTextCursor& cursor) {
        cursor.movePosition(QTextCursor::End);
        const QString last = document.lastBlock().text();
        if (!EndsWithLineBreak(last)) {
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            return 0;
        }
        return static_cast<int>(last.count(QChar(kLineBreak)));
    }

    QScopedValueRollback<bool> writing_;
    bool& hasStandIns_;
    EditBlock block_;
    ParagraphWriter writer_;
    LineSplitter lines_{writer_};
    bool ended_ = false;
};

}  // namespace

int TMemoLines::Count() const {
    memo_.CatchUp();
    memo_.UpdateRowGeometry();
    return memo_.LineCount();
}

QString TMemoLines::operator[](int index) const {
    memo_.CatchUp();
    memo_.UpdateRowGeometry();
    if (index < 0 || index >= memo_.LineCount()) return {};
    return memo_.RowAsLaidOut(index);
}

QStringList TMemoLines::Slice(int first, int count) const {
    memo_.CatchUp();
    memo_.UpdateRowGeometry();
    count = std::min(count, memo_.LineCount() - first);
    if (first < 0) return {};
    if (count <= 0) return {};
    return memo_.RowsAsLaidOut(first, count);
}

void TMemoLines::Add(const QString& text) {
    memo_.AddLines([&text](const Piece& piece) { piece(text); });
}

void TMemoLines::Add(const std::function<void(const Piece& piece)>& write) { memo_.AddLines(write); }

void TMemoLines::Clear() {
    memo_.heldBack_.clear();
    memo_.heldSize_ = 0;
    memo_.clear();
    memo_.hasStandIns_ = false;
}

QString TMemoLines::Text() const {
    memo_.CatchUp();
    const QTextDocument& document = *memo_.document();
    QString text;
    text.reserve(document.characterCount() + document.lineCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) text += kCrLf;
        text += memo_.ReadParagraph(block, kCrLf);
    }
    return text;
}

void TMemoLines::SetText(const QString& text) {
    Clear();
    memo_.Write([&text](const Piece& piece) { piece(text); }, false);
    memo_.moveCursor(QTextCursor::Start);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the wrapping width never depends on how much text there is.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);  // Tab moves on, as in every memo of the window
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        if (rows_.KeptParagraphs() > 0) rows_.InvalidateFrom(document()->findBlock(position).blockNumber());
    });
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (writing_) return;
        // The user's edit: how many lines these paragraphs hold is no longer known.
        const QTextBlock last = document()->findBlock(position + added);
        for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.next()) {
            block.setUserState(-1);
            if (block == last) break;
        }
    });
}

void TMemo::AddLines(const std::function<void(const TMemoLines::Piece& piece)>& write) {
    if (isVisible()) {
        Write(write, true);
        CaretToEnd();  // the caret follows the added line, as in the original control
        return;
    }
    // Held back while all that is held stays within the limit; a text that would pass it goes into
    // the document as it comes, after what was held.
    HeldBack text;
    qsizetype textSize = 0;
    std::optional<DocumentEnd> direct;
    bool wentDirect = false;
    // A failing writer leaves what it handed over, as a written text would.
    const auto hold = qScopeGuard([&] {
        if (wentDirect) return;
        heldBack_.push_back(std::move(text));
        heldSize_ += textSize;
    });
    write([&](QStringView piece) {
        if (direct) {
            direct->Feed(piece);
            return;
        }
        if (heldSize_ + textSize + piece.size() <= kHoldBackLimit) {
            text.pieces.emplace_back(piece.toString());
            textSize += piece.size();
            return;
        }
        CatchUp();
        wentDirect = true;
        direct.emplace(*document(), writing_, hasStandIns_, false);
        for (QString& each : text.pieces) {
            direct->Feed(each);
            each = QString();
        }
        direct->Feed(piece);
    });
    text.ended = true;
    if (!direct) return;
    direct->End(true);
    direct.reset();
    CaretToEnd();
}

void TMemo::CatchUp() const {
    if (heldBack_.empty()) return;
    auto* self = const_cast<TMemo*>(this);
    // Taken first: a write that fails leaves the rest out rather than writing them twice. Each
    // piece goes as soon as it is written, so the text is not held twice while the document grows.
    std::vector<HeldBack> texts = std::move(heldBack_);
    heldBack_.clear();
    heldSize_ = 0;
    for (HeldBack& text : texts) {
        DocumentEnd end(*self->document(), self->writing_, self->hasStandIns_, isVisible());
        for (QString& piece : text.pieces) {
            end.Feed(piece);
            piece = QString();
        }
        if (text.ended) end.End(true);
    }
    self->CaretToEnd();
}

void TMemo::Write(const std::function<void(const TMemoLines::Piece& piece)>& write, bool finalBreak) {
    CatchUp();
    DocumentEnd end(*document(), writing_, hasStandIns_, isVisible());
    write([&end](QStringView piece) { end.Feed(piece); });
    end.End(finalBreak);
}

QString TMemo::ReadParagraph(const QTextBlock& block, const QString& lineBreak) const {
    QString text = block.text();
    std::vector<int> standIns;
    if (hasStandIns_) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().hasProperty(kStandInMarker)) continue;
            for (int i = 0; i < fragment.length(); ++i) standIns.push_back(fragment.position() - block.position() + i);
        }
    }
    if (standIns.empty()) {
        if (lineBreak != QChar(kLineBreak)) text.replace(QChar(kLineBreak), lineBreak);
        return text;
    }
    QString read;
    read.reserve(text.size() + text.size() / 8);
    auto standIn = standIns.begin();
    for (int i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool marked = standIn != standIns.end() && *standIn == i;
        if (marked) ++standIn;
        if (marked && unit == kLineSeparatorStandIn) {
            read += QChar(kLineBreak);
        } else if (marked && unit == kParagraphSeparatorStandIn) {
            read += QChar(kParagraphSeparator);
        } else if (unit == kLineBreak) {
            read += lineBreak;
        } else {
            read += text[i];
        }
    }
    return read;
}

QString TMemo::SelectedText() const {
    const QTextCursor selection = textCursor();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QString text;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start) text += u'\n';
        // Read with a one-unit break, the paragraph keeps the positions of the document.
        const QString paragraph = ReadParagraph(block, QStringLiteral("\n"));
        const int from = std::max(start - block.position(), 0);
        const int to = std::min(end - block.position(), static_cast<int>(paragraph.size()));
        text += QStringView(paragraph).sliced(from, to - from);
    }
    return text;
}

QMimeData* TMemo::createMimeDataFromSelection() const {
    auto* copied = new QMimeData;
    copied->setText(SelectedText());
    return copied;
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText()) return;
    InsertAsUser(source->text());
}

void TMemo::InsertAsUser(const QString& text) {
    QTextCharFormat plain;
    QTextCharFormat standIn;
    standIn.setProperty(kStandInMarker, true);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype from = 0;
    const auto insertUpTo = [&](qsizetype at) {
        for (qsizetype i = from; i < at; ++i) {
            const char16_t unit = text[i].unicode();
            if (!IsSeparator(unit)) continue;
            cursor.insertText(text.sliced(from, i - from), plain);
            cursor.insertText(QString(unit == kLineBreak ? kLineSeparatorStandIn : kParagraphSeparatorStandIn),
                              standIn);
            hasStandIns_ = true;
            from = i + 1;
        }
        cursor.insertText(text.sliced(from, at - from), plain);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i].unicode())) continue;
        insertUpTo(i);
        cursor.insertBlock();
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    insertUpTo(text.size());
    cursor.endEditBlock();
    setTextCursor(cursor);
    setCurrentCharFormat(plain);  // what is typed next is no stand-in
    ensureCursorVisible();
}

bool TMemo::EndsWithBreak() const { return EndsWithLineBreak(document()->lastBlock().text()); }

void TMemo::CaretToEnd() {
    // A caret at the end has moved along with the text. Showing it is left to when the memo is
    // shown: placing it now would lay out the text before it, for nothing while hidden.
    if (!textCursor().atEnd() || isVisible()) {
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
    }
    showCaretWhenShown_ = !isVisible();
}

void TMemo::showEvent(QShowEvent* event) {
    const bool caretMoved = showCaretWhenShown_ || !heldBack_.empty();
    CatchUp();
    QPlainTextEdit::showEvent(event);
    showCaretWhenShown_ = false;
    if (caretMoved) ensureCursorVisible();
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    if (event->oldSize().width() != event->size().width()) RestoreLineCounts();
}

void TMemo::RestoreLineCounts() {
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    bool changed = false;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A paragraph laid out already counts its rows; one the user edited counts as Qt counts it.
        if (block.lineCount() >= block.userState()) continue;
        block.setLineCount(block.userState());
        changed = true;
    }
    if (changed) emit layout->documentSizeChanged(layout->documentSize());  // the scroll bar follows
}

qreal TMemo::WrapWidth() const {
    auto* self = const_cast<TMemo*>(this);
    // The memo's size follows its window's even when hidden, but only after the layouts above it
    // ran; and its viewport follows its size only through a resize event, which hidden widgets
    // get late. Both are done here so rows measure as on screen.
    self->window()->ensurePolished();
    ApplyLayoutsDownTo(self);
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        self->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(size(), QSize());
        QCoreApplication::sendEvent(self, &resize);
    }
    const int viewportWidth = viewport()->width();
    if (viewportWidth <= 0) return 0;  // no wrapping, as QPlainTextEdit does
    return viewportWidth - 2 * document()->documentMargin();
}

int TMemo::LineCount() const {
    const int rows = rows_.Count(*document());
    // The empty row after a final break is where typing would go, not a line.
    return EndsWithBreak() ? rows - 1 : rows;
}

QString TMemo::RowAsLaidOut(int index) const { return RowsAsLaidOut(index, 1).constFirst(); }

QStringList TMemo::RowsAsLaidOut(int first, int count) const {
    return rows_.Rows(*document(), first, count,
                      [this](const QTextBlock& block) { return ReadParagraph(block, QString(QChar(kLineBreak))); });
}

void TMemo::UpdateRowGeometry() const {
    rows_.SetGeometry(document()->defaultFont(), document()->defaultTextOption(), WrapWidth());
}

}  // namespace zv::ui
