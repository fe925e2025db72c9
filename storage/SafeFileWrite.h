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
// writing, flushing, syncing or renaming) leaves the old file exactly as it was. A name that is a
// link, or a chain of links, stays one: the file at the chain's end is replaced. The bytes go to a
// temporary file beside it, synced to disk and renamed over it; when the folder refuses the
// temporary file or the rename, an existing file is written in place (not atomic then), with its
// old content put back if that fails. Temporary files that killed writes left behind go first.
// Throws EFCreateError.
void ReplaceFileContent(const QString& fileName, QByteArrayView bytes);

}  // namespace zv::storage
