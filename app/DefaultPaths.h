#pragma once
// Where the client keeps its preferences and finds its assets when the command line does not say.

#include <string>

namespace app {

// $XDG_DATA_HOME/tablorix/prefs.sqlite, else ~/.local/share/tablorix/prefs.sqlite.
std::string defaultPrefsFile();
// The first assets/ above the executable (build/bin/tablorix-client in the source tree), else
// the assets/ of the source tree the build was made from (a build folder anywhere), else ./assets.
std::string defaultAssetsDir();

}  // namespace app
