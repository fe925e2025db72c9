/*
 * Keeps an ini file's content in a TIniDocument. The constructor loads it through Reload, reads
 * come from the document, and writes change only the document. Flush serializes the document in
 * the encoding it was read with and replaces the file through ReplaceFileContent. readOnly_, set
 * by Reload, gates every member that writes, so a file that is read-only or unreadable keeps its
 * bytes even though FlushOnDestroy makes the destructor flush.
 */
#include "storage/TJvAppIniFileStorage.h"

#include "platform/Exception.h"
#include "storage/IniValues.h"
#include "storage/SafeFileWrite.h"
#include "ui/TApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zv::storage {
namespace {

// Linux has no read-only attribute: a file without any write permission bit stands for one, and
// so does a file this user cannot write.
bool IsReadOnlyFile(const QFileInfo& info) {
    // Any one of these bits means that someone may write the file; info.isWritable() adds whether
    // this process may write it.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return (info.permissions() & anyWrite) == 0 || !info.isWritable();
}

}  // namespace

TJvAppIniFileStorage::TJvAppIniFileStorage(QString fileName) : fileName_(std::move(fileName)) { Reload(); }

TJvAppIniFileStorage::~TJvAppIniFileStorage() {
    if (FlushOnDestroy) Flush();
}

void TJvAppIniFileStorage::Reload() {
    // Every field is reset first, so reloading after the file has vanished leaves an empty,
    // writable copy in the ANSI encoding rather than stale content.
    document_ = {};
    encoding_ = TIniEncoding::Ansi;
    readOnly_ = false;
    const QFileInfo info(fileName_);
    if (!info.exists()) return;
    readOnly_ = IsReadOnlyFile(info);
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        // Writing our empty copy over a file we could not read would lose the user's settings.
        readOnly_ = true;
        return;
    }
    const TDecodedText decoded = DecodeIniBytes(file.readAll());
    encoding_ = decoded.encoding;
    document_ = TIniDocument::Parse(decoded.text);
}

bool TJvAppIniFileStorage::Flush() {
    if (readOnly_) return false;
    // Serialize gets the characters that this encoding writes as CR or LF bytes, and the result is
    // encoded with the same mark the file was read with.
    const QString text = document_.Serialize(LineBreakCharacters(encoding_));
    const QByteArray bytes = EncodeIniText(text, encoding_);
    if (bytes.isEmpty() && !text.isEmpty()) return false;  // never replace settings by nothing
    try {
        ReplaceFileContent(fileName_, bytes);
        return true;
    } catch (const zv::Exception& error) {
        // The user would otherwise lose every change of this run without knowing it.
        if (ui::Application != nullptr) ui::Application->HandleException(error);
        return false;
    }
}

QString TJvAppIniFileStorage::ReadString(const QString& section, const QString& key, const QString& def) const {
    const QString* value = document_.Value(section, key);
    return value != nullptr ? *value : def;
}

void TJvAppIniFileStorage::WriteString(const QString& section, const QString& key, const QString& value) {
    if (readOnly_) return;
    document_.SetValue(section, key, value);
}

int TJvAppIniFileStorage::ReadInteger(const QString& section, const QString& key, int def) const {
    const QString* value = document_.Value(section, key);
    // A missing key or an empty text gives def; any other text that ParseIniInteger rejects, such
    // as "12a", throws.
    if (value == nullptr || value->isEmpty()) return def;
    const std::optional<int> number = ParseIniInteger(*value);
    if (!number) throw zv::EConvertError(InvalidIntegerMessage(*value));
    return *number;
}

void TJvAppIniFileStorage::WriteInteger(const QString& section, const QString& key, int value) {
    // This goes through WriteString, so a read-only storage refuses it as well; WriteBoolean does
    // the same.
    WriteString(section, key, QString::number(value));
}

std::optional<bool> TJvAppIniFileStorage::ReadBoolean(const QString& section, const QString& key) const {
    const QString* value = document_.Value(section, key);
    if (value == nullptr) return std::nullopt;
    return ParseIniBoolean(*value);
}

void TJvAppIniFileStorage::WriteBoolean(const QString& section, const QString& key, bool value) {
    WriteString(section, key, FormatIniBoolean(value));
}

bool TJvAppIniFileStorage::ValueExists(const QString& section, const QString& key) const {
    return document_.Value(section, key) != nullptr;
}

bool TJvAppIniFileStorage::SectionExists(const QString& section) const { return document_.HasSection(section); }

void TJvAppIniFileStorage::DeleteValue(const QString& section, const QString& key) {
    if (readOnly_) return;
    document_.DeleteValue(section, key);
}

void TJvAppIniFileStorage::DeleteValues(const QString& section, const std::function<bool(const QString& key)>& doomed) {
    if (readOnly_) return;
    document_.DeleteValues(section, doomed);
}

}  // namespace zv::storage
