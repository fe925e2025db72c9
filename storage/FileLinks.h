#pragma once

#include <QString>

#include <optional>

namespace zv::storage {

// The file that a name stands for once every symbolic link on the way is followed, as the system
// follows them: a link's relative target is read from the folder that holds the link, with that
// folder's own links resolved first. The name itself when it is no link; the end of the chain when
// it is one, whether that end exists or not. No value when the chain does not end (a loop, or more
// links than the system follows).
std::optional<QString> FileAtEndOfLinks(const QString& name);

}  // namespace zv::storage
