/*
 * Changes a binding table one action and one column at a time, and words the outcome for the
 * options screen. Rebind alters the caller's table in place and nothing is remembered between
 * calls. It does not test the new input itself, so Accepts has to be asked first. Fits is the
 * wider test: Rebind uses it for inputs that pass from one action to another, while Accepts
 * narrows it for a fresh press.
 */
#include "settings/rebinding.h"

#include <algorithm>
#include <utility>

#include "settings/input_names.h"
#include "platform/types.h"

namespace {

bool Pointing(TActionKind action) {
  return action == TActionKind::Point || action == TActionKind::Aim || action == TActionKind::Select ||
         action == TActionKind::SelectEnd;
}

// Actions whose press lands at the cursor's point: only a mouse button has one.
bool NeedsPoint(TActionKind action) {
  return action == TActionKind::WalkTo;
}

bool Contains(const std::vector<TRebindable>& list, TRebindable c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

// Inputs that InColumn places in neither column, such as a stick, stay in the table, and so does
// everything the action has in its other column.
void RemoveColumn(TBindings& table, TRebindable c, TBindingColumn column) {
  std::erase_if(table.Items, [&](const TBinding& b) {
    return b.Context == c.Context && b.Action == c.Action && InColumn(b.Input, column);
  });
}

void Add(TBindings& table, TRebindable c, const std::vector<TInput>& inputs) {
  for (const TInput& input : inputs) table.Items.push_back(TBinding{c.Context, input, c.Action});
}

}  // namespace

std::vector<TRebindable> RebindableActions() {
  std::vector<TRebindable> list;
  for (const TInputContext context : {TInputContext::Game, TInputContext::Menu, TInputContext::Pause})
    for (const TBinding& b : DefaultBindings().Items) {
      if (b.Context != context || Pointing(b.Action)) continue;
      const TRebindable c{b.Context, b.Action};
      // An action with several default inputs has a table entry for each, but the list holds it
      // once, at the place of its first entry.
      if (!Contains(list, c)) list.push_back(c);
    }
  return list;
}

bool InColumn(const TInput& input, TBindingColumn column) {
  switch (input.Kind) {
    case TInputKind::Key:
    case TInputKind::AnyKey:
    case TInputKind::MouseDown:
      return column == TBindingColumn::KeyboardMouse;
    case TInputKind::PadButton:
    case TInputKind::AnyPadButton:
      return column == TBindingColumn::Gamepad;
    default:
      return false;
  }
}

bool ColumnRebindable(TActionKind action, TBindingColumn column) {
  return !(NeedsPoint(action) && column == TBindingColumn::Gamepad);
}

// WalkTo shows the cases: a mouse button fits its keyboard and mouse column, a key does not, and
// nothing fits its gamepad column.
bool Fits(TActionKind action, TBindingColumn column, const TInput& input) {
  if (!ColumnRebindable(action, column)) return false;
  if (column == TBindingColumn::Gamepad)
    return input.Kind == TInputKind::PadButton || input.Kind == TInputKind::AnyPadButton;
  if (input.Kind == TInputKind::MouseDown) return true;
  return (input.Kind == TInputKind::Key || input.Kind == TInputKind::AnyKey) && !NeedsPoint(action);
}

bool Accepts(TActionKind action, TBindingColumn column, const TInput& input) {
  // The wildcards pass Fits because a swap may hand on an "any key" the table already holds, but a
  // single press can only stand for itself.
  const bool wildcard = input.Kind == TInputKind::AnyKey || input.Kind == TInputKind::AnyPadButton;
  const bool escape = input.Kind == TInputKind::Key && input.Code == VK_ESCAPE;
  return Fits(action, column, input) && !wildcard && !escape;
}

std::vector<TInput> ColumnInputs(const TBindings& table, TRebindable c, TBindingColumn column) {
  std::vector<TInput> inputs;
  for (const TBinding& b : table.Items)
    if (b.Context == c.Context && b.Action == c.Action && InColumn(b.Input, column)) inputs.push_back(b.Input);
  return inputs;
}

std::string Rebind(TBindings& table, TRebindable c, TBindingColumn column, const TInput& input) {
  // The search is by screen, not by action, so it finds the entry whether this action or another
  // one has the input. The same input on another screen is no conflict.
  const auto holder = std::find_if(table.Items.begin(), table.Items.end(),
                                   [&](const TBinding& b) { return b.Context == c.Context && b.Input == input; });
  const std::string name = InputName(input);
  // Only when the input is already alone in the column is there nothing to do. With "F2, F3" in
  // the column, pressing F2 goes on and leaves F2 by itself.
  if (holder != table.Items.end() && holder->Action == c.Action && ColumnInputs(table, c, column).size() == 1)
    return ActionLabel(c.Action) + " stays on " + name;

  // Taken before the table changes, because the swap below hands these inputs on. Say Fire has
  // Mouse Left and Quick save has F2: giving Fire F2 leaves Quick save with Mouse Left.
  const std::vector<TInput> before = ColumnInputs(table, c, column);
  std::string line = ActionLabel(c.Action) + ": " + name;
  if (holder != table.Items.end() && holder->Action != c.Action) {
    // The action is copied out first, since erasing the entry makes the iterator invalid.
    const TRebindable other{c.Context, holder->Action};
    table.Items.erase(holder);
    // The other action takes the old inputs only where it could have been given them itself.
    std::vector<TInput> handed;
    std::copy_if(before.begin(), before.end(), std::back_inserter(handed),
                 [&](const TInput& i) { return Fits(other.Action, column, i); });
    Add(table, other, handed);
    line += "; " + name + " was on " + ActionLabel(other.Action) + ", which now has " + InputsLabel(handed);
  }
  // This matches on the action as well, so the inputs just handed to the other action survive it.
  RemoveColumn(table, c, column);
  Add(table, c, {input});
  return line;
}

std::string ActionLabel(TActionKind action) {
  using enum TActionKind;
  static constexpr std::pair<TActionKind, const char*> kLabels[] = {
      {Point, "Point"},
      {Aim, "Aim"},
      {WalkTo, "Walk"},
      {Fire, "Fire"},
      {Select, "Select"},
      {SelectEnd, "Select end"},
      {QuickSave, "Quick save"},
      {QuickLoad, "Quick load"},
      {Pause, "Pause"},
      {Resume, "Resume"},
      {OutlineView, "Outline view"},
      {Mute, "Mute"},
      {BackToMenu, "Back to the menu"},
      {MenuPrevious, "Previous button"},
      {MenuNext, "Next button"},
      {MenuPress, "Press the button"},
      {FullScreen, "Full screen"},
      {MenuLeft, "Previous value"},
      {MenuRight, "Next value"},
      {MenuBack, "Back"},
      {Options, "Options"},
  };
  // An action without a row in the table shows as "?", so a new action kind needs a label here.
  for (const auto& [kind, label] : kLabels)
    if (kind == action) return label;
  return "?";
}

std::string InputsLabel(const std::vector<TInput>& inputs) {
  if (inputs.empty()) return "none";
  std::string text;
  for (const TInput& input : inputs) text += (text.empty() ? "" : ", ") + InputName(input);
  return text;
}
