// Pixel memory of the painter's own.
#include "engine/render/pixel_arena.h"

#include <SDL.h>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
// Reserves regions of memory and gives out blocks of them for SDL's pixels, by wrapping SDL's
// allocator. While a Placing stands on a thread, the first SDL allocation there that is large
// enough goes through Placed to the arena's Take. When SDL frees a pointer, Owner finds the arena
// by address and Give takes the block back; other pointers go to SDL's own functions. Each arena's
// mutex guards its block lists, while the table of arenas is atomic. Without mmap an arena has no
// memory.
#define SKYGUARD_HAS_MMAP 1
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace {
// Blocks start on a cache line (SDL aligns its pixels within them itself).
constexpr std::size_t kAlign = 64;
// Size of the table that Owner searches; an arena that finds no free slot gives its region back.
constexpr int kArenas = 16;
// Blocks this large are placed from the arena's top down.
constexpr std::size_t kLargeBlock = 64u << 10;
}  // namespace

// SDL's allocator, with the arenas' blocks put in and taken out: a block is
// an arena's when its address lies in one.
struct PixelArenaHooks {
    static inline std::array<std::atomic<PixelArena*>, kArenas> arenas{};
    // The span of addresses every arena so far has lain in (it only widens),
    // so that SDL's other frees cost a comparison.
    static inline std::atomic<std::uintptr_t> lo{UINTPTR_MAX}, hi{0};
    static inline SDL_malloc_func sdlMalloc = nullptr;
    static inline SDL_calloc_func sdlCalloc = nullptr;
    static inline SDL_realloc_func sdlRealloc = nullptr;
    static inline SDL_free_func sdlFree = nullptr;
    // Set per thread, so a Placing does not catch allocations that other threads make meanwhile.
    static inline thread_local PixelArena::Placing* placing = nullptr;

    // The static makes this run once, however many arenas there are. Blocks SDL handed out earlier
    // are still freed correctly, as Free passes on any address no arena owns.
    static void Install() {
        static const bool installed = [] {
            SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
            return SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free) == 0;
        }();
        if (!installed) Log::Error("Pixel arena: SDL's allocator could not be wrapped");
    }
    // Takes the first empty slot. It does not report a full table, so the caller asks Registered
    // afterwards.
    static void Register(PixelArena* arena, std::uintptr_t begin, std::size_t size) {
        for (auto& slot : arenas) {
            PixelArena* none = nullptr;
            if (slot.compare_exchange_strong(none, arena)) {
                std::uintptr_t l = lo.load();
                // A failed exchange reloads l, so the loop ends once this or another thread has
                // stored a bound low enough.
                while (begin < l && !lo.compare_exchange_weak(l, begin)) {
                }
                std::uintptr_t h = hi.load();
                while (begin + size > h && !hi.compare_exchange_weak(h, begin + size)) {
                }
                return;
            }
        }
    }
    static bool Registered(const PixelArena* arena) {
        return std::any_of(arenas.begin(), arenas.end(),
                           [&](const auto& slot) { return slot.load() == arena; });
    }
    static void Unregister(PixelArena* arena) {
        for (auto& slot : arenas) {
            // A failed exchange overwrites its expected value, so each slot needs a fresh copy.
            PixelArena* mine = arena;
            slot.compare_exchange_strong(mine, nullptr);
        }
    }
    // The span also covers whatever lies between arenas. With arenas at 0x1000-0x2000 and
    // 0x9000-0xA000, address 0x5000 passes the first test and must then be turned down by Holds.
    static PixelArena* Owner(const void* p) {
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        if (a < lo.load(std::memory_order_relaxed) || a >= hi.load(std::memory_order_relaxed))
            return nullptr;
        for (auto& slot : arenas)
            if (PixelArena* arena = slot.load(std::memory_order_acquire); arena && arena->Holds(p))
                return arena;
        return nullptr;
    }
    // The block SDL asks for on a thread placing in an arena, if it is that one.
    static void* Placed(std::size_t bytes) {
        PixelArena::Placing* p = placing;
        // Smaller requests, such as the one for the surface's own struct, pass by. SDL may ask for
        // more than bytes_ to pad or align, so larger ones count. After one block is placed, the
        // rest go to the heap; if the arena had no room, a later request may still try.
        if (!p || p->placed_ || !p->arena_ || bytes < p->bytes_) return nullptr;
        void* block = p->arena_->Take(bytes);
        p->placed_ = block != nullptr;
        return block;
    }
    static void* SDLCALL Malloc(std::size_t bytes) {
        if (void* block = Placed(bytes)) return block;
        return sdlMalloc(bytes);
    }
    static void* SDLCALL Calloc(std::size_t count, std::size_t size) {
        // The division rules out a product that overflows; such a request goes to SDL's calloc to
        // be refused there.
        if (size != 0 && count <= SIZE_MAX / size)
            if (void* block = Placed(count * size)) {
                // A reused block still holds its old contents, so it must be cleared here.
                std::memset(block, 0, count * size);
                return block;
            }
        return sdlCalloc(count, size);
    }
    // An arena block always moves to SDL's heap, even to shrink. If that allocation fails the old
    // block stays valid, as realloc promises.
    static void* SDLCALL Realloc(void* p, std::size_t bytes) {
        PixelArena* arena = p ? Owner(p) : nullptr;
        if (!arena) return sdlRealloc(p, bytes);
        void* moved = sdlMalloc(bytes);
        if (!moved) return nullptr;
        // Copies the smaller of both sizes: a block of 4096 copies 4096 bytes when grown to 10000,
        // and 1000 when cut to 1000.
        std::memcpy(moved, p, std::min(bytes, arena->SizeOf(p)));
        arena->Give(p);
        return moved;
    }
    static void SDLCALL Free(void* p) {
        if (PixelArena* arena = p ? Owner(p) : nullptr)
            arena->Give(p);
        else
            sdlFree(p);
    }
};

