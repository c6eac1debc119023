#include "gfx/draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/random.h"

namespace {

// Items tagged through their pattern number, so the order of equal depths can be seen.
TZBufferItem Tagged(int16_t depth, int32_t tag) {
  return MakeDrawItem(depth, nullptr, TPoint4{}, cColor4(0), tPattern(tag), 0);
}

void Fill(TPDR_ZBuffer& list, const std::vector<int16_t>& depths) {
  for (size_t i = 0; i < depths.size(); ++i) list.Add(Tagged(depths[i], static_cast<int32_t>(i)));
}

std::vector<int16_t> Depths(const TPDR_ZBuffer& list) {
  std::vector<int16_t> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    TZBufferItem item;
    list.GetItem(i, item);
    out.push_back(item.Depth);
  }
  return out;
}

std::vector<int32_t> Tags(const TPDR_ZBuffer& list) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    TZBufferItem item;
    list.GetItem(i, item);
    out.push_back(item.TexCoord.Pattern);
  }
  return out;
}

// The sort as first written: recursion on both sides. The list's own sort recurses on one side
// only and must leave equal depths in exactly the same places.
void ReferenceSort(std::vector<TZBufferItem>& items, int32_t lo, int32_t hi) {
  const int16_t pivot = items[(lo + hi) / 2].Depth;
  int32_t i = lo, j = hi;
  while (i <= j) {
    while (items[i].Depth < pivot) ++i;
    while (items[j].Depth > pivot) --j;
    if (i <= j) std::swap(items[i++], items[j--]);
  }
  if (j > lo) ReferenceSort(items, lo, j);
  if (i < hi) ReferenceSort(items, i, hi);
}

}  // namespace

TEST(DrawList, NotReadyUntilInitWithPositiveCapacity) {
  for (int32_t capacity : {0, -5}) {
    TPDR_ZBuffer list;
    list.Init(capacity);
    EXPECT_FALSE(list.Ready());
    list.Add(Tagged(1, 1));
    EXPECT_EQ(list.Count(), 0);
  }
  TPDR_ZBuffer list;
  list.Init(4);
  list.Init(9);  // ignored while ready
  EXPECT_TRUE(list.Ready());
  EXPECT_EQ(list.Capacity(), 4);
}

