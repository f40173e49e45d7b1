// Pixel memory of the painter's own, for the rasters it makes and lets go
// all through play on a software renderer (art turned to an angle step,
// tinted, or faded). In the allocator's heaps those blocks, freed between
// smaller ones that stay, leave holes the next rasters do not fit, and the
// heaps grow with every level. Here a freed block joins its free
// neighbours, small blocks take the lowest place they fit and large ones
// the highest (so that a large one's hole is left for the next large one),
// and the pages held never outgrow the arena, which its owner sizes to its
// budget: a raster that does not fit makes room by letting others go.
//
// SDL makes a texture's pixels itself: while a PixelArena::Placing lives on
// a thread, SDL's next allocation there of at least its size is placed in
// the arena (when it fits), and SDL gives it back here when the texture goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

class PixelArena {
public:
    // Reserves `capacity` bytes of address space; pages are taken as they
    // are first written (with `taken`, all of them now), and kept for the
    // next rasters.
    explicit PixelArena(std::size_t capacity, bool taken = false);
    // Every block placed here must have been given back.
    ~PixelArena();
    PixelArena(const PixelArena&) = delete;
    PixelArena& operator=(const PixelArena&) = delete;

    // Places SDL's next allocation on this thread of at least `bytes` in
    // `arena` (none: as SDL would), until it is placed or this goes.
    class Placing {
    public:
        Placing(PixelArena* arena, std::size_t bytes);
        ~Placing();
        Placing(const Placing&) = delete;
        Placing& operator=(const Placing&) = delete;
        // Whether the allocation went into the arena.
        [[nodiscard]] bool Placed() const { return placed_; }

    private:
        friend struct PixelArenaHooks;
        PixelArena* arena_;
        std::size_t bytes_;
        bool placed_ = false;
        Placing* outer_;
    };

    // A block of `bytes` at the lowest place it fits (from 64 kB, the
    // highest); none when it does not.
    void* Take(std::size_t bytes);
    // Whether a block of `bytes` fits now.
    [[nodiscard]] bool Fits(std::size_t bytes) const;
    // Gives back a block Take returned.
    void Give(void* block);
    [[nodiscard]] bool Holds(const void* p) const {
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        return a >= begin_ && a < begin_ + capacity_;
    }

    [[nodiscard]] std::size_t Capacity() const { return capacity_; }
    // Marks the block holding `p` as `owner`'s (what it holds pixels for).
    void SetOwner(const void* p, const void* owner);
    // A block given out: where it lies (as an offset from the arena's
    // start), its size, and its owner (none until one is set).
    struct Block {
        std::size_t at, size;
        const void* owner;
    };
    // Every block given out, by offset.
    [[nodiscard]] std::vector<Block> Blocks() const;
    // The size of a block Take returned.
    [[nodiscard]] std::size_t SizeOf(const void* block) const;
    // Bytes in blocks now.
    [[nodiscard]] std::size_t Used() const;
    // How much of the arena blocks have reached, from either end: the most
    // it holds in pages.
    [[nodiscard]] std::size_t Reached() const;
    // The pages it holds: all of them when they were taken at once, else
    // as far as blocks have reached.
    [[nodiscard]] std::size_t Held() const { return pagesTaken_ ? capacity_ : Reached(); }
    [[nodiscard]] bool Valid() const { return begin_ != 0; }

private:
    // `bytes` rounded up to whole blocks' alignment.
    static std::size_t Whole(std::size_t bytes);

    std::uintptr_t begin_ = 0;
    std::size_t capacity_ = 0;
    bool pagesTaken_ = false;  // all taken at once
    mutable std::mutex mutex_;
    std::map<std::size_t, std::size_t> free_;  // offset -> size, by offset
    struct Taken {
        std::size_t size;
        const void* owner;
    };
    std::map<std::size_t, Taken> taken_;  // by offset
    std::size_t used_ = 0;
    // How far small blocks have reached up from the bottom, and large ones
    // down from the top.
    std::size_t bottom_ = 0, top_ = 0;
};
