#include "platform/CodePage.h"

#include "platform/CodePageTable.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#define NOMINMAX  // keep std::min and std::max usable
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace zv::platform {
namespace {

// What the system converter writes for a character it cannot convert (the tables carry their own).
constexpr char kDefaultChar = '?';

std::atomic<unsigned> g_testCodePage{0};

// ---- code page of the locale ----------------------------------------------------------------

struct LocaleParts {
    QString Language;
    QStringList Qualifiers;  // region and script words: "pl", "tw", "latn"
    QString Modifier;        // "latin", "cyrillic"
};

LocaleParts SplitLocale(QStringView name) {
    LocaleParts parts;
    const qsizetype at = name.indexOf(u'@');
    if (at >= 0) {
        parts.Modifier = name.mid(at + 1).toString().toLower();
        name = name.left(at);
    }
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name = name.left(dot);
    QString words = name.toString().toLower();
    words.replace(u'-', u'_');  // "sr-Latn-RS" as well as "sr_RS"
    parts.Qualifiers = words.split(u'_');
    parts.Language = parts.Qualifiers.takeFirst();
    return parts;
}

bool Has(const LocaleParts& p, const char16_t* qualifier) { return p.Qualifiers.contains(QStringView(qualifier)); }

bool IsLatinScript(const LocaleParts& p) { return p.Modifier == u"latin" || Has(p, u"latn"); }
bool IsCyrillicScript(const LocaleParts& p) { return p.Modifier == u"cyrillic" || Has(p, u"cyrl"); }

struct LanguagePage {
    const char16_t* Language = u"";
    unsigned CodePage = 0;
};

// Languages whose script decides nothing: the usual language -> ANSI code page table of Windows.
constexpr std::array kLanguagePages{
    LanguagePage{u"pl", 1250}, LanguagePage{u"cs", 1250}, LanguagePage{u"sk", 1250}, LanguagePage{u"hu", 1250},
    LanguagePage{u"sl", 1250}, LanguagePage{u"hr", 1250}, LanguagePage{u"ro", 1250}, LanguagePage{u"sq", 1250},
    LanguagePage{u"tk", 1250}, LanguagePage{u"ru", 1251}, LanguagePage{u"uk", 1251}, LanguagePage{u"be", 1251},
    LanguagePage{u"bg", 1251}, LanguagePage{u"mk", 1251}, LanguagePage{u"kk", 1251}, LanguagePage{u"ky", 1251},
    LanguagePage{u"tt", 1251}, LanguagePage{u"mn", 1251}, LanguagePage{u"tg", 1251}, LanguagePage{u"ba", 1251},
    LanguagePage{u"el", 1253}, LanguagePage{u"tr", 1254}, LanguagePage{u"he", 1255}, LanguagePage{u"iw", 1255},
    LanguagePage{u"yi", 1255}, LanguagePage{u"ar", 1256}, LanguagePage{u"fa", 1256}, LanguagePage{u"ur", 1256},
    LanguagePage{u"ps", 1256}, LanguagePage{u"ug", 1256}, LanguagePage{u"et", 1257}, LanguagePage{u"lv", 1257},
    LanguagePage{u"lt", 1257}, LanguagePage{u"vi", 1258}, LanguagePage{u"th", 874},  LanguagePage{u"ja", 932},
    LanguagePage{u"ko", 949},
};

// Languages written in either script; the locale's default script comes first.
unsigned ScriptDependentPage(const LocaleParts& p) {
    if (p.Language == u"sr") return IsLatinScript(p) ? 1250 : 1251;
    if (p.Language == u"sh") return 1250;
    if (p.Language == u"bs") return IsCyrillicScript(p) ? 1251 : 1250;
    if (p.Language == u"az" || p.Language == u"uz") return IsCyrillicScript(p) ? 1251 : 1254;
    if (p.Language == u"zh") {
        const bool traditional = Has(p, u"tw") || Has(p, u"hk") || Has(p, u"mo") || Has(p, u"hant");
        return traditional ? 950 : 936;
    }
    return 0;
}

unsigned SystemCodePage() {
#ifdef _WIN32
    return GetACP();
#else
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return AnsiCodePageForLocale(value);
    }
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    return AnsiCodePageForLocale(QString::fromLatin1(current != nullptr ? current : "C"));
#endif
}

// ---- the pages with a table: every page the locale mapping returns ----------------------------

// As MultiByteToWideChar without flags: a lead byte takes the next byte as its trail byte, unless
// the text ends there or that byte is 0; a lone lead byte and an undefined pair read as the page's
// Unicode default character.
QString DecodeWithTable(QByteArrayView bytes, const CodePageTable& page) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        const std::uint8_t row = page.LeadRows[byte];
        if (row == 0) {
            text.append(QChar(page.Bytes[byte]));
        } else if (i + 1 < bytes.size() && bytes[i + 1] != 0) {
            const auto trail = static_cast<std::uint8_t>(bytes[++i]);
            text.append(QChar(page.Pairs[static_cast<std::size_t>(row - 1) * 256 + trail]));
        } else {
            text.append(QChar(page.UnicodeDefault));
        }
    }
    return text;
}

