// The account numbers a search hands back: the ones beginning with the host's filter, or the next
// page after the ones the host already holds.
#include "HostFixture.h"

#include <gmock/gmock.h>

namespace zv::test {
namespace {

using ::testing::IsEmpty;

// Account n of a 26-digit series with the given start.
QString Account(const QString& start, int n) {
    const QString tail = QString::number(n).rightJustified(4, u'0');
    return start + QString(26 - start.size() - tail.size(), u'0') + tail;
}

class Accounts : public HostTest {
protected:
    // Writes the expected accounts into slots 1, 2, ... of the record's image before the call.
    RecordImage ExpectedWith(const RecordImage& before, const QStringList& accounts, int total) {
        RecordImage expected = before;
        for (int k = 1; k <= accounts.size(); ++k) expected.String(at::Bank(k), accounts[k - 1].toLatin1());
        expected.Word(at::IloscBankow, static_cast<std::uint16_t>(total));
        return expected;
    }
    QByteArray AccountArea() const { return record.Bytes().mid(at::IloscBankow, 2 + 270); }
};

TEST_F(Accounts, FilterWithABlankMatchesAtMostTenInTheReplysOrder) {
    QStringList all;
    QStringList matching;
    for (int n = 1; n <= 15; ++n) {
        const bool matches = n % 5 != 0;  // twelve of fifteen
        all.append(Account(matches ? QStringLiteral("1234") : QStringLiteral("9912"), n));
        if (matches) matching.append(all.last());
    }
    record.Start(1, "5260001246");
    record.SetFirstSlot("12 34");
    record.SetHeldAccounts(3);  // plays no part with a filter
    const RecordImage before = record.Image();

    Call(200, SubjectWithAccounts(all));

    ASSERT_EQ(matching.size(), 12);
    const RecordImage expected = ExpectedWith(before, matching.first(10), 15);
    EXPECT_THAT(Differences(expected.Bytes().mid(at::IloscBankow, 272), AccountArea()), IsEmpty());
}

TEST_F(Accounts, FilterLongerThanEveryAccountWritesNoSlot) {
    record.Start(1, "5260001246");
    record.SetFirstSlot("1234 5678 901");
    const RecordImage before = record.Image();

    Call(200, SubjectWithAccounts({QStringLiteral("1234567890"), QStringLiteral("12345678")}));

    const RecordImage expected = ExpectedWith(before, {}, 2);
    EXPECT_THAT(Differences(expected.Bytes().mid(at::IloscBankow, 272), AccountArea()), IsEmpty());
}

struct PageCase {
    std::uint16_t held;
    int first;  // 1-based number of the first account handed back
    int count;
};

class AccountPage : public Accounts, public ::testing::WithParamInterface<PageCase> {};

TEST_P(AccountPage, FollowsTheAccountsTheHostHolds) {
    const PageCase& c = GetParam();
    QStringList all;
    for (int n = 1; n <= 15; ++n) all.append(Account(QStringLiteral("55"), n));
    record.Start(1, "5260001246");
    record.SetHeldAccounts(c.held);
    const RecordImage before = record.Image();

    Call(200, SubjectWithAccounts(all));

    const RecordImage expected = ExpectedWith(before, all.mid(c.first - 1, c.count), 15);
    EXPECT_THAT(Differences(expected.Bytes().mid(at::IloscBankow, 272), AccountArea()), IsEmpty());
    EXPECT_EQ(record.Fields().vKonta, 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, AccountPage,
                         ::testing::Values(PageCase{0, 1, 10}, PageCase{10, 11, 5}, PageCase{14, 15, 1},
                                           PageCase{15, 1, 0}, PageCase{20, 1, 0}, PageCase{65535, 1, 0}));

}  // namespace
}  // namespace zv::test
