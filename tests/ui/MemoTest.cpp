#include "UiTestSupport.h"
#include "ui/TForm.h"
#include "ui/TMemo.h"
#include "ui/TPageControl.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace zv::ui;

namespace {

const QString kLongLine = QStringLiteral(
    "Poprawny wynik zapytania dla podatnika o bardzo długiej nazwie, która nie mieści się w jednym wierszu "
    "pola i musi zostać zawinięta w kilka wierszy");

QStringList AllLines(const TMemo& memo) {
    QStringList lines;
    for (int i = 0; i < memo.Lines().Count(); ++i) lines.append(memo.Lines()[i]);
    return lines;
}

// The rows as the shown memo's own layout has them (a row that a break inside a paragraph ends
// holds that break: it is not shown).
QStringList RowsOnScreen(TMemo& memo) {
    QStringList rows;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            QString row = block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
            if (row.endsWith(QChar::LineSeparator)) row.chop(1);
            rows.append(row);
        }
    }
    return rows;
}

// A page control added to layout: a page in front and one behind it that holds a memo.
struct PageBehind {
    TPageControl* pages;
    TTabSheet* front;
    TTabSheet* back;
    TMemo* memo;
};

PageBehind AddPagesWithAMemoBehind(QWidget& form, QBoxLayout& layout, const QString& backCaption, int margin) {
    auto* pages = new TPageControl(&form);
    layout.addWidget(pages);
    auto* front = new TTabSheet(pages, QStringLiteral("Wynik"));
    auto* back = new TTabSheet(pages, backCaption);
    auto* pageLayout = new QVBoxLayout(back);
    pageLayout->setContentsMargins(margin, margin, margin, margin);
    auto* memo = new TMemo(back);
    pageLayout->addWidget(memo);
    pages->setCurrentWidget(front);
    return {pages, front, back, memo};
}

// A memo that fills form, in a layout of its own.
TMemo* FillingMemo(TForm& form) {
    auto* layout = new QVBoxLayout(&form);
    auto* memo = new TMemo(&form);
    layout->addWidget(memo);
    return memo;
}

QStringList NumberedLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines.append(QStringLiteral("line %1").arg(i));
    return lines;
}

}  // namespace

TEST(MemoLines, CountsAndReadsByTheLineRules) {
    QWidget window;
    TMemo memo(&window);
    memo.resize(2000, 200);  // wide enough that nothing wraps
    const struct {
        const char* text;
        int count;
        const char* joined;  // the lines joined by '|'
    } cases[] = {
        {"", 0, ""},
        {"\r\n", 1, ""},
        {"a\r\nb\r\n", 2, "a|b"},
        {"a\r\nb", 2, "a|b"},
        {"a\nb\rc\r\n\r\nd", 5, "a|b|c||d"},
        {"a\r\n\r\n", 2, "a|"},
    };
    for (const auto& c : cases) {
        memo.Lines().SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(memo.Lines().Count(), c.count) << c.text;
        EXPECT_EQ(AllLines(memo).join(u'|'), QString::fromUtf8(c.joined)) << c.text;
        EXPECT_EQ(memo.Lines()[c.count], QString()) << c.text;  // beyond the last: empty, no error
        EXPECT_EQ(memo.Lines()[-1], QString());
        EXPECT_EQ(memo.Lines().Slice(0, c.count + 2), AllLines(memo)) << c.text;
        EXPECT_EQ(memo.Lines().Slice(1, 2), AllLines(memo).mid(1, 2)) << c.text;
    }
    memo.Lines().SetText(QStringLiteral("a\nb\rc"));
    EXPECT_EQ(memo.Lines().Text(), QStringLiteral("a\r\nb\r\nc"));
    memo.Lines().Clear();
    EXPECT_EQ(memo.Lines().Count(), 0);
    EXPECT_EQ(memo.Lines().Text(), QString());
}

