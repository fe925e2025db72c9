/*
 * Checks the application object and its forms: how an exception text becomes an error box text,
 * the default title, how exceptions that escape an event handler are reported while later events
 * still run, and how CreateForm, Run and the destructor treat forms and the main form. Error boxes
 * go to the recorder that the test main installs as OnException on the global Application. Tests
 * that read the recorder use ErrorBoxTest, which empties it first. Tests that need a main form of
 * their own make a local TApplication, which stands in as Application until it is destroyed.
 */
#include "TestErrorBoxes.h"
#include "UiTestSupport.h"
#include "platform/Exception.h"
#include "ui/Events.h"
#include "ui/TApplication.h"
#include "ui/TButton.h"
#include "ui/TForm.h"

#include <QMetaObject>
#include <QTimer>

#include <stdexcept>

using namespace zv::ui;
using zv::test::ErrorBoxes;

namespace {

// Empties the shared recorder before each test, so counts and texts see only the boxes of that
// test.
class ErrorBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ErrorBoxes().clear(); }
};

}  // namespace

// A point is added only when the last character's code is above '.' (0x2E). Words ending in 'c',
// '3', '/' or 'd' get one. A final '!', ')', space, '\n' or existing '.' gets none, and an empty
// text stays empty.
TEST(ErrorBoxText, AppendsAPointOnlyAfterCharactersAboveIt) {
    const struct {
        const char16_t* message;
        const char16_t* shown;
    } cases[] = {
        {u"abc", u"abc."},   {u"abc.", u"abc."},         {u"abc!", u"abc!"},  // '!' 0x21 is below '.'
        {u"", u""},          {u"123", u"123."},          {u"abc)", u"abc)"},
        {u"abc/", u"abc/."},  // '/' 0x2F is above '.'
        {u"Błąd", u"Błąd."}, {u"line\r\n", u"line\r\n"}, {u"a ", u"a "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf16(c.message)), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.message).toStdString();
}

// The name is cut at its first point, and every character after the first is lowercased.
// "Prog.Name.exe" gives "Prog" and "ŻÓŁW" gives "Żółw". ".hidden" has nothing before the point, so
// its title is empty.
TEST(DefaultTitle, NameUpToFirstPointWithTheRestLowerCase) {
    const struct {
        const char16_t* file;
        const char16_t* title;
    } cases[] = {
        {u"hvZentrovaks", u"hvzentrovaks"},
        {u"hvZentrovaks.exe", u"hvzentrovaks"},
        {u"Prog.Name.exe", u"Prog"},
        {u"ŻÓŁW", u"Żółw"},
        {u"", u""},
        {u".hidden", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultTitle(QString::fromUtf16(c.file)), QString::fromUtf16(c.title));
    EXPECT_EQ(Application->Title(), QStringLiteral("ui_tests"));
}

TEST_F(ErrorBoxTest, EscapedExceptionsAreReportedAndDispatchGoesOn) {
    QString caption;
    // The recorder installed by main is kept and called from the new handler, so boxes are still
    // recorded while the caption is captured. It is put back afterwards because later tests read
    // that recorder.
    auto recorder = Application->OnException;
    Application->OnException = [&](const QString& text, const QString& boxCaption) {
        recorder(text, boxCaption);
        caption = boxCaption;
    };
    DispatchEvent([](QObject*) { throw zv::Exception(QStringLiteral("Nie można połączyć")); }, nullptr);
    DispatchEvent([](QObject*) { throw std::runtime_error("bad state!"); }, nullptr);
    // A thrown value that is no exception class still yields a box, with some non-empty text.
    DispatchEvent([](QObject*) { throw 42; }, nullptr);
    DispatchEvent({}, nullptr);  // no handler: nothing happens
    Application->OnException = recorder;

    // Three boxes, because the empty handler added none. The zv::Exception text gains a point,
    // while "bad state!" ends in '!', which is below '.', and stays as it is.
    ASSERT_EQ(ErrorBoxes().size(), 3);
    EXPECT_EQ(ErrorBoxes()[0], QStringLiteral("Nie można połączyć."));
    EXPECT_EQ(ErrorBoxes()[1], QStringLiteral("bad state!"));
    EXPECT_FALSE(ErrorBoxes()[2].isEmpty());
    EXPECT_EQ(caption, Application->Title());
}

TEST_F(ErrorBoxTest, AFailingButtonHandlerEndsOnlyThatClick) {
    QWidget window;
    TButton button(&window, QStringLiteral("Szukaj"));
    int runs = 0;
    // The first run throws. That ends only that click, so the second click runs the handler again
    // and just one box is recorded.
    button.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &button);
        if (++runs == 1) throw zv::Exception(QStringLiteral("Timeout"));
    };
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ErrorBoxes(), QStringList{QStringLiteral("Timeout.")});
}

