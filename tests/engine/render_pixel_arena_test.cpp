// The painter's own pixel memory: small blocks go to the lowest place they
// fit and large ones to the highest, freed neighbours join, SDL's pixels
// are placed there only where asked, and a churn of rasters of mixed sizes
// leaves no gaps that outgrow it.
#include "engine/render/pixel_arena.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <thread>
#include <vector>

namespace {
TEST(PixelArena, SmallBlocksGoLowLargeOnesHighAndFreedNeighboursJoin) {
    PixelArena arena(1 << 20);
    ASSERT_TRUE(arena.Valid());
    void* a = arena.Take(10'000);
    void* b = arena.Take(10'000);
    void* big = arena.Take(100'000);
    void* bigger = arena.Take(200'000);
    ASSERT_TRUE(a && b && big && bigger);
    // Sizes are kept whole in 64-byte lines; small ones from the bottom up,
    // large ones from the top down.
    EXPECT_EQ(arena.SizeOf(a), 10'048u);
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 10'048);
    EXPECT_EQ(static_cast<char*>(big) - static_cast<char*>(bigger), 200'000);
    EXPECT_EQ(static_cast<char*>(big) + arena.SizeOf(big), static_cast<char*>(a) + (1 << 20));
    EXPECT_EQ(arena.Used(), 2 * 10'048u + 100'032u + 200'000u);
    EXPECT_EQ(arena.Reached(), arena.Used());

    // A freed block's place is taken again by one that fits it.
    arena.Give(a);
    EXPECT_EQ(arena.Take(4'000), a);
    arena.Give(big);
    void* again = arena.Take(90'000);
    EXPECT_GT(again, bigger);
    EXPECT_EQ(arena.Reached(), 2 * 10'048u + 100'032u + 200'000u);

    // Freed neighbours join: once all is given back, the whole arena is one block.
    for (void* p : {a, b, again, bigger}) arena.Give(p);
    EXPECT_EQ(arena.Used(), 0u);
    void* all = arena.Take(arena.Capacity());
    EXPECT_NE(all, nullptr);
    EXPECT_EQ(arena.Take(1), nullptr);
    arena.Give(all);
}

// Memory whose pages are all taken at once holds the same pages whatever
// is placed there, so its owner's memory is the same from the first raster on.
TEST(PixelArena, PagesTakenAtOnceAreAllResident) {
    const std::size_t capacity = 4 << 20;
    PixelArena arena(capacity, true);
    ASSERT_TRUE(arena.Valid());
    void* block = arena.Take(capacity);
    ASSERT_NE(block, nullptr);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((capacity + page - 1) / page);
    ASSERT_EQ(mincore(block, capacity, resident.data()), 0);
    EXPECT_TRUE(
        std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
    EXPECT_EQ(arena.Held(), arena.Capacity());
    arena.Give(block);

    PixelArena lazy(capacity);
    ASSERT_TRUE(lazy.Valid());
    void* small = lazy.Take(100'000);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(lazy.Held(), lazy.Reached());
    EXPECT_LT(lazy.Held(), lazy.Capacity());
    lazy.Give(small);
}

TEST(PixelArena, PlacesSdlPixelsOnlyWhereAsked) {
    PixelArena arena(8 << 20);
    ASSERT_TRUE(arena.Valid());
    const std::size_t bytes = 300 * 200 * 4;
    {
        const PixelArena::Placing place(&arena, bytes);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(place.Placed());
        EXPECT_TRUE(arena.Holds(s->pixels));
        EXPECT_GE(arena.Used(), bytes);
        // The next one, in the same scope, goes as SDL would: one block a placing.
        SDL_Surface* next =
            SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(arena.Holds(next->pixels));
        SDL_FreeSurface(next);
        SDL_FreeSurface(s);
        EXPECT_EQ(arena.Used(), 0u);
    }
    // Outside a placing, and on another thread while one lives here.
    SDL_Surface* outside =
        SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_FALSE(arena.Holds(outside->pixels));
    SDL_FreeSurface(outside);
    {
        const PixelArena::Placing place(&arena, bytes);
        std::thread([&] {
            SDL_Surface* there =
                SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
            EXPECT_FALSE(arena.Holds(there->pixels));
            SDL_FreeSurface(there);
        }).join();
        EXPECT_FALSE(place.Placed());
        // Smaller than asked for (the surface's own record): not placed either.
        void* record = SDL_malloc(64);
        EXPECT_FALSE(arena.Holds(record));
        SDL_free(record);
    }
    // Too large for the arena: SDL's heap takes it.
    {
        const PixelArena::Placing place(&arena, 9u << 20);
        SDL_Surface* big =
            SDL_CreateRGBSurfaceWithFormat(0, 1600, 1600, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(big, nullptr);
        EXPECT_FALSE(place.Placed());
        EXPECT_FALSE(arena.Holds(big->pixels));
        SDL_FreeSurface(big);
    }
    EXPECT_EQ(arena.Used(), 0u);
}

// A cache's churn: rasters from 1 kB to half a megabyte made and let go,
// the held bytes kept under a budget by letting the oldest go. The gaps
// between blocks stay small enough that every one fits in half as much
// again as the budget.
TEST(PixelArena, ChurnUnderABudgetFitsInHalfAsMuchAgain) {
    constexpr std::size_t kBudget = 12u << 20;
    PixelArena arena(kBudget / 2 * 3);
    ASSERT_TRUE(arena.Valid());
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(24, 512);
    std::deque<void*> held;
    std::size_t heldBytes = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 200; ++i) {
            const std::size_t bytes = static_cast<std::size_t>(side(rng)) * side(rng) * 4 / 2;
            void* p = arena.Take(bytes);
            ASSERT_NE(p, nullptr) << "round " << round;
            held.push_back(p);
            heldBytes += arena.SizeOf(p);
            while (heldBytes > kBudget) {
                heldBytes -= arena.SizeOf(held.front());
                arena.Give(held.front());
                held.pop_front();
            }
        }
    }
    for (void* p : held) arena.Give(p);
    EXPECT_EQ(arena.Used(), 0u);
}
}  // namespace