void AppendUnit(char16_t unit, const CodePageTable& page, QByteArray& bytes) {
    const auto found = std::lower_bound(page.FromUnicode.begin(), page.FromUnicode.end(), unit,
                                        [](const WideToBytes& entry, char16_t u) { return entry.Unit < u; });
    if (found == page.FromUnicode.end() || found->Unit != unit) {
        bytes.append(page.DefaultChar);
        return;
    }
    if (found->Bytes > 0xFF) bytes.append(static_cast<char>(found->Bytes >> 8));
    bytes.append(static_cast<char>(found->Bytes & 0xFF));
}

// How many UTF-16 units the character at i takes: 2 for a whole surrogate pair, else 1.
qsizetype CharacterUnits(QStringView text, qsizetype i) {
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
}

// As WideCharToMultiByte with best fit: the page's best-fit bytes, else its default character.
QByteArray EncodeWithTable(QStringView text, const CodePageTable& page) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); i += CharacterUnits(text, i)) {
        const QChar unit = text[i];
        if (unit.isSurrogate())
            bytes.append(page.DefaultChar);
        else
            AppendUnit(unit.unicode(), page, bytes);
    }
    return bytes;
}

// ---- pages without a table: the system's converter ---------------------------------------------
// Only a fallback: every page the locale mapping returns has a table, so only a page it never
// returns gets here (UTF-8, say), or on Windows a system page without a table. iconv knows no best
// fit and reads a sequence it rejects as U+FFFD, so there it does not match Windows.

#ifdef _WIN32
QString DecodeOther(QByteArrayView bytes, unsigned codePage) {
    const int inputSize = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), inputSize, nullptr, 0);
    if (units <= 0) return {};
    QString text(units, Qt::Uninitialized);
    MultiByteToWideChar(codePage, 0, bytes.data(), inputSize, reinterpret_cast<wchar_t*>(text.data()), units);
    return text;
}

QByteArray EncodeOther(QStringView text, unsigned codePage, int maxBytes) {
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    const int written = WideCharToMultiByte(codePage, 0, reinterpret_cast<const wchar_t*>(text.utf16()),
                                            static_cast<int>(text.size()), bytes.data(), maxBytes, nullptr, nullptr);
    if (written <= 0) return {};
    bytes.truncate(written);
    return bytes;
}
#else
constexpr char16_t kUndecodable = 0xFFFD;
constexpr const char* kNativeUtf16 = (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) ? "UTF-16LE" : "UTF-16BE";

QByteArray IconvName(unsigned codePage) {
    if (codePage == 65001) return QByteArrayLiteral("UTF-8");
    return QByteArrayLiteral("CP") + QByteArray::number(codePage);
}

