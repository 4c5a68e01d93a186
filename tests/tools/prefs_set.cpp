// Stores text preferences into a preference store, for tests that start a signed-in client.
// usage: prefs_set PATH KEY=VALUE...

#include <cstdio>
#include <exception>
#include <string>

#include "platform/prefs/SqlitePreferenceStore.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH KEY=VALUE...\n", argv[0]);
        return 2;
    }
    try {
        platform::SqlitePreferenceStore store(argv[1]);
        for (int i = 2; i < argc; ++i) {
            std::string pair = argv[i];
            auto eq = pair.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "prefs_set: not KEY=VALUE: %s\n", argv[i]);
                return 2;
            }
            store.setString(pair.substr(0, eq), pair.substr(eq + 1));
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "prefs_set: %s\n", error.what());
        return 1;
    }
}