TEST(MemoLines, AddStartsANewLineAndSplitsItsBreaks) {
    QWidget window;
    TMemo memo(&window);
    memo.resize(2000, 200);
    memo.Lines().Add(QStringLiteral("Szukamy wg NIP:"));
    EXPECT_EQ(memo.Lines().Text(), QStringLiteral("Szukamy wg NIP:\r\n"));
    memo.Lines().Add(QStringLiteral("Status zapytania: #404\r\nContent-Type: x"));
    EXPECT_EQ(memo.Lines().Count(), 3);
    EXPECT_EQ(memo.Lines()[2], QStringLiteral("Content-Type: x"));

    memo.Lines().SetText(QStringLiteral("typed by the user"));  // no break at the end
    memo.Lines().Add(QString());
    memo.Lines().Add(QStringLiteral("next"));
    EXPECT_EQ(memo.Lines().Text(), QStringLiteral("typed by the user\r\n\r\nnext\r\n"));
    EXPECT_EQ(AllLines(memo), (QStringList{QStringLiteral("typed by the user"), QString(), QStringLiteral("next")}));
}

TEST(MemoLines, ALineTooWideCountsAndReadsAsItsRowsOnANeverShownWindow) {
    TForm form;
    auto* memo = FillingMemo(form);
    form.resize(300, 200);
    memo->Lines().SetText(kLongLine + QStringLiteral("\r\nkrótki\r\n"));

    const QStringList hidden = AllLines(*memo);
    ASSERT_GE(hidden.size(), 4);
    EXPECT_EQ(hidden.last(), QStringLiteral("krótki"));
    EXPECT_EQ(hidden.mid(0, hidden.size() - 1).join(QString()), kLongLine);  // wrapping adds nothing
    EXPECT_EQ(memo->Lines().Text(), kLongLine + QStringLiteral("\r\nkrótki\r\n"));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QStringList shown = RowsOnScreen(*memo);
    shown.removeLast();  // the empty row after the final break
    EXPECT_EQ(hidden, shown);

    form.resize(200, 200);  // narrower: more rows, still as on screen
    QApplication::processEvents();
    shown = RowsOnScreen(*memo);
    shown.removeLast();
    EXPECT_GT(shown.size(), hidden.size());
    EXPECT_EQ(AllLines(*memo), shown);
}

TEST(MemoLines, RowsOnAPageNotInFrontMatchThoseOnScreen) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    const auto [pages, front, back, memo] =
        AddPagesWithAMemoBehind(form, *layout, QStringLiteral("Szukanie wg list ..."), 4);
    form.resize(360, 240);
    memo->Lines().SetText(kLongLine);

    const QStringList beforeShow = AllLines(*memo);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QStringList shownBehind = AllLines(*memo);
    pages->setCurrentWidget(back);  // as if the user picked the tab
    QApplication::processEvents();
    EXPECT_GT(beforeShow.size(), 1);
    EXPECT_EQ(beforeShow, RowsOnScreen(*memo));
    EXPECT_EQ(shownBehind, RowsOnScreen(*memo));
}