PixelArena::PixelArena(std::size_t capacity, bool taken) {
#ifdef SKYGUARD_HAS_MMAP
    // Rounded up to whole cache lines: 100 becomes 128. Zero stays zero and leaves the arena empty
    // without an error.
    capacity = (capacity + kAlign - 1) / kAlign * kAlign;
    void* region = capacity ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                            : MAP_FAILED;
    if (region == MAP_FAILED) {
        if (capacity)
            Log::Error("Pixel arena: could not reserve " + std::to_string(capacity) + " bytes");
        return;
    }
    PixelArenaHooks::Install();
    // Set before Register, which lets other threads' frees find this arena and ask whether it
    // holds their address.
    begin_ = reinterpret_cast<std::uintptr_t>(region);
    capacity_ = capacity;
    PixelArenaHooks::Register(this, begin_, capacity_);
    if (!PixelArenaHooks::Registered(this)) {
        // More arenas at once than SDL's allocator tells apart: this one
        // stays unused, its rasters in the heaps.
        munmap(region, capacity_);
        begin_ = 0;
        capacity_ = 0;
        return;
    }
    free_.emplace(0, capacity_);
    top_ = capacity_;
    if (taken) {
        // A page is taken when it is first written.
        const auto page = static_cast<std::size_t>(std::max(sysconf(_SC_PAGESIZE), 1L));
        // Volatile, or the compiler could drop writes that nothing reads.
        auto* bytes = static_cast<volatile unsigned char*>(region);
        for (std::size_t at = 0; at < capacity_; at += page) bytes[at] = 0;
        pagesTaken_ = true;
    }
#else
    (void)capacity;
    (void)taken;
#endif
}

PixelArena::~PixelArena() {
#ifdef SKYGUARD_HAS_MMAP
    if (!begin_) return;
    // Taken out of the table before the unmapping, so Owner no longer finds an arena whose region
    // is gone.
    PixelArenaHooks::Unregister(this);
    if (!taken_.empty())
        Log::Error("Pixel arena: " + std::to_string(taken_.size()) +
                   " blocks still in use as it goes");
    munmap(reinterpret_cast<void*>(begin_), capacity_);
#endif
}

// Placings nest on a thread, and the inner one hides the outer until it is destroyed, even if its
// own arena is null. They must end in reverse order on the thread that made them.
PixelArena::Placing::Placing(PixelArena* arena, std::size_t bytes)
    : arena_(arena && arena->Valid() ? arena : nullptr),
      bytes_(bytes),
      outer_(PixelArenaHooks::placing) {
    PixelArenaHooks::placing = this;
}

PixelArena::Placing::~Placing() {
    PixelArenaHooks::placing = outer_;
}

// Rounds up to whole cache lines and never to zero: 0 and 64 give 64, and 65 gives 128.
std::size_t PixelArena::Whole(std::size_t bytes) {
    return (std::max<std::size_t>(bytes, 1) + kAlign - 1) / kAlign * kAlign;
}

