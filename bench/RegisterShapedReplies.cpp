/*
 * Builds JSON bodies shaped like the register's replies from deterministic digits, so the same
 * arguments always give the same bytes. Subject writes one subject object from four templates
 * chosen by index % 4, and the public builders join subjects and close them with the shared kTail.
 * AppendPretty walks a Boost.JSON value recursively and hands every key and string to
 * AppendQuoted.
 */
#include "bench/RegisterShapedReplies.h"

#include <boost/json/serialize.hpp>

#include <cstdio>
#include <string_view>

namespace zv::bench {
namespace {

constexpr int kRealAccounts = 236;
constexpr int kListLength = 30;

// Each step is a 64-bit linear congruential update that wraps modulo 2^64. One decimal digit is
// taken from its upper bits. Different seed multiples, such as seed * 7 for the REGON and seed *
// 31 + i for accounts, keep the fields apart.
QByteArray Digits(quint64 seed, int count) {
    QByteArray digits;
    for (int i = 0; i < count; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        digits += static_cast<char>('0' + static_cast<int>((seed >> 33) % 10));
    }
    return digits;
}

// One subject; accounts < 0: one to three, as most taxpayers have.
QByteArray Subject(int index, int accountCount = -1) {
    // The names already carry JSON-escaped quotes, and all texts go in as raw bytes without
    // further escaping.
    static const QByteArray names[] = {
        "PRZEDSIĘBIORSTWO HANDLOWO-USŁUGOWE \\\"ŻURAW\\\" SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ",
        "JANINA ŻÓŁW - ŻÓŁW USŁUGI KSIĘGOWE", "ZAKŁAD PRODUKCJI ŚRUB I ŁOŻYSK \\\"GĘŚLA\\\" SPÓŁKA AKCYJNA",
        "PIOTR NOWAK"};
    static const QByteArray streets[] = {"UL. MARSZAŁKOWSKA", "UL. ŹRÓDLANA", "AL. JANA PAWŁA II", "UL. DŁUGA"};
    static const QByteArray cities[] = {"00-001 WARSZAWA", "09-400 PŁOCK", "31-011 KRAKÓW", "80-001 GDAŃSK"};
    static const QByteArray statuses[] = {"Czynny", "Zwolniony", "Czynny", "Niezarejestrowany"};
    const auto seed = static_cast<quint64>(index) + 1;
    const int kind = index % 4;
    // For index 5 the template is kind 1, with house number 6 and three accounts; kind 1 alone
    // puts the address under residenceAddress.
    const QByteArray address =
        '"' + streets[kind] + ' ' + QByteArray::number(index % 200 + 1) + ", " + cities[kind] + '"';
    if (accountCount < 0) accountCount = index % 3 + 1;

    QByteArray accounts;
    for (int i = 0; i < accountCount; ++i)
        accounts += (i ? ",\"" : "\"") + Digits(seed * 31 + static_cast<quint64>(i), 26) + '"';

    return R"({"name":")" + names[kind] + R"(","nip":")" + Digits(seed, 10) + R"(","statusVat":")" + statuses[kind] +
           R"(","regon":")" + Digits(seed * 7, 9) + R"(","pesel":null,"krs":)" +
           (kind == 0 || kind == 2 ? '"' + Digits(seed * 13, 10) + '"' : QByteArray("null")) +
           R"(,"residenceAddress":)" + (kind == 1 ? address : QByteArray("null")) + R"(,"workingAddress":)" +
           (kind == 1 ? QByteArray("null") : address) +
           R"(,"representatives":[{"companyName":null,"firstName":"JAN","lastName":"KOWALSKI","nip":null,"pesel":null}])"
           R"(,"authorizedClerks":[],"partners":[],"registrationLegalDate":"2001-01-0)" +
           QByteArray::number(kind + 1) +
           R"(","registrationDenialBasis":null,"registrationDenialDate":null,"restorationBasis":null,"restorationDate":null,)"
           R"("removalBasis":null,"removalDate":null,"accountNumbers":[)" +
           accounts + R"(],"hasVirtualAccounts":)" + (kind == 2 ? "true" : "false") + '}';
}

