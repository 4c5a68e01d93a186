/*
 * Replaces SDL's allocator with one that splits requests by size: small ones go to malloc, larger
 * ones get their own mapping with an inaccessible page behind them. A shared table under one mutex
 * records the mapped blocks, so a pointer found there is unmapped on free and other pointers go to
 * std::free. Reallocation moves the contents between the two kinds when the new size crosses the
 * limit.
 */
#include "app/SdlGuardPages.h"

#include <SDL2/SDL.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/Log.h"

namespace app {

namespace {

constexpr std::size_t kGuardedFrom = 16 * 1024;  // bytes; smaller blocks come from malloc
constexpr std::size_t kAlign = 64;

struct Block {
    void* base;
    std::size_t mapped;
    std::size_t size;
};

std::mutex& lock() {
    static std::mutex m;
    return m;
}

std::unordered_map<void*, Block>& blocks() {
    static auto* b = new std::unordered_map<void*, Block>();  // outlives SDL's last free
    return *b;
}

std::size_t pageSize() {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

void* guardedAlloc(std::size_t size) {
    // With 4096-byte pages, 20000 bytes round to 20032 and then to a body of 20480, so the block
    // starts 448 bytes into the mapping. Rounding to 64 keeps the pointer aligned but leaves up to
    // 63 readable bytes before the guard page.
    std::size_t page = pageSize(), body = roundUp(roundUp(size, kAlign), page);
    void* base = mmap(nullptr, body + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    mprotect(static_cast<char*>(base) + body, page, PROT_NONE);
    void* p = static_cast<char*>(base) + body - roundUp(size, kAlign);
    std::lock_guard g(lock());
    blocks()[p] = Block{base, body + page, size};
    return p;
}

// The block's record, removed; false for blocks malloc made.
bool takeGuarded(void* p, Block& out) {
    std::lock_guard g(lock());
    auto it = blocks().find(p);
    if (it == blocks().end()) return false;
    out = it->second;
    blocks().erase(it);
    return true;
}

void* SDLCALL guardMalloc(std::size_t size) { return size >= kGuardedFrom ? guardedAlloc(size) : std::malloc(size); }

void* SDLCALL guardCalloc(std::size_t n, std::size_t size) {
    if (size != 0 && n > static_cast<std::size_t>(-1) / size) return nullptr;
    std::size_t total = n * size;
    return total >= kGuardedFrom ? guardedAlloc(total) : std::calloc(n, size);  // mapped pages come zeroed
}

void SDLCALL guardFree(void* p) {
    if (!p) return;
    Block b;
    if (takeGuarded(p, b)) munmap(b.base, b.mapped);
    else std::free(p);
}

void* SDLCALL guardRealloc(void* p, std::size_t size) {
    Block old;
    // The mutex is free again once the record is taken, which matters because guardMalloc may lock
    // it too and it is not recursive.
    bool guarded = p && takeGuarded(p, old);
    if (!guarded && size < kGuardedFrom) return std::realloc(p, size);
    void* fresh = guardMalloc(size);
    if (!fresh) {
        // A failed realloc must leave the old block usable, so its record goes back; without it a
        // later free would hand a mapped pointer to std::free.
        if (guarded) {
            std::lock_guard g(lock());
            blocks()[p] = old;
        }
        return nullptr;
    }
    if (p) {
        std::size_t keep = std::min(size, guarded ? old.size : malloc_usable_size(p));
        std::memcpy(fresh, p, keep);
        if (guarded) munmap(old.base, old.mapped);
        else std::free(p);
    }
    return fresh;
}

}  // namespace

void installSdlGuardPages() {
    const char* on = std::getenv("TABLORIX_SDL_GUARD_PAGES");
    if (!on || std::string_view(on) != "1") return;
    if (SDL_SetMemoryFunctions(guardMalloc, guardCalloc, guardRealloc, guardFree) != 0)
        platform::log::warn("SDL guard pages: {}", SDL_GetError());
    else
        platform::log::info("SDL guard pages on");
}

}  // namespace app
