// The window's drawing caches: held within their byte bound, the least recently used let go
// first, and nothing the frame being drawn still uses.
#ifdef SHUTTERBID_HAS_WINDOW
#include "frontends/sdl/LruCache.h"

#include <gtest/gtest.h>

#include <string>

namespace sb::test {

TEST(LruCache, LetsTheLeastRecentlyUsedGoDownToItsBound) {
    LruCache<std::string, int> cache(100);
    cache.Put("a", 1, 40, 1);
    cache.Put("b", 2, 40, 2);
    cache.Put("c", 3, 40, 3);
    ASSERT_NE(cache.Find("a", 4), nullptr);  // "a" used again: "b" is now the oldest
    cache.Trim(5);
    EXPECT_EQ(cache.Bytes(), 80u);
    EXPECT_EQ(cache.Find("b", 5), nullptr);
    EXPECT_NE(cache.Find("a", 5), nullptr);
    EXPECT_NE(cache.Find("c", 5), nullptr);
}

TEST(LruCache, KeepsWhatTheFrameUsesEvenAboveItsBound) {
    LruCache<std::string, int> cache(50);
    cache.Put("old", 1, 40, 1);
    cache.Put("x", 2, 40, 7);
    cache.Put("y", 3, 40, 7);
    cache.Trim(7);
    EXPECT_EQ(cache.Find("old", 7), nullptr);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Bytes(), 80u);  // both drawn in frame 7: they stay until a later frame
    cache.Trim(8);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_NE(cache.Find("y", 8), nullptr);
}

TEST(LruCache, ReplacingAnEntryCountsItsNewWeightOnly) {
    LruCache<int, int> cache(1000);
    cache.Put(1, 10, 300, 1);
    cache.Put(1, 11, 200, 2);
    EXPECT_EQ(cache.Bytes(), 200u);
    EXPECT_EQ(*cache.Find(1, 2), 11);
    cache.Erase(1);
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace sb::test
#endif
