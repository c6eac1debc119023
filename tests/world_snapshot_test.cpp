// The world comparison the other tests lean on: it must never call two different worlds equal.
#include "tests/world_snapshot.h"

#include <gtest/gtest.h>

#include <span>

namespace {

TEST(WorldDifferences, NamesTheMembersThatDifferAndNothingForEqualWorlds) {
  TWorld a;
  FillWorldWithMarkers(a);
  TWorld b = a;
  EXPECT_TRUE(WorldDifferences(a, b).empty());
  b.MouseX += 1;
  b.Enemies.Items[kMaxEnemies - 1].FireTick += 1;  // a slot past the count still counts
  EXPECT_EQ(WorldDifferences(a, b), (std::vector<std::string>{"Enemies", "MouseX"}));
}

TEST(WorldDifferences, WorldsThatDifferOutsideTheListedMembersAreNotEqual) {
  TWorld a;
  FillWorldWithMarkers(a);
  TWorld b = a;
  b.MouseY += 1;
  // The list without its last member, MouseY: as if a member had been added to the world and
  // not to the list.
  const std::span<const TWorldField> withoutMouseY(kWorldFields, std::size(kWorldFields) - 1);
  ASSERT_STREQ(kWorldFields[std::size(kWorldFields) - 1].Name, "MouseY");
  EXPECT_EQ(WorldDifferences(a, b, withoutMouseY), (std::vector<std::string>{"differs elsewhere"}));
}

}  // namespace