// Lines added while the memo is off screen are held back until shown or read: whatever was added,
// cleared or cut short by a failing writer, the lines then are those of a memo that was on screen.
TEST(MemoLines, LinesAddedOffScreenReadAndShowAsThoseAddedOnScreen) {
    struct Failed {};
    const auto script = [](TMemo& memo) {
        memo.Lines().Add(QStringLiteral("dropped by the clear"));
        memo.Lines().Clear();
        memo.Lines().Add(QStringLiteral("first"));
        memo.Lines().Add([](const TMemoLines::Piece& piece) {
            piece(u"a\r");
            piece(u"\nb\r");
        });
        try {
            memo.Lines().Add([](const TMemoLines::Piece& piece) {
                piece(u"kept\nunfinished");
                throw Failed{};
            });
        } catch (const Failed&) {
        }
        memo.Lines().Add(QStringLiteral("after") + QChar(QChar::LineSeparator) + QStringLiteral("separator"));
        memo.Lines().Add(kLongLine);
        memo.Lines().Add(NumberedLines(150).join(u'\n'));
    };
    TForm form;
    auto* layout = new QHBoxLayout(&form);
    auto* onScreen = new TMemo(&form);
    layout->addWidget(onScreen);
    const auto [pages, front, back, offScreen] = AddPagesWithAMemoBehind(form, *layout, QStringLiteral("Trace"), 0);
    form.resize(520, 240);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(onScreen->width(), offScreen->width());

    script(*onScreen);
    script(*offScreen);
    EXPECT_EQ(offScreen->Lines().Text(), onScreen->Lines().Text());
    EXPECT_EQ(AllLines(*offScreen), AllLines(*onScreen));
    EXPECT_EQ(offScreen->Lines()[0], QStringLiteral("first"));
    // A failing writer's complete lines stay; its unfinished one does not.
    EXPECT_TRUE(AllLines(*onScreen).contains(QStringLiteral("kept")));
    EXPECT_FALSE(AllLines(*onScreen).join(u'|').contains(QStringLiteral("unfinished")));

    script(*offScreen);  // again, now without a read before the tab comes to front
    script(*onScreen);
    pages->setCurrentWidget(back);
    QApplication::processEvents();
    EXPECT_EQ(RowsOnScreen(*offScreen), RowsOnScreen(*onScreen));
    EXPECT_TRUE(offScreen->textCursor().atEnd());
    EXPECT_EQ(AllLines(*offScreen), AllLines(*onScreen));
}

// Past what a memo off screen holds back, a text goes into the document as it comes: the order and
// the lines stay those of a memo on screen, a failing writer's too.
TEST(MemoLines, ATextPastTheHoldBackLimitKeepsItsPlaceAndItsLines) {
    struct Failed {};
    const QString big = NumberedLines(120000).join(QStringLiteral("\r\n"));  // some 1.3 million characters
    const auto inPieces = [&big](TMemo& memo, qsizetype failAt) {
        memo.Lines().Add([&](const TMemoLines::Piece& piece) {
            for (qsizetype at = 0; at < big.size(); at += 50000) {
                if (at >= failAt) throw Failed{};
                piece(QStringView(big).sliced(at, std::min<qsizetype>(50000, big.size() - at)));
            }
        });
    };
    const auto script = [&](TMemo& memo) {
        memo.Lines().Add(QStringLiteral("held back"));
        inPieces(memo, big.size());
        try {
            inPieces(memo, 1100000);
        } catch (const Failed&) {
        }
        memo.Lines().Add(QStringLiteral("after"));
    };
    TForm onScreenForm;
    TMemo onScreen(&onScreenForm);
    onScreen.resize(400, 200);
    onScreenForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&onScreenForm));
    QWidget hiddenWindow;
    TMemo offScreen(&hiddenWindow);
    offScreen.resize(400, 200);

    script(onScreen);
    script(offScreen);
    EXPECT_EQ(offScreen.Lines().Text(), onScreen.Lines().Text());
    EXPECT_EQ(offScreen.Lines().Count(), onScreen.Lines().Count());
    EXPECT_EQ(offScreen.Lines()[0], QStringLiteral("held back"));
    EXPECT_EQ(offScreen.Lines()[offScreen.Lines().Count() - 1], QStringLiteral("after"));
}

TEST(MemoLines, ALongTraceKeepsEveryLine) {
    QWidget window;
    TMemo memo(&window);
    memo.resize(400, 200);
    for (int i = 0; i < 3000; ++i) {
        memo.Lines().Add(QStringLiteral("line %1").arg(i));
        if (i % 500 == 0) {
            EXPECT_EQ(memo.Lines().Count(), i + 1);
        }
    }
    EXPECT_EQ(memo.Lines().Count(), 3000);
    EXPECT_EQ(memo.Lines()[2999], QStringLiteral("line 2999"));
    EXPECT_EQ(memo.Lines()[1234], QStringLiteral("line 1234"));
}

