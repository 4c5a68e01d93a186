/*
 * Works out default file locations from the environment and from where the running program lies;
 * nothing is created here.
 */
#include "app/DefaultPaths.h"

#include <cstdlib>
#include <filesystem>

namespace app {

namespace fs = std::filesystem;

namespace {
bool holdsAssets(const fs::path& dir) {
    std::error_code ec;
    return fs::exists(dir / "screens.json", ec);
}
}  // namespace

std::string defaultPrefsFile() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty variable counts as unset; with neither set, the path falls under the system's
    // temporary folder.
    fs::path base = xdg && *xdg ? fs::path(xdg) : home && *home ? fs::path(home) / ".local" / "share" : fs::temp_directory_path();
    return (base / "tablorix" / "prefs.sqlite").string();
}

std::string defaultAssetsDir() {
    std::error_code ec;
    auto exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) {
        // The walk stops before the root folder, so /assets is not tried.
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (holdsAssets(dir / "assets")) return (dir / "assets").string();
    }
    if (holdsAssets(TABLORIX_SOURCE_ASSETS)) return TABLORIX_SOURCE_ASSETS;
    return "assets";
}

}  // namespace app
