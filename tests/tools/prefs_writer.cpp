// Writes k0..k(N-1) = index into a preference store, printing "committed i" once each write has returned.
// usage: prefs_writer PATH COUNT

#include "platform/prefs/SqlitePreferenceStore.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PATH COUNT\n", argv[0]);
        return 2;
    }
    try {
        platform::SqlitePreferenceStore store(argv[1]);
        int count = std::stoi(argv[2]);
        for (int i = 0; i < count; ++i) {
            store.setInt("k" + std::to_string(i), i);
            std::printf("committed %d\n", i);
            std::fflush(stdout);
        }
        std::printf("done\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "prefs_writer: %s\n", error.what());
        return 1;
    }
}