TEST(Memo, WrapsWithoutAHorizontalBarAndAlwaysShowsTheVerticalOne) {
    QWidget window;
    TMemo memo(&window);
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The memo breaks lines only at CR LF, CR and LF: the Unicode line and paragraph separators of a
// written text stay characters of their line, and so does every other character, whatever the
// memo does inside with the lines it is given.
TEST(MemoLines, UnicodeSeparatorsStayCharactersOfTheirLine) {
    QWidget window;
    TMemo memo(&window);
    memo.resize(2000, 200);
    const QString ls(QChar::LineSeparator), ps(QChar::ParagraphSeparator);
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("a") + ls + QStringLiteral("b"), {QStringLiteral("a") + ls + QStringLiteral("b")}},
        {ps + QStringLiteral("x\r\n") + ls, {ps + QStringLiteral("x"), ls}},
        {ls + ls + QStringLiteral("\r\n\r\n") + ps, {ls + ls, QString(), ps}},
        // what the memo might show in their place is read as itself
        {QStringLiteral("\u21B5\u00B6") + ls + QStringLiteral("\u2424\uFFFC"),
         {QStringLiteral("\u21B5\u00B6") + ls + QStringLiteral("\u2424\uFFFC")}},
    };
    for (const auto& c : cases) {
        memo.Lines().SetText(c.text);
        EXPECT_EQ(AllLines(memo), c.lines) << qPrintable(c.text);
        EXPECT_EQ(memo.Lines().Text(), c.text);

        memo.Lines().Clear();
        memo.Lines().Add(c.text);
        memo.Lines().Add(c.text);
        EXPECT_EQ(AllLines(memo), c.lines + c.lines);
        EXPECT_EQ(memo.Lines().Text(), c.text + QStringLiteral("\r\n") + c.text + QStringLiteral("\r\n"));
    }
}

// An entry added in pieces reads exactly as the same entry added whole, wherever the pieces part
// it: inside a CR LF, beside a separator, into empty pieces.
TEST(MemoLines, AnEntryInPiecesReadsAsTheWholeEntry) {
    QWidget window;
    TMemo whole(&window), inPieces(&window);
    whole.resize(2000, 200);
    inPieces.resize(2000, 200);
    const QString ls(QChar::LineSeparator), ps(QChar::ParagraphSeparator);
    const QString texts[] = {
        QStringLiteral("ab\r\ncd\r\n"),
        QStringLiteral("a\rb\nc\r\r\n\n"),
        QStringLiteral("x\r"),
        QStringLiteral("\r\n"),
        ls + QStringLiteral("a\r\n") + ps + QStringLiteral("b") + ls,
        QString(),
        NumberedLines(150).join(QStringLiteral("\r\n")),
    };
    for (const QString& text : texts) {
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            for (const qsizetype second : {cut, std::min(text.size(), cut + 1), text.size()}) {
                whole.Lines().Clear();
                inPieces.Lines().Clear();
                whole.Lines().Add(QStringLiteral("before"));
                inPieces.Lines().Add(QStringLiteral("before"));
                whole.Lines().Add(text);
                inPieces.Lines().Add([&](const TMemoLines::Piece& piece) {
                    piece(QStringView(text).first(cut));
                    piece(QStringView(text).sliced(cut, second - cut));
                    piece(QStringView(text).sliced(second));
                });
                whole.Lines().Add(QStringLiteral("after"));
                inPieces.Lines().Add(QStringLiteral("after"));
                ASSERT_EQ(AllLines(inPieces), AllLines(whole)) << qPrintable(text) << cut << ' ' << second;
                ASSERT_EQ(inPieces.Lines().Text(), whole.Lines().Text()) << qPrintable(text) << cut;
                ASSERT_EQ(inPieces.document()->blockCount(), whole.document()->blockCount());
            }
        }
    }
}