void* PixelArena::Take(std::size_t bytes) {
    const std::size_t need = Whole(bytes);
    std::lock_guard lock(mutex_);
    // Small blocks from the bottom up, large ones from the top down: a
    // large block freed leaves a hole the next large one fits, not one cut
    // up by small ones.
    const bool large = need >= kLargeBlock;
    auto fit = free_.end();
    if (large) {
        for (auto it = free_.rbegin(); it != free_.rend(); ++it)
            if (it->second >= need) {
                // The base of a reverse iterator is one entry further on, so stepping back gives
                // the entry that was tested.
                fit = std::prev(it.base());
                break;
            }
    } else {
        fit = std::find_if(free_.begin(), free_.end(),
                           [&](const auto& f) { return f.second >= need; });
    }
    if (fit == free_.end()) return nullptr;
    const std::size_t left = fit->second - need;
    std::size_t at = fit->first;
    if (large) {
        // Cut from the hole's end, so its key stays and just the size changes: 65536 from a hole
        // of 1048576 at 0 leaves 983040, and the block starts there.
        fit->second = left;
        if (!left) free_.erase(fit);
        at += left;
        top_ = std::min(top_, at);
    } else {
        // Cut from the hole's start, which changes its key, so the rest is put back as a new
        // entry: 128 from {0, 4096} leaves {128, 3968}.
        free_.erase(fit);
        if (left) free_.emplace(at + need, left);
        bottom_ = std::max(bottom_, at + need);
    }
    taken_.emplace(at, Taken{need, nullptr});
    used_ += need;
    return reinterpret_cast<void*>(begin_ + at);
}

// Asks for one hole that is large enough, not for enough free bytes in total. Another thread may
// take that hole before a following Take.
bool PixelArena::Fits(std::size_t bytes) const {
    const std::size_t need = Whole(bytes);
    std::lock_guard lock(mutex_);
    return std::any_of(free_.begin(), free_.end(), [&](const auto& f) { return f.second >= need; });
}

void PixelArena::Give(void* block) {
    std::lock_guard lock(mutex_);
    std::size_t at = reinterpret_cast<std::uintptr_t>(block) - begin_;
    auto t = taken_.find(at);
    if (t == taken_.end()) {
        Log::Error("Pixel arena: a block it did not give out came back");
        return;
    }
    std::size_t size = t->second.size;
    taken_.erase(t);
    used_ -= size;
    // Joined with the free blocks on either side.
    auto next = free_.lower_bound(at);
    // With {0, 128} and {192, 64} free, giving back 64 bytes at 128 joins the later hole into
    // {128, 128}, then the earlier one into {0, 256}. No two free entries ever touch, so one look
    // on each side is enough.
    if (next != free_.end() && next->first == at + size) {
        size += next->second;
        next = free_.erase(next);
    }
    if (next != free_.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == at) {
            at = prev->first;
            size += prev->second;
            free_.erase(prev);
        }
    }
    free_.emplace(at, size);
}

// The size as rounded by Whole, which may exceed what was asked for; 0 for a pointer that starts
// no block.
std::size_t PixelArena::SizeOf(const void* block) const {
    std::lock_guard lock(mutex_);
    auto t = taken_.find(reinterpret_cast<std::uintptr_t>(block) - begin_);
    return t == taken_.end() ? 0 : t->second.size;
}

void PixelArena::SetOwner(const void* p, const void* owner) {
    if (!Holds(p)) return;
    const std::size_t at = reinterpret_cast<std::uintptr_t>(p) - begin_;
    std::lock_guard lock(mutex_);
    // p may point inside a block, as pixels can start past its beginning. The last block at or
    // before p is the candidate: for p at 144, a block at 128 of size 256 is found and holds it.
    auto t = taken_.upper_bound(at);
    if (t == taken_.begin()) return;
    --t;
    if (at < t->first + t->second.size) t->second.owner = owner;
}

std::vector<PixelArena::Block> PixelArena::Blocks() const {
    std::lock_guard lock(mutex_);
    std::vector<Block> blocks;
    blocks.reserve(taken_.size());
    for (const auto& [at, t] : taken_) blocks.push_back({at, t.size, t.owner});
    return blocks;
}

std::size_t PixelArena::Used() const {
    std::lock_guard lock(mutex_);
    return used_;
}

// The furthest that small blocks reached up and large ones reached down, which freeing does not
// lower. In 1024 KB, marks at 100 and 900 give 100 + 124 = 224 KB. The two may cross, hence the
// cap at the capacity.
std::size_t PixelArena::Reached() const {
    std::lock_guard lock(mutex_);
    return std::min(capacity_, bottom_ + (capacity_ - top_));
}
