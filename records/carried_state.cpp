/*
 * Copies a fixed set of click, player, pointer, view and enemy fire values between a world and a
 * flat record, and encodes that record as bytes. CarriedState and ApplyCarriedState mirror each
 * other field by field, so a value added to one belongs in the other too. The order of writes in
 * WriteCarriedState is the format, and a decoder has to read in the same order.
 * CarriedStateProblem stands apart: neither applying nor writing calls it.
 */
#include "records/carried_state.h"

#include <cmath>

#include "game/world.h"
#include "platform/bit_cast.h"

namespace {

// Beyond any map the game makes (its side is at most 6 tiles of 384) and any click on it.
constexpr int64_t kFarthest = 1 << 20;

bool Near(int64_t v) {
  return v >= -kFarthest && v <= kFarthest;
}

bool Angle(int32_t degrees) {
  return degrees >= 0 && degrees < 360;
}

}  // namespace

TCarriedState CarriedState(const TWorld& w) {
  TCarriedState c;
  c.ClickRefused = w.ClickRefused;
  c.ClickX = w.ClickX;
  c.ClickY = w.ClickY;
  c.ClickTick = w.ClickTick;
  c.PlayerSpeed = w.Player.Speed;
  c.PlayerAnimInterval = w.Player.AnimInterval;
  c.PlayerWalkAngle = w.Player.WalkAngle;
  c.PlayerAimAngle = w.PlayerAimAngle;
  c.MouseX = w.MouseX;
  c.MouseY = w.MouseY;
  c.ViewRect = w.ViewRect;
  // Enemies are matched by slot index, so the record needs an entry for every item in the world's
  // list.
  for (size_t i = 0; i < w.Enemies.Items.size(); ++i) {
    c.FireTick[i] = w.Enemies.Items[i].FireTick;
    c.HasFired[i] = w.Enemies.Items[i].HasFired;
  }
  return c;
}

void ApplyCarriedState(TWorld& w, const TCarriedState& c) {
  w.ClickRefused = c.ClickRefused;
  w.ClickX = c.ClickX;
  w.ClickY = c.ClickY;
  w.ClickTick = c.ClickTick;
  w.Player.Speed = c.PlayerSpeed;
  w.Player.AnimInterval = c.PlayerAnimInterval;
  w.Player.WalkAngle = c.PlayerWalkAngle;
  w.PlayerAimAngle = c.PlayerAimAngle;
  w.MouseX = c.MouseX;
  w.MouseY = c.MouseY;
  w.ViewRect = c.ViewRect;
  for (size_t i = 0; i < w.Enemies.Items.size(); ++i) {
    w.Enemies.Items[i].FireTick = c.FireTick[i];
    w.Enemies.Items[i].HasFired = c.HasFired[i];
  }
}

void WriteCarriedState(TRecordBytes& out, const TCarriedState& c) {
  out.U8(c.ClickRefused ? 1 : 0);
  out.SignedVarint(c.ClickX);
  out.SignedVarint(c.ClickY);
  out.U32(c.ClickTick);
  // The speed goes out as its bit pattern, so no rounding can change it.
  out.U64(BitCast<uint64_t>(c.PlayerSpeed));
  for (int32_t v : {c.PlayerAnimInterval, c.PlayerWalkAngle, c.PlayerAimAngle, c.MouseX, c.MouseY,
                    c.ViewRect.Left, c.ViewRect.Top, c.ViewRect.Right, c.ViewRect.Bottom})
    out.SignedVarint(v);
  // Slots that never fired, at the end, are left out.
  size_t fired = c.HasFired.size();
  while (fired > 0 && !c.HasFired[fired - 1] && c.FireTick[fired - 1] == 0) --fired;
  // If only slots 0 and 2 have fired, the count is 3: slot 1 is written as zeros to keep the later
  // index right.
  out.Varint(fired);
  for (size_t i = 0; i < fired; ++i) {
    out.U32(c.FireTick[i]);
    out.U8(c.HasFired[i] ? 1 : 0);
  }
}

std::string CarriedStateProblem(const TCarriedState& c) {
  if (!Near(c.ClickX) || !Near(c.ClickY)) return "the last click lies beyond any map";
  // The finite test is needed because a NaN would pass both range comparisons.
  if (!std::isfinite(c.PlayerSpeed) || c.PlayerSpeed < 0 || c.PlayerSpeed > 64)
    return "the player's speed is not one the game gives";
  if (c.PlayerAnimInterval < 0 || c.PlayerAnimInterval > 1000)
    return "the player's animation interval is not one the game gives";
  if (!Angle(c.PlayerWalkAngle) || !Angle(c.PlayerAimAngle)) return "the player's angles lie outside a turn";
  if (!Near(c.MouseX) || !Near(c.MouseY)) return "the pointer lies beyond any screen";
  if (!Near(c.ViewRect.Left) || !Near(c.ViewRect.Top) || !Near(c.ViewRect.Right) || !Near(c.ViewRect.Bottom))
    return "the view lies beyond any map";
  return "";
}