TEST(MemoLines, AManyLinedEntryKeepsEveryLineAndCharacter) {
    QWidget window;
    TMemo memo(&window);
    memo.resize(2000, 200);
    QStringList lines = NumberedLines(1000);
    lines[0] = QString();
    lines[63] = QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b");
    lines[64] = QString(QChar(QChar::ParagraphSeparator));
    lines[500] = QString();
    lines[999] = QString();
    memo.Lines().Add(QStringLiteral("first"));
    memo.Lines().Add(lines.join(QStringLiteral("\r\n")));
    memo.Lines().Add(QStringLiteral("last"));

    EXPECT_EQ(memo.Lines().Count(), 1002);
    EXPECT_EQ(AllLines(memo), QStringList{QStringLiteral("first")} + lines + QStringList{QStringLiteral("last")});
    EXPECT_EQ(memo.Lines().Text(),
              QStringLiteral("first\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nlast\r\n"));
}

// A memo that is shown lays the entry out as its lines, wrapped rows included, and its scroll bar
// reaches the last line, where the caret is; a narrower memo still scrolls through every line.
TEST(MemoLines, AShownMemoScrollsThroughAManyLinedEntryToItsEnd) {
    TForm form;
    auto* memo = FillingMemo(form);
    form.resize(300, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QStringList lines = NumberedLines(2000);
    lines[1500] = kLongLine;
    memo->Lines().Add(lines.join(QStringLiteral("\r\n")));
    QApplication::processEvents();
    QScrollBar* bar = memo->verticalScrollBar();
    EXPECT_GE(bar->maximum(), 1980);
    EXPECT_GE(bar->value(), bar->maximum() - 1);
    EXPECT_TRUE(memo->textCursor().atEnd());
    EXPECT_TRUE(memo->viewport()->rect().contains(memo->cursorRect()));

    form.resize(220, 200);  // a new wrapping width lays the text out anew
    QApplication::processEvents();
    EXPECT_GE(bar->maximum(), 1980);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    EXPECT_EQ(memo->cursorForPosition(QPoint(0, 0)).block().text().left(6), QStringLiteral("line 0"));

    QStringList shown = RowsOnScreen(*memo);
    QStringList read = AllLines(*memo);
    EXPECT_GT(read.size(), 2001);  // the long line wraps
    shown.removeLast();            // the empty row after the final break
    // every block is laid out once the memo has shown it: scroll through
    for (int value = 0; value <= bar->maximum(); value += 10) {
        bar->setValue(value);
        memo->repaint();
    }
    shown = RowsOnScreen(*memo);
    shown.removeLast();
    EXPECT_EQ(read, shown);
}

TEST(MemoLines, TheCaretFollowsAnAddedLineAlsoWhenTheMemoIsHidden) {
    TForm form;
    auto* memo = FillingMemo(form);
    form.resize(300, 200);
    memo->Lines().Add(NumberedLines(500).join(QStringLiteral("\r\n")));
    EXPECT_TRUE(memo->textCursor().atEnd());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    QScrollBar* bar = memo->verticalScrollBar();
    EXPECT_GE(bar->maximum(), 480);
    EXPECT_GE(bar->value(), bar->maximum() - 1);
    EXPECT_TRUE(memo->viewport()->rect().contains(memo->cursorRect()));
}

// Lines that fit, nearly fit or just do not: at every width the lines read are the rows shown.
TEST(MemoLines, LinesNearTheMemoWidthReadAsTheRowsShown) {
    TForm form;
    auto* memo = FillingMemo(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QStringList lines = {
        QStringLiteral("61109010140000071219812874"),     QStringLiteral("  \"name\": \"ŻÓŁW USŁUGI KSIĘGOWE\","),
        QStringLiteral("WAVE AVE TYPO LTD. Wąwóz"),       QStringLiteral("\"registrationLegalDate\": \"2001-01-01\","),
        QStringLiteral("ZAKŁAD PRODUKCJI ŚRUB I ŁOŻYSK"),
    };
    memo->Lines().Add(lines.join(QStringLiteral("\r\n")));
    for (int width = 120; width <= 360; width += 3) {
        form.resize(width, 300);
        QApplication::processEvents();
        QStringList shown = RowsOnScreen(*memo);
        shown.removeLast();  // the empty row after the final break
        EXPECT_EQ(AllLines(*memo), shown) << width;
    }
}

// What the user types into a written text reads as the lines it makes, wherever it is typed.
TEST(MemoLines, TypingIntoAWrittenTextMakesTheLinesShown) {
    TForm form;
    auto* memo = FillingMemo(form);
    form.resize(300, 200);
    zv::test::ShowActive(form);
    memo->Lines().Add(NumberedLines(100).join(QStringLiteral("\r\n")));

    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    for (int i = 0; i < 10; ++i) cursor.movePosition(QTextCursor::Down);
    cursor.movePosition(QTextCursor::EndOfLine);
    memo->setTextCursor(cursor);
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    QTest::keyClick(memo, Qt::Key_Down);
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClick(memo, Qt::Key_Backspace);  // "line 11" loses its last digit

    QStringList expected = NumberedLines(100);
    expected[10] += QStringLiteral("a");
    expected.insert(11, QStringLiteral("b"));
    expected[12] = QStringLiteral("line 1");
    EXPECT_EQ(AllLines(*memo), expected);
    EXPECT_EQ(memo->Lines().Text(), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    memo->Lines().Add(QStringLiteral("next"));
    EXPECT_EQ(AllLines(*memo), expected + QStringList{QStringLiteral("next")});
}

// Lines the program adds are not the user's to undo (the original control adds them so); what the
// user typed still is.
TEST(MemoLines, UndoLeavesTheAddedLines) {
    TForm form;
    auto* memo = FillingMemo(form);
    zv::test::ShowActive(form);
    memo->setFocus();
    memo->Lines().Add(QStringLiteral("Szukamy wg NIP:"));
    QTest::keyClicks(memo, QStringLiteral("typed"));
    memo->Lines().Add(QStringLiteral("Json.response:"));
    QTest::keyClicks(memo, QStringLiteral("x"));
    for (int i = 0; i < 5; ++i) QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(AllLines(*memo), (QStringList{QStringLiteral("Szukamy wg NIP:"), QStringLiteral("typed"),
                                            QStringLiteral("Json.response:")}));
}

// A window resized while never shown, and a neighbour hidden: the memo on a page not in front reads
// its lines at its new width, the same rows the page shows later at that size.
TEST(MemoLines, AHiddenWindowResizedBetweenReadsReadsAtItsNewWidth) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* pages = new TPageControl(&form);
    layout->addWidget(pages);
    auto* front = new TTabSheet(pages, QStringLiteral("Wynik"));
    auto* back = new TTabSheet(pages, QStringLiteral("Szukanie wg list ..."));
    auto* pageLayout = new QHBoxLayout(back);
    auto* memo = new TMemo(back);
    auto* beside = new TMemo(back);
    pageLayout->addWidget(memo);
    pageLayout->addWidget(beside);
    pages->setCurrentWidget(front);
    memo->Lines().SetText(kLongLine + QStringLiteral("\r\n") + kLongLine);

    form.resize(1000, 240);
    const int wide = memo->Lines().Count();
    beside->hide();  // the memo takes the whole row
    EXPECT_LT(memo->Lines().Count(), wide);
    form.resize(250, 240);
    const QStringList narrow = AllLines(*memo);
    EXPECT_GT(narrow.size(), wide);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    pages->setCurrentWidget(back);
    QApplication::processEvents();
    EXPECT_EQ(narrow, RowsOnScreen(*memo));
}

// A text written again reads as laid out anew: the same text as before, and one as long that
// wraps elsewhere, read as in a memo that never held anything else.
TEST(MemoLines, ATextWrittenAgainReadsAsItsOwnRows) {
    const QString sameLength = QString(kLongLine).replace(u' ', u'x');
    const QString text = NumberedLines(100).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + kLongLine;
    const QString other = NumberedLines(100).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + sameLength;
    auto linesOf = [](const QString& written) {
        TForm form;
        auto* memo = new TMemo(&form);
        memo->resize(250, 240);
        memo->Lines().SetText(written);
        return AllLines(*memo);
    };
    TForm form;
    auto* memo = new TMemo(&form);
    memo->resize(250, 240);
    memo->Lines().SetText(text);
    const QStringList first = AllLines(*memo);
    ASSERT_NE(first, linesOf(other));
    for (const QString& again : {text, other, text}) {
        memo->Lines().Clear();
        memo->Lines().Add(again);
        EXPECT_EQ(AllLines(*memo), linesOf(again));
        memo->Lines().SetText(again);
        EXPECT_EQ(AllLines(*memo), linesOf(again));
    }
}

// Copying from the memo gives its lines, one per line, with their own characters: a line or
// paragraph separator of the text is copied as itself, and pasting the copy back gives the text.
TEST(MemoLines, CopyGivesTheLinesWithTheirOwnCharacters) {
    TForm form;
    auto* memo = FillingMemo(form);
    zv::test::ShowActive(form);
    memo->setFocus();
    QStringList lines = NumberedLines(150);
    lines[70] = QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b");
    lines[71] = QStringLiteral("c") + QChar(QChar::ParagraphSeparator) + QStringLiteral("d\u00A0e");
    memo->Lines().Add(lines.join(QStringLiteral("\r\n")));
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lines.join(u'\n') + u'\n');

    memo->Lines().Clear();
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(AllLines(*memo), lines);

    // A part of a line: the separator inside it is copied as itself too.
    memo->Lines().SetText(QStringLiteral("x\r\n") + lines[70] + QStringLiteral("yz"));
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(3);  // after "x", the break and "a"
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\u2028by"));
}

// A paste or a drop breaks lines only at CR LF, CR and LF, as a written text does: the Unicode
// separators stay characters of their line, and the lines around it are joined to the pasted ones.
TEST(MemoLines, APasteOrADropBreaksLinesOnlyAtCrLfCrAndLf) {
    TForm form;
    auto* memo = FillingMemo(form);
    zv::test::ShowActive(form);
    memo->setFocus();
    const QString ls(QChar::LineSeparator), ps(QChar::ParagraphSeparator);
    const struct {
        QString clip;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("5260250274") + ls + QStringLiteral("7740001454"),
         {QStringLiteral("<5260250274") + ls + QStringLiteral("7740001454>")}},
        {QStringLiteral("1") + ps + QStringLiteral("2\r\n3\r4\n5"),
         {QStringLiteral("<1") + ps + QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
          QStringLiteral("5>")}},
        {QStringLiteral("\r\n"), {QStringLiteral("<"), QStringLiteral(">")}},
        {QStringLiteral("9") + ps, {QStringLiteral("<9") + ps + QStringLiteral(">")}},
    };
    for (const auto& c : cases) {
        memo->Lines().SetText(QStringLiteral("<>"));
        memo->moveCursor(QTextCursor::Right);
        zv::test::PasteInto(memo, c.clip);
        EXPECT_EQ(AllLines(*memo), c.lines) << qPrintable(c.clip);
        EXPECT_EQ(memo->Lines().Text(), c.lines.join(QStringLiteral("\r\n")));
        // typed after a pasted separator: itself
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QStringLiteral("\u21B5"), Qt::NoModifier);
        EXPECT_TRUE(memo->Lines().Text().contains(QStringLiteral("\u21B5>"))) << qPrintable(c.clip);
    }

    memo->Lines().SetText(QStringLiteral("<>"));
    QMimeData data;
    data.setText(QStringLiteral("a") + ls + QStringLiteral("b"));
    const QPoint at = memo->cursorRect(memo->textCursor()).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &drop);
    EXPECT_EQ(memo->Lines().Count(), 1);
    EXPECT_TRUE(memo->Lines()[0].contains(QStringLiteral("a") + ls + QStringLiteral("b")))
        << qPrintable(memo->Lines()[0]);
}
