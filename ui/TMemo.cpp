#include "ui/TMemo.h"

#include "ui/MemoParagraphs.h"
#include "ui/MemoStandIns.h"

#include <QMimeData>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <vector>

namespace zv::ui {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

int TMemoLines::Count() const {
    memo_.CatchUp();
    memo_.rows_.Update();
    return memo_.rows_.LineCount();
}

QString TMemoLines::operator[](int index) const {
    memo_.CatchUp();
    memo_.rows_.Update();
    if (index < 0 || index >= memo_.rows_.LineCount()) return {};
    return memo_.ReadLines(index, 1).constFirst();
}

QStringList TMemoLines::Slice(int first, int count) const {
    memo_.CatchUp();
    memo_.rows_.Update();
    count = std::min(count, memo_.rows_.LineCount() - first);
    if (first < 0) return {};
    if (count <= 0) return {};
    return memo_.ReadLines(first, count);
}

void TMemoLines::Add(const QString& text) {
    memo_.AddLines([&text](const Piece& piece) { piece(text); });
}

void TMemoLines::Add(const std::function<void(const Piece& piece)>& write) { memo_.AddLines(write); }

void TMemoLines::Clear() {
    memo_.heldBack_.Clear();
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
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { rows_.Changed(position); });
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

void TMemo::AddLines(const Writer& write) {
    if (isVisible()) {
        Write(write, true);
        CaretToEnd();  // the caret follows the added line, as in the original control
        return;
    }
    // Held back while all that is held stays within the limit; a text that would pass it goes into
    // the document as it comes, after what was held.
    memo::HeldBackText::Text text;
    std::optional<memo::DocumentEnd> direct;
    bool wentDirect = false;
    // A failing writer leaves what it handed over, as a written text would.
    const auto hold = qScopeGuard([&] {
        if (!wentDirect) heldBack_.Hold(std::move(text));
    });
    write([&](QStringView piece) {
        if (direct) {
            direct->Feed(piece);
            return;
        }
        if (heldBack_.Fits(text, piece.size())) {
            memo::HeldBackText::AddPiece(text, piece);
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
    if (heldBack_.IsEmpty()) return;
    auto* self = const_cast<TMemo*>(this);
    // Taken first: a write that fails leaves the rest out rather than writing them twice. Each
    // piece goes as soon as it is written, so the text is not held twice while the document grows.
    std::vector<memo::HeldBackText::Text> texts = heldBack_.TakeAll();
    for (memo::HeldBackText::Text& text : texts) {
        memo::DocumentEnd end(*self->document(), self->writing_, self->hasStandIns_, isVisible());
        for (QString& piece : text.pieces) {
            end.Feed(piece);
            piece = QString();
        }
        if (text.ended) end.End(true);
    }
    self->CaretToEnd();
}

void TMemo::Write(const Writer& write, bool finalBreak) {
    CatchUp();
    memo::DocumentEnd end(*document(), writing_, hasStandIns_, isVisible());
    write([&end](QStringView piece) { end.Feed(piece); });
    end.End(finalBreak);
}

QStringList TMemo::ReadLines(int first, int count) const {
    return rows_.Lines(first, count, [this](const QTextBlock& block) {
        return ReadParagraph(block, QString(QChar(memo::kLineBreak)));
    });
}

QString TMemo::ReadParagraph(const QTextBlock& block, const QString& lineBreak) const {
    return memo::ReadParagraph(block, lineBreak, hasStandIns_);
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
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !memo::IsLineBreak(text[i].unicode())) continue;
        if (memo::InsertMarkingSeparators(cursor, QStringView(text).sliced(from, i - from))) hasStandIns_ = true;
        if (i == text.size()) break;
        cursor.insertBlock();
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    setCurrentCharFormat(memo::PlainFormat());  // what is typed next is no stand-in
    ensureCursorVisible();
}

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
    const bool caretMoved = showCaretWhenShown_ || !heldBack_.IsEmpty();
    CatchUp();
    QPlainTextEdit::showEvent(event);
    showCaretWhenShown_ = false;
    if (caretMoved) ensureCursorVisible();
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    if (event->oldSize().width() != event->size().width()) memo::MemoRows::RestoreLineCounts(*document());
}

}  // namespace zv::ui
