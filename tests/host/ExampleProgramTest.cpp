// The example host program, run as a host programmer would run it, against the fake register.
#include "HostFixture.h"

#include <QProcess>
#include <QTemporaryDir>

namespace zv::test {
namespace {

using namespace replies;

class ExampleProgram : public WindowTest {
protected:
    // Runs the example with a locale (a Polish one unless told) and a settings folder of its own;
    // its stdout as text.
    QString Run(const QStringList& arguments, int& exitCode, const QString& locale = QStringLiteral("pl_PL.UTF-8")) {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        environment.insert(QStringLiteral("LC_ALL"), locale);
        QProcess example;
        example.setProcessEnvironment(environment);
        example.start(QStringLiteral(ZV_HOST_EXAMPLE), arguments);
        EXPECT_TRUE(example.waitForFinished(60000)) << example.errorString().toStdString();
        exitCode = example.exitCode();
        return QString::fromUtf8(example.readAllStandardOutput());
    }
};

TEST_F(ExampleProgram, PrintsTheLookUpOfAFoundTaxpayer) {
    Server().PushJson(200, SearchBySubject(kSubjectAbc));
    int exitCode = -1;
    const QString output = Run({Server().BaseUrl(), QStringLiteral("526-000-12-46")}, exitCode);

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(LastPath().startsWith("/api/search/nip/5260001246?date=")) << LastPath().constData();
    for (const QString& line :
         {QStringLiteral("Result: 1"), QStringLiteral("HttpResult: 200"),
          QStringLiteral("Identyfikator (request id): Xa1b2-8c9d0e1"),
          QStringLiteral("Nazwa: ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ"), QStringLiteral("IloscBankow: 3"),
          QStringLiteral("Banki[3]: 90102055581111123456789012")}) {
        EXPECT_TRUE(output.contains(line + u'\n')) << line.toStdString() << "\n" << output.toStdString();
    }
}

// The record holds the name in the ANSI code page of the locale, with Windows' best fit for the
// letters the page lacks; the example prints what the record holds.
TEST_F(ExampleProgram, ANameInTheAnsiCodePageOfARussianOrJapaneseSystem) {
    const struct {
        const char* Locale;
        const char16_t* Name;
    } cases[] = {
        {"ru_RU.UTF-8", u"ORLEN SPOLKA AKCYJNA"},  // code page 1251: Ó and Ł fit O and L
        {"ja_JP.UTF-8", u"ORLEN SPO?KA AKCYJNA"},  // code page 932: Ó fits O, Ł has no best fit
    };
    for (const auto& c : cases) {
        Server().PushJson(
            200, SearchBySubject(R"({"name": "ORLEN SPÓŁKA AKCYJNA", "nip": "7740001454", "statusVat": "Czynny"})"));
        int exitCode = -1;
        const QString output =
            Run({Server().BaseUrl(), QStringLiteral("7740001454")}, exitCode, QString::fromLatin1(c.Locale));

        EXPECT_EQ(exitCode, 0) << c.Locale;
        const QString line = QStringLiteral("Nazwa: ") + QStringView(c.Name) + u'\n';
        EXPECT_TRUE(output.contains(line)) << c.Locale << "\n" << output.toStdString();
    }
}

TEST_F(ExampleProgram, ReportsAFailedConnection) {
    QString closedAddress;
    {
        FakeRegister stopped;
        closedAddress = stopped.BaseUrl();
    }
    int exitCode = -1;
    const QString output = Run({closedAddress}, exitCode);

    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(output.startsWith(QStringLiteral("Error: "))) << output.toStdString();
}

}  // namespace
}  // namespace zv::test
