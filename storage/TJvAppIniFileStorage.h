#pragma once

#include "storage/IniDocument.h"
#include "storage/IniEncoding.h"

#include <QString>

#include <functional>
#include <optional>

namespace zv::storage {

// The ini-file storage: reads its file once when constructed, serves every read and write from the
// in-memory copy, and writes the whole copy back when destroyed. A file that is read-only (or that
// exists but cannot be read) is never written, and then every write to the copy is refused.
class TJvAppIniFileStorage {
public:
    // fileName: the file's full name, e.g. platform::UserAppDataFolder() + "/zentrovaks.ini".
    explicit TJvAppIniFileStorage(QString fileName);
    ~TJvAppIniFileStorage();
    TJvAppIniFileStorage(const TJvAppIniFileStorage&) = delete;
    TJvAppIniFileStorage& operator=(const TJvAppIniFileStorage&) = delete;

    // Reads the file into the copy (an empty copy when there is no file).
    void Reload();
    // Writes the whole copy to the file; false when the file is read-only or the write failed. A
    // failed write leaves the old file untouched and is reported in the application's error box.
    bool Flush();

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    // The integer of the key, def when the key is missing or empty; throws EConvertError otherwise.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    // The flag of the key; no value when the key is missing or its text is no flag.
    std::optional<bool> ReadBoolean(const QString& section, const QString& key) const;
    void WriteBoolean(const QString& section, const QString& key, bool value);

    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    void DeleteValue(const QString& section, const QString& key);
    // Deletes every key of the section for which doomed is true, in one pass.
    void DeleteValues(const QString& section, const std::function<bool(const QString& key)>& doomed);
    std::vector<QString> Keys(const QString& section) const { return document_.Keys(section); }

    bool ReadOnly() const { return readOnly_; }
    TIniEncoding Encoding() const { return encoding_; }
    bool FlushOnDestroy = true;

private:
    QString fileName_;
    TIniDocument document_;
    TIniEncoding encoding_ = TIniEncoding::Ansi;
    bool readOnly_ = false;
};

}  // namespace zv::storage
