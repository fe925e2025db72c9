#pragma once

#include <QFile>
#include <QString>

namespace zv::storage {

// A new file beside a target, named after it (the target's name, ".", hexadecimal digits, ".tmp"),
// made for writing the target's new content; removed again unless kept. While it is open it holds a
// lock that tells another process that its write is still going on (on Windows an open file cannot
// be removed at all).
class TTemporaryFile {
public:
    // Not open when the folder refuses a new file.
    explicit TTemporaryFile(const QString& target);
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    QFile& File() { return file_; }
    QString FileName() const { return file_.fileName(); }
    // After the file has taken the target's place: nothing is left to remove.
    void Keep() { kept_ = true; }
    // Closes and removes the file now.
    void Remove();

private:
    bool Claim();
    void ReleaseLock();

    QFile file_;
    bool made_ = false;    // the name is this write's own, to be removed
    int lockHandle_ = -1;  // holds the lock until the file has taken the target's place or gone
    bool kept_ = false;
};

// Removes the temporary files that writes of target left behind when their program was killed;
// one whose write is still going on in another process is left alone. Whatever cannot be removed
// stays.
void RemoveStaleTemporaryFiles(const QString& target);

}  // namespace zv::storage
