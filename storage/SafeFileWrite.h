#pragma once

#include "platform/Exception.h"

#include <QByteArrayView>
#include <QString>

namespace zv::storage {

// A file that could not be written: its message names the file and the system's reason.
class EFCreateError : public zv::Exception {
public:
    using Exception::Exception;
};

// Replaces the file's content by bytes so that a failure at any step (a full disk, an error while
// writing, flushing, syncing or renaming) leaves the old file exactly as it was. The bytes go to a
// temporary file beside it, synced to disk and renamed over it; when the folder refuses the
// temporary file, an existing file is written in place, with its old content put back if that
// fails. Throws EFCreateError.
void ReplaceFileContent(const QString& fileName, QByteArrayView bytes);

}  // namespace zv::storage
