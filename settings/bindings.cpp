/*
 * Answers which action an input means on a screen, from a flat list of bindings. A lookup goes
 * from the specific to the general: up to three passes over the list, each for a broader form of
 * the input, and the first hit ends it. The passes share one exact matcher, so the rules about Alt
 * and the wildcards live in the lookup alone. The default table leans on this order: a screen can
 * bind a few keys and let a wildcard row take the rest.
 */
#include "settings/bindings.h"

#include <algorithm>

#include "platform/gamepad.h"
#include "platform/types.h"

namespace {

TInput Key(uint16_t code) {
  return TInput{TInputKind::Key, code};
}
TInput Pad(TPadButton button) {
  return TInput{TInputKind::PadButton, static_cast<int32_t>(button)};
}

// The wildcard that stands for the input when nothing names it.
std::optional<TInput> Wildcard(TInput input) {
  // Mouse input, sticks and an unplugged pad have no wildcard, so on the pause screen moving the
  // mouse points and does not resume.
  switch (input.Kind) {
    case TInputKind::Key:
      return TInput{TInputKind::AnyKey, 0};
    case TInputKind::PadButton:
      return TInput{TInputKind::AnyPadButton, 0};
    default:
      return std::nullopt;
  }
}

// The first match wins: if two rows share a screen and an input, the later one is never reached.
// The Alt flag is part of the input here, so Alt+Enter does not match a row for plain Enter.
std::optional<TActionKind> Exact(const TBindings& table, TInputContext context, TInput input) {
  for (const TBinding& b : table.Items)
    if (b.Context == context && b.Input == input) return b.Action;
  return std::nullopt;
}

}  // namespace

std::optional<TActionKind> TBindings::Find(TInputContext context, TInput input) const {
  if (const auto action = Exact(*this, context, input)) return action;
  // In the game Alt+M has no row of its own, so the second pass looks for M and finds Mute. The
  // input is a copy, so clearing its flag does not reach the caller.
  if (input.Alt) {
    input.Alt = false;
    if (const auto action = Exact(*this, context, input)) return action;
  }
  // M on the pause screen ends here: no row names it, so it becomes "any key" and resumes. A
  // screen without a wildcard row yields no action.
  if (const auto wildcard = Wildcard(input)) return Exact(*this, context, *wildcard);
  return std::nullopt;
}

bool operator==(const TBindings& a, const TBindings& b) {
  if (a.Items.size() != b.Items.size()) return false;
  const auto count = [](const std::vector<TBinding>& items, const TBinding& x) {
    return std::count(items.begin(), items.end(), x);
  };
  // With equal sizes, equal counts for each of a's rows leave no room for a row that only b has.
  // Counting also tells repeats apart: {x, x, y} against {x, y, y} fails at x, 2 to 1.
  return std::all_of(a.Items.begin(), a.Items.end(),
                     [&](const TBinding& x) { return count(a.Items, x) == count(b.Items, x); });
}

// No two rows here share both screen and input, so their order has no effect on lookups. Several
// inputs may share an action, as the right mouse button, trigger and shoulder do for Fire.
TBindings DefaultBindings() {
  using enum TActionKind;
  constexpr TInputContext game = TInputContext::Game;
  constexpr TInputContext menu = TInputContext::Menu;
  constexpr TInputContext pause = TInputContext::Pause;
  constexpr TInputContext options = TInputContext::Options;
  // Needs its own row on each screen: without one, Alt+Enter would fall back to plain Enter and
  // press a button in the menu, or to "any key" and end the pause.
  constexpr TInput altEnter{TInputKind::Key, VK_RETURN, true};
  return TBindings{{
      // Alt+Enter on every screen, and while none runs (the tick that quits or makes a map)
      {TInputContext::None, altEnter, FullScreen},
      {menu, altEnter, FullScreen},
      {game, altEnter, FullScreen},
      {pause, altEnter, FullScreen},
      {options, altEnter, FullScreen},
      // The game
      {game, {TInputKind::MouseMove, 0}, Aim},
      {game, {TInputKind::MouseDown, mbLeft}, WalkTo},
      {game, {TInputKind::MouseDown, mbRight}, Fire},
      {game, Key(VK_F2), QuickSave},
      {game, Key(VK_F3), QuickLoad},
      {game, Key(VK_P), Pause},
      {game, Key(VK_R), OutlineView},
      {game, Key(VK_M), Mute},
      {game, Key(VK_ESCAPE), BackToMenu},
      {game, {TInputKind::PadStick, kLeftStick}, WalkTo},
      {game, {TInputKind::PadStick, kRightStick}, Aim},
      {game, Pad(TPadButton::RightTrigger), Fire},
      {game, Pad(TPadButton::RightShoulder), Fire},
      {game, Pad(TPadButton::Start), Pause},
      {game, Pad(TPadButton::Back), BackToMenu},
      // A controller that comes out in the middle of a fight must not leave the player in it.
      {game, {TInputKind::PadRemoved, 0}, Pause},
      // The main menu
      {menu, {TInputKind::MouseMove, 0}, Point},
      {menu, {TInputKind::MouseDown, mbLeft}, Select},
      {menu, {TInputKind::MouseUp, mbLeft}, SelectEnd},
      {menu, Key(VK_M), Mute},
      {menu, Key(VK_UP), MenuPrevious},
      {menu, Key(VK_DOWN), MenuNext},
      {menu, Key(VK_RETURN), MenuPress},
      {menu, Key(VK_SPACE), MenuPress},
      {menu, Pad(TPadButton::DPadUp), MenuPrevious},
      {menu, Pad(TPadButton::DPadDown), MenuNext},
      {menu, Pad(TPadButton::A), MenuPress},
      {menu, {TInputKind::PadStick, kLeftStick}, MenuNext},
      // The pause: any other key or button continues, M included; its one button opens the options
      {pause, {TInputKind::AnyKey, 0}, Resume},
      {pause, {TInputKind::AnyPadButton, 0}, Resume},
      {pause, Key(VK_O), Options},
      {pause, Pad(TPadButton::Y), Options},
      {pause, {TInputKind::MouseMove, 0}, Point},
      {pause, {TInputKind::MouseDown, mbLeft}, Select},
      {pause, {TInputKind::MouseUp, mbLeft}, SelectEnd},
      // The options screen: its own controls are fixed, so that no binding can lock the player out
      {options, {TInputKind::MouseMove, 0}, Point},
      {options, {TInputKind::MouseDown, mbLeft}, Select},
      {options, {TInputKind::MouseUp, mbLeft}, SelectEnd},
      {options, Key(VK_M), Mute},
      {options, Key(VK_UP), MenuPrevious},
      {options, Key(VK_DOWN), MenuNext},
      {options, Key(VK_LEFT), MenuLeft},
      {options, Key(VK_RIGHT), MenuRight},
      {options, Key(VK_RETURN), MenuPress},
      {options, Key(VK_SPACE), MenuPress},
      {options, Key(VK_ESCAPE), MenuBack},
      {options, Pad(TPadButton::DPadUp), MenuPrevious},
      {options, Pad(TPadButton::DPadDown), MenuNext},
      {options, Pad(TPadButton::DPadLeft), MenuLeft},
      {options, Pad(TPadButton::DPadRight), MenuRight},
      {options, Pad(TPadButton::A), MenuPress},
      {options, Pad(TPadButton::B), MenuBack},
      {options, {TInputKind::PadStick, kLeftStick}, MenuNext},
  }};
}
