#pragma once

#include <QString>

namespace zv::platform {

// The user's folder for application settings, without a subfolder of the program's own:
// on Linux the XDG config home ($XDG_CONFIG_HOME, else ~/.config), on Windows the roaming
// application-data folder (FOLDERID_RoamingAppData). The home folder when neither can be found.
QString UserAppDataFolder();

}  // namespace zv::platform