TEST(DrawList, FullListDropsAndClearKeepsCapacity) {
  TPDR_ZBuffer list;
  list.Init(2);
  Fill(list, {3, 4, 5});
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(Tags(list), (std::vector<int32_t>{0, 1}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add(Tagged(8, 7));
  EXPECT_EQ(Depths(list), (std::vector<int16_t>{8}));
}

TEST(DrawList, ReleaseKeepsCountAndCapacityButStopsEverything) {
  TPDR_ZBuffer list;
  list.Init(3);
  Fill(list, {2, 1});
  list.Release();
  EXPECT_FALSE(list.Ready());
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Capacity(), 3);
  TZBufferItem item = Tagged(99, 99);
  list.GetItem(0, item);  // untouched while not ready
  EXPECT_EQ(item.Depth, 99);
  list.Add(Tagged(1, 1));
  list.Clear();
  list.Sort(0, 1);
  EXPECT_EQ(list.Count(), 2);
}

TEST(DrawList, SortOrdersByDepth) {
  const struct {
    std::vector<int16_t> in, out;
  } cases[] = {
      {{5, 7}, {5, 7}},
      {{7, 5}, {5, 7}},
      {{0, 0, 0}, {0, 0, 0}},
      {{}, {}},
      {{9, 0, 24, 4, 0, 110, 7}, {0, 0, 4, 7, 9, 24, 110}},
      {{-3, 110, -32768, 32767, 0}, {-32768, -3, 0, 110, 32767}},
  };
  for (const auto& c : cases) {
    TPDR_ZBuffer list;
    list.Init(16);
    Fill(list, c.in);
    list.Sort(0, list.Count() - 1);
    EXPECT_EQ(Depths(list), c.out) << "case of " << c.in.size() << " items";
  }
}

TEST(DrawList, EqualDepthsLandWhereTheHoareSchemePutsThem) {
  // Traced by hand: [0,0,0] a,b,c swaps the ends and then the middle with itself -> c,b,a;
  // [7,0,7,7] a,b,c,d pivots on b, swaps a and b, then sorts a,c,d on c -> b,d,c,a.
  const struct {
    std::vector<int16_t> depths;
    std::vector<int32_t> tags;
  } cases[] = {
      {{0, 0, 0}, {2, 1, 0}},
      {{7, 0, 7, 7}, {1, 3, 2, 0}},
  };
  for (const auto& c : cases) {
    TPDR_ZBuffer list;
    list.Init(8);
    Fill(list, c.depths);
    list.Sort(0, list.Count() - 1);
    EXPECT_EQ(Tags(list), c.tags);
  }
}

TEST(DrawList, LargeSortMatchesTheTwoSidedRecursion) {
  RandSeed(42);
  for (int32_t round = 0; round < 20; ++round) {
    const int32_t n = 1 + Random(512);
    TPDR_ZBuffer list;
    list.Init(512);
    std::vector<TZBufferItem> reference;
    for (int32_t i = 0; i < n; ++i) {
      // Few distinct depths, as in a real frame (ground, blood, soldiers, trees); every third
      // round is mostly one depth, as a frame full of bullets is.
      int16_t depth = static_cast<int16_t>(Random(round % 2 == 0 ? 6 : 200) * 3);
      if (round % 3 == 2 && Random(10) != 0) depth = 9;
      list.Add(Tagged(depth, i));
      reference.push_back(Tagged(depth, i));
    }
    list.Sort(0, n - 1);
    ReferenceSort(reference, 0, n - 1);
    if (round % 3 == 2) {
      // Again on the same list, with the arrangements it kept from the first time.
      std::vector<TZBufferItem> sorted;
      for (int32_t k = 0; k < n; ++k) {
        TZBufferItem item;
        list.GetItem(k, item);
        sorted.push_back(item);
      }
      list.Clear();
      for (const auto& item : sorted) list.Add(item);
      list.Sort(0, n - 1);
      ReferenceSort(reference, 0, n - 1);
    }
    std::vector<int32_t> expected;
    for (const auto& item : reference) expected.push_back(item.TexCoord.Pattern);
    ASSERT_EQ(Tags(list), expected) << "round " << round;
  }
}

TEST(DrawList, HelpersBuildTheirRecords) {
  const TTexCoord t = MakeTexCoord(3, 0, 16, 16, 0, false, true);
  EXPECT_EQ(t, (TTexCoord{0, 3, 0, 19, 16, false, true}));

  TAGFImage* texture = nullptr;
  const TPoint4 corners{TPoint{1, 2}, TPoint{3, 4}, TPoint{5, 6}, TPoint{7, 8}};
  const TZBufferItem item = MakeDrawItem(-7, &texture, corners, cColor4(0xCC000066), t, 5);
  EXPECT_EQ(item.Depth, -7);
  EXPECT_EQ(item.Image, &texture);
  EXPECT_EQ(item.Corners, corners);
  EXPECT_EQ(item.Colors[3], 0xCC000066u);
  EXPECT_EQ(item.TexCoord, t);
  EXPECT_EQ(item.Effect, 5);
}

TEST(DrawList, AngleToRotation) {
  const struct {
    int32_t degrees;
    int32_t rotation;
  } angles[] = {{90, -64},   {270, -192}, {0, 0},  {360, -256},         {45, -32},           {1, -1},
                {-90, 64},   {-1, 1},     {2, -1}, {179, -127},         {181, -129},         {-181, 129},
                {INT32_MAX, -1527099482}, {INT32_MIN, 1527099483}};
  for (const auto& a : angles) EXPECT_EQ(AngleToRotation(a.degrees), a.rotation) << a.degrees;
  // Every angle of a few turns either way against the rounding of the real quotient.
  for (int32_t degrees = -1080; degrees <= 1080; ++degrees)
    EXPECT_EQ(AngleToRotation(degrees), static_cast<int32_t>(std::nearbyint(-degrees * 256.0 / 360.0))) << degrees;
}