TEST(ApplicationObject, ProcessMessagesRunsAQueuedClick) {
    QWidget window;
    TButton button(&window);
    zv::test::EventCounter clicks;
    button.OnClick = clicks.Handler();
    // A queued call runs only when events are processed, so the count stays 0 until
    // ProcessMessages.
    QMetaObject::invokeMethod(&button, &TButton::Click, Qt::QueuedConnection);
    EXPECT_EQ(clicks.count, 0);
    Application->ProcessMessages();
    EXPECT_EQ(clicks.count, 1);
}

namespace {

class RecordingForm;
// Set by CreateForm through the reference it is given. The constructor compares it with this to
// show the reference was stored before construction.
RecordingForm* gFormReference = nullptr;
bool gReferenceSetDuringConstruction = false;
// Makes the next RecordingForm constructor throw after it has checked the reference.
bool gThrowInConstructor = false;

class RecordingForm : public TForm {
public:
    explicit RecordingForm(QWidget* parent) : TForm(parent) {
        gReferenceSetDuringConstruction = gFormReference == this;
        if (gThrowInConstructor) throw zv::Exception(QStringLiteral("no window"));
        resize(200, 100);
    }
    // Calling DoDestroy here fires OnDestroy while the RecordingForm part still exists. The last
    // test checks that it still fires only once.
    ~RecordingForm() override { DoDestroy(); }
};

}  // namespace

TEST(ApplicationObject, CreateFormStoresTheReferenceFirstAndClearsItOnFailure) {
    TApplication application;  // a fresh one, so that the first form is its main form
    gThrowInConstructor = true;
    gFormReference = nullptr;
    // The constructor throws after the reference was stored. CreateForm passes the exception on,
    // sets the reference back to null and leaves no main form.
    EXPECT_THROW(application.CreateForm(gFormReference), zv::Exception);
    EXPECT_TRUE(gReferenceSetDuringConstruction);
    EXPECT_EQ(gFormReference, nullptr);
    EXPECT_EQ(application.MainForm(), nullptr);

    gThrowInConstructor = false;
    application.CreateForm(gFormReference);
    EXPECT_TRUE(gReferenceSetDuringConstruction);
    ASSERT_NE(gFormReference, nullptr);
    EXPECT_EQ(application.MainForm(), gFormReference);
    RecordingForm* second = nullptr;
    // Only the first form created successfully becomes the main form; later ones leave it
    // unchanged.
    application.CreateForm(second);
    EXPECT_EQ(application.MainForm(), gFormReference);
}

TEST(ApplicationObject, RunShowsTheMainFormAndEndsWhenItCloses) {
    TApplication application;
    application.Initialize();
    application.MainFormOnTaskBar = true;
    RecordingForm* form = nullptr;
    application.CreateForm(form);
    bool shownWhileRunning = false;
    // The timer fires once Run's event loop has started. Using the form as context drops the call
    // if the form is deleted first. Closing the main form ends Run with 0.
    QTimer::singleShot(0, form, [&] {
        shownWhileRunning = form->isVisible();
        form->close();
    });
    EXPECT_EQ(application.Run(), 0);
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_FALSE(form->isVisible());
}

TEST(ApplicationObject, ItsDestructorDeletesItsFormsAndPutsBackThePreviousObject) {
    TApplication* const outer = Application;
    QPointer<RecordingForm> form;
    {
        // While it lives, the inner object is the global Application. Its forms are deleted with
        // it, and then the outer object comes back.
        TApplication inner;
        EXPECT_EQ(Application, &inner);
        RecordingForm* created = nullptr;
        inner.CreateForm(created);
        form = created;
    }
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(Application, outer);
}

TEST_F(ErrorBoxTest, FormEvents) {
    RecordingForm form(nullptr);
    zv::test::EventCounter shows;
    form.OnShow = shows.Handler();
    bool allowClose = false;
    // The handler's answer decides whether close() succeeds, so with allowClose false the window
    // stays open.
    form.OnCloseQuery = [&](QObject*, bool& canClose) { canClose = allowClose; };

    form.show();
    EXPECT_EQ(shows.count, 1);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    form.OnCloseQuery = [](QObject*, bool&) { throw zv::Exception(QStringLiteral("query failed")); };
    EXPECT_FALSE(form.close());  // a failed query keeps the window
    EXPECT_EQ(ErrorBoxes(), QStringList{QStringLiteral("query failed.")});
    // With no handler the close is allowed. A second show fires OnShow again.
    form.OnCloseQuery = nullptr;
    EXPECT_TRUE(form.close());
    form.show();
    EXPECT_EQ(shows.count, 2);
}

TEST(FormEvents, DestroyFiresOnceWhileTheDerivedWindowStillExists) {
    int destroys = 0;
    {
        RecordingForm form(nullptr);
        form.OnDestroy = [&](QObject* sender) {
            ++destroys;
            EXPECT_NE(dynamic_cast<RecordingForm*>(sender), nullptr);  // called before the derived part is gone
        };
    }
    EXPECT_EQ(destroys, 1);
    {
        // A plain TForm, with no derived destructor calling DoDestroy, still fires OnDestroy
        // exactly once.
        TForm plain;
        plain.OnDestroy = [&](QObject*) { ++destroys; };
    }
    EXPECT_EQ(destroys, 2);
}
