// Rebinding, as the options screen offers it: each screen's actions that a press can mean, in
// two columns (keyboard and mouse; gamepad), and a new input for one column of one action. An
// input another action of the same screen had is swapped: that action takes the old input.
#pragma once

#include <string>
#include <vector>

#include "settings/bindings.h"

enum class TBindingColumn : uint8_t { KeyboardMouse, Gamepad };

struct TRebindable {
  TInputContext Context = TInputContext::None;
  TActionKind Action = TActionKind::Point;
  friend bool operator==(const TRebindable&, const TRebindable&) = default;
};

// The actions the player may rebind: the game's, the main menu's and the pause's, each screen's
// in the default table's order. Pointing
// (the cursor, a stick's walk and aim, the menu's clicks) is the mouse's and the sticks' own,
// and the options screen's controls are fixed so that no binding can lock the player out.
std::vector<TRebindable> RebindableActions();

// The column an input shows in; false for inputs shown in neither (moves, sticks, releases).
bool InColumn(const TInput& input, TBindingColumn column);
// Whether the column of the action can be given a new input at all (the walk's gamepad side is
// the left stick).
bool ColumnRebindable(TActionKind action, TBindingColumn column);
// Whether the input can mean the action in the column: a key, "any key" or a mouse button (a
// mouse button only, for an action that needs a point); a gamepad button or "any button".
bool Fits(TActionKind action, TBindingColumn column, const TInput& input);
// Whether `input` may become the action's binding in the column: a key or a mouse button for
// the keyboard and mouse (a mouse button only, for an action that needs a point), a gamepad
// button for the gamepad. Escape is never taken: it cancels the wait.
bool Accepts(TActionKind action, TBindingColumn column, const TInput& input);

// The action's inputs in the column, in table order.
std::vector<TInput> ColumnInputs(const TBindings& table, TRebindable control, TBindingColumn column);

// Makes `input` the action's only input in the column. The action that had the input on the
// same screen takes what the column held before (nothing, if it held nothing). Returns the line
// the screen shows: what moved where.
std::string Rebind(TBindings& table, TRebindable control, TBindingColumn column, const TInput& input);

// What the options screen calls the action: "Quick save", "Fire".
std::string ActionLabel(TActionKind action);
// The inputs for the screen: "F2, Mouse Right"; "none" for an empty list.
std::string InputsLabel(const std::vector<TInput>& inputs);
