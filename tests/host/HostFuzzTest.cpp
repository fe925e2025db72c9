// Random records against random register replies: the operation never touches a byte outside the
// 921, never crashes, and keeps to what it may write for the type it was given. Run under ASan,
// the records that sit in a heap block of exactly their size also catch a stray read.
#include "HostFixture.h"

#include "platform/Exception.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>

namespace zv::test {
namespace {

using namespace replies;

constexpr int kIterations = 300;

class RandomRecords : public HostTest {
protected:
    std::mt19937 random{20240315};

    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }
    std::uint8_t AnyByte() { return static_cast<std::uint8_t>(Below(256)); }

    FakeReply AnyReply() {
        switch (Below(6)) {
            case 0:
                return FakeReply::Json(200, NumberedSubjects(Below(140)));
            case 1:
                return FakeReply::Json(200, SearchBySubject(kSubjectAbc, QByteArray(Below(40), 'R')));
            case 2:
                return FakeReply::Json(200, CheckReply(Below(2) ? "TAK" : "NIE"));
            case 3:
                return FakeReply::Json(400, kWl113);
            case 4: {
                QStringList accounts;
                for (int n = Below(30); n > 0; --n) accounts.append(QString::number(Below(1000000)));
                return FakeReply::Json(200, SubjectWithAccounts(accounts));
            }
            default: {
                FakeReply notJson;
                notJson.status = 500;
                notJson.reason = "Internal Server Error";
                notJson.body = "<html>" + QByteArray(Below(400), 'x') + "</html>";
                return notJson;
            }
        }
    }

    std::uint8_t AnyType() {
        static constexpr std::uint8_t kRequesting[] = {1, 2, 3, 11, 12};
        return Below(4) == 0 ? AnyByte() : kRequesting[Below(5)];
    }

    // Random bytes everywhere, then a day that is mostly usable so most calls reach the register.
    QByteArray AnyRecord() {
        QByteArray bytes(static_cast<qsizetype>(kRecordSize), '\0');
        for (char& byte : bytes) byte = static_cast<char>(AnyByte());
        RecordImage image(bytes);
        image.Byte(at::Typ, AnyType());
        switch (Below(3)) {
            case 0:
                image.Word(2, 0);
                break;
            case 1:
                image.Word(2, static_cast<std::uint16_t>(2000 + Below(30)))
                    .Word(4, static_cast<std::uint16_t>(1 + Below(12)))
                    .Word(6, static_cast<std::uint16_t>(1 + Below(31)));
                break;
            default:
                break;  // any three words
        }
        return image.Bytes();
    }
};

// Offsets a call of this type may change (a failed call changes at most Pozycja).
std::set<std::size_t> MayWrite(std::uint8_t typ) {
    std::set<std::size_t> offsets;
    auto range = [&offsets](std::size_t from, std::size_t size) {
        for (std::size_t i = from; i < from + size; ++i) offsets.insert(i);
    };
    range(at::Identyfikator, 15);
    range(at::HttpResult, 2 + 7 + 201);
    if (typ >= 1 && typ <= 3) {
        range(at::Pozycja, 1);
        range(at::IloscPozycji, kRecordSize - at::IloscPozycji);
    }
    if (typ == 11 || typ == 12) range(at::Status, 1);
    return offsets;
}

TEST_F(RandomRecords, StayInsideTheRecordAndItsFields) {
    FakeRegister& server = Server();
    const qsizetype requestsBefore = RequestCount();
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        SCOPED_TRACE(iteration);
        server.SetDefault(AnyReply());
        const QByteArray input = AnyRecord();
        const auto typ = static_cast<std::uint8_t>(input[0]);

        // Every other record lives in a heap block of exactly its size, the others between guards.
        HostRecord guarded;
        auto exact = std::make_unique<std::uint8_t[]>(kRecordSize);
        const bool inHeapBlock = iteration % 2 == 1;
        void* address = inHeapBlock ? static_cast<void*>(exact.get()) : guarded.Address();
        std::memcpy(address, input.constData(), kRecordSize);

        int result = 0;
        bool raised = false;
        try {
            result = form->PobierzDane(address);
        } catch (const Exception&) {
            raised = true;
        }

        const QByteArray output(static_cast<const char*>(address), static_cast<qsizetype>(kRecordSize));
        ASSERT_TRUE(guarded.GuardsIntact());
        const std::set<std::size_t> allowed = raised ? std::set<std::size_t>{at::Pozycja} : MayWrite(typ);
        for (qsizetype i = 0; i < output.size(); ++i) {
            if (output[i] != input[i]) {
                ASSERT_TRUE(allowed.count(static_cast<std::size_t>(i))) << "offset " << i;
            }
        }
        if (raised) continue;
        const auto count = static_cast<std::int8_t>(output[at::IloscPozycji]);
        if (typ >= 1 && typ <= 3) {
            EXPECT_THAT(result, ::testing::AnyOf(1, 2, 3, 5, -101));
            EXPECT_EQ(result == -101, count <= 0);
            EXPECT_NE(output[at::Pozycja], 0);
        } else if (typ == 11 || typ == 12) {
            EXPECT_THAT(result, ::testing::AnyOf(1, 2));
        } else {
            EXPECT_EQ(result, 0);
        }
        // Every string field the call wrote keeps its length within its capacity.
        EXPECT_LE(static_cast<std::uint8_t>(output[at::Identyfikator]), 14);
        EXPECT_LE(static_cast<std::uint8_t>(output[at::Code]), 6);
        EXPECT_LE(static_cast<std::uint8_t>(output[at::HttpMessage]), 200);
    }
    // Most records must reach the register, or the test would prove little.
    EXPECT_GT(RequestCount() - requestsBefore, kIterations / 3);
}

}  // namespace
}  // namespace zv::test
