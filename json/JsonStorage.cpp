#include "json/JsonStorage.h"

#include <cstdint>
#include <cstring>

namespace zv::json {

QStringView JsonStorage::KeepText(std::string_view utf8) {
    // UTF-8 never takes fewer bytes than UTF-16 takes units.
    char16_t* out = texts_.Reserve(utf8.size() + 1);
    std::size_t used = 0;
    // Names, numbers and most values are ASCII: widened here, eight bytes at a time while they
    // are, and the decoder takes the rest.
    for (std::uint64_t eight = 0; used + 8 <= utf8.size(); used += 8) {
        std::memcpy(&eight, utf8.data() + used, 8);
        if ((eight & 0x8080808080808080U) != 0) break;
        for (std::size_t k = 0; k < 8; ++k) out[used + k] = static_cast<char16_t>(utf8[used + k]);
    }
    while (used < utf8.size() && static_cast<unsigned char>(utf8[used]) < 0x80) {
        out[used] = static_cast<char16_t>(utf8[used]);
        ++used;
    }
    if (used < utf8.size()) {
        QChar* const start = reinterpret_cast<QChar*>(out + used);
        const QByteArrayView rest(utf8.data() + used, static_cast<qsizetype>(utf8.size() - used));
        used += static_cast<std::size_t>(decoder_.appendToBuffer(start, rest) - start);
    }
    texts_.Keep(used);
    return {out, static_cast<qsizetype>(used)};
}

QStringView JsonStorage::KeepName(std::string_view utf8) {
    if (utf8.size() > shared_name_bytes) return KeepText(utf8);
    if (const auto kept = names_.find(utf8); kept != names_.end()) return kept->second;
    const QStringView name = KeepText(utf8);
    if (names_.size() < shared_names) names_.emplace(std::string(utf8), name);
    return name;
}

}  // namespace zv::json