// Closes the result object and then the outer one, so every builder's text ends as a complete
// document.
const QByteArray kTail = R"(,"requestDateTime":"15-03-2024 10:11:12","requestId":"Xa1b2-8c9d0e1"}})";

void AppendQuoted(std::string_view text, std::string& out) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != '"' && c != '\\' && c >= 0x20) continue;
        out.append(text.substr(run, i - run));
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
        out += c == '"' ? "\\\"" : c == '\\' ? "\\\\" : escaped;
        run = i + 1;
    }
    out.append(text.substr(run));
    out += '"';
}

}  // namespace

QByteArray RealNipReply() { return R"({"result":{"subject":)" + Subject(0, kRealAccounts) + kTail; }

QByteArray ListReply() {
    QByteArray body = R"({"result":{"entries":[)";
    for (int i = 0; i < kListLength; ++i) {
        // The identifier has the same seed as Subject(i)'s NIP, so each entry's identifier equals
        // the nip inside it.
        body += (i ? "," : "") + QByteArray(R"({"identifier":")") + Digits(static_cast<quint64>(i) + 1, 10) +
                R"(","subjects":[)" + Subject(i, kRealAccounts) + "]}";
    }
    return body + ']' + kTail;
}

QByteArray SearchReply(qsizetype size) {
    QByteArray body = R"({"result":{"subjects":[)";
    body.reserve(size + 2048);
    // Adds subjects while the closed text would still fall short of size. The result is at least
    // size and may run less than one subject past it. A size smaller than the frame gives an empty
    // subject array.
    for (int i = 0; body.size() + kTail.size() + 1 < size; ++i) body += (i ? "," : "") + Subject(i);
    return body + ']' + kTail;
}

QByteArray SearchReplyOfLargeSubjects(qsizetype size) {
    QByteArray body = R"({"result":{"subjects":[)";
    body.reserve(size + 2048);
    for (int i = 0; body.size() + kTail.size() + 1 < size; ++i)
        body += (i ? "," : "") + Subject(i, 1 + i * 53 % kRealAccounts);
    return body + ']' + kTail;
}

void AppendPretty(const boost::json::value& value, int depth, std::string& out) {
    const auto newLine = [&out](int level) {
        out += "\r\n";
        out.append(static_cast<std::size_t>(2 * level), ' ');
    };
    switch (value.kind()) {
        case boost::json::kind::object: {
            const auto& object = value.get_object();
            out += '{';
            bool first = true;
            for (const auto& member : object) {
                if (!first) out += ',';
                first = false;
                newLine(depth + 1);
                AppendQuoted(member.key(), out);
                out += ": ";
                AppendPretty(member.value(), depth + 1, out);
            }
            // An empty object or array stays on one line, as {} or [].
            if (!object.empty()) newLine(depth);
            out += '}';
            break;
        }
        case boost::json::kind::array: {
            const auto& array = value.get_array();
            out += '[';
            bool first = true;
            for (const auto& item : array) {
                if (!first) out += ',';
                first = false;
                newLine(depth + 1);
                AppendPretty(item, depth + 1, out);
            }
            if (!array.empty()) newLine(depth);
            out += ']';
            break;
        }
        case boost::json::kind::string:
            AppendQuoted(value.get_string(), out);
            break;
        case boost::json::kind::null:
            out += "null";
            break;
        case boost::json::kind::bool_:
            out += value.get_bool() ? "true" : "false";
            break;
        // Numbers take Boost.JSON's own serialization.
        default:
            out += boost::json::serialize(value);
            break;
    }
}

QString SizeText(qsizetype bytes) {
    // The unit switches at exactly 1 MiB: 1536 bytes gives "1.5 KB" and 1048576 gives "1.0 MB".
    if (bytes >= 1024 * 1024)
        return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

}  // namespace zv::bench