class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Iconv() {
        if (IsOpen()) iconv_close(handle_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool IsOpen() const { return handle_ != Invalid(); }

    // Converts all of input into out. A sequence iconv rejects goes to replace(rest, out), which
    // appends its stand-in and returns how many input bytes it covers; so no character is lost
    // and none is transliterated, as Windows does not transliterate.
    template <typename Replace>
    bool Convert(QByteArrayView input, QByteArray& out, Replace replace) {
        // iconv's signature takes char**; it never writes through it.
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = static_cast<std::size_t>(input.size());
        while (inLeft > 0) {
            if (Step(&in, &inLeft, out)) continue;
            if (errno == E2BIG) continue;
            if (errno != EILSEQ && errno != EINVAL) return false;
            const std::size_t covered =
                std::min(inLeft, replace(QByteArrayView(in, static_cast<qsizetype>(inLeft)), out));
            in += covered;
            inLeft -= covered;
        }
        return Step(nullptr, nullptr, out);  // flushes a character held back for composition
    }

private:
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }

    bool Step(char** in, std::size_t* inLeft, QByteArray& out) {
        std::array<char, 1024> buffer{};
        char* next = buffer.data();
        std::size_t room = buffer.size();
        const std::size_t result = iconv(handle_, in, inLeft, &next, &room);
        out.append(buffer.data(), next - buffer.data());
        return result != static_cast<std::size_t>(-1);
    }

    iconv_t handle_ = Invalid();
};

QString DecodeOther(QByteArrayView bytes, unsigned codePage) {
    Iconv converter(kNativeUtf16, IconvName(codePage).constData());
    if (!converter.IsOpen()) return {};
    QByteArray utf16;
    const bool converted = converter.Convert(bytes, utf16, [](QByteArrayView, QByteArray& out) {
        out.append(reinterpret_cast<const char*>(&kUndecodable), sizeof kUndecodable);
        return std::size_t{1};
    });
    if (!converted) return {};
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray EncodeOther(QStringView text, unsigned codePage, int /*maxBytes*/) {
    Iconv converter(IconvName(codePage).constData(), kNativeUtf16);
    if (!converter.IsOpen()) return {};
    const QByteArrayView utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray bytes;
    const bool converted = converter.Convert(utf16, bytes, [](QByteArrayView rest, QByteArray& out) {
        out.append(kDefaultChar);
        const QStringView restText(reinterpret_cast<const char16_t*>(rest.data()), rest.size() / 2);
        const qsizetype covered = restText.isEmpty() ? rest.size() : CharacterUnits(restText, 0) * 2;
        return static_cast<std::size_t>(covered);
    });
    return converted ? bytes : QByteArray();
}
#endif

}  // namespace

unsigned AnsiCodePageForLocale(QStringView localeName) {
    const LocaleParts parts = SplitLocale(localeName);
    if (const unsigned page = ScriptDependentPage(parts); page != 0) return page;
    for (const LanguagePage& entry : kLanguagePages)
        if (parts.Language == QStringView(entry.Language)) return entry.CodePage;
    return 1252;
}

unsigned AnsiCodePage() {
    if (const unsigned forced = g_testCodePage.load(); forced != 0) return forced;
    static const unsigned system = SystemCodePage();
    return system;
}

void SetAnsiCodePageForTesting(unsigned codePage) { g_testCodePage.store(codePage); }

QString AnsiToUnicode(QByteArrayView bytes, unsigned codePage) {
    if (bytes.isEmpty()) return {};
    if (const CodePageTable* page = FindCodePageTable(codePage)) return DecodeWithTable(bytes, *page);
    return DecodeOther(bytes, codePage);
}

QByteArray UnicodeToAnsi(QStringView text, unsigned codePage, int maxBytes) {
    if (text.isEmpty() || maxBytes <= 0) return {};
    const CodePageTable* page = FindCodePageTable(codePage);
    QByteArray bytes = page != nullptr ? EncodeWithTable(text, *page) : EncodeOther(text, codePage, maxBytes);
    // The Windows function fails outright when the result does not fit.
    if (bytes.size() > maxBytes) return {};
    return bytes;
}

}  // namespace zv::platform
