#pragma once

#include <QString>

namespace zv::platform {

// The user's folder for application settings, without a subfolder of the program's own:
// on Linux the XDG config home ($XDG_CONFIG_HOME when absolute, else ~/.config, the home being $HOME
// when absolute, else the account's), on Windows the roaming application-data folder
// (FOLDERID_RoamingAppData). Qt's home folder when neither can be found.
QString UserAppDataFolder();

}  // namespace zv::platform
