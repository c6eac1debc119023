/*
 * Turns inputs, actions and screens into readable names and reads such names back, ignoring case
 * and outer blanks. Actions and screens use one table each for both directions. Inputs have only
 * the naming direction written out: reading back generates the name of each candidate input and
 * compares, so a renamed key or button is understood at once under its new name. Keys are tried
 * first, then the other inputs, and an Alt prefix is split off before either search.
 */
#include "settings/input_names.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "settings/text.h"
#include "platform/gamepad.h"

namespace {

// Holds only the irregular names; KeyName works out letters, digits, function keys and keypad 1 to
// 9 from the code.
struct TKeyName {
  uint16_t Code;
  const char* Name;
};

// The keys the message loop delivers that are not a letter, a digit or a function key.
constexpr TKeyName kKeyNames[] = {
    {8, "Backspace"},   {9, "Tab"},          {13, "Enter"},        {16, "Shift"},       {17, "Ctrl"},
    {18, "Alt"},        {19, "Pause"},       {20, "Caps Lock"},    {27, "Escape"},      {32, "Space"},
    {33, "Page Up"},    {34, "Page Down"},   {35, "End"},          {36, "Home"},        {37, "Left"},
    {38, "Up"},         {39, "Right"},       {40, "Down"},         {44, "Print Screen"}, {45, "Insert"},
    {46, "Delete"},     {91, "Left Windows"}, {92, "Right Windows"}, {93, "Menu"},       {96, "Keypad 0"},
    {106, "Keypad *"},  {107, "Keypad +"},   {109, "Keypad -"},    {110, "Keypad ."},   {111, "Keypad /"},
    {144, "Num Lock"},  {145, "Scroll Lock"},
    // Punctuation by name: a comma separates inputs in the settings file, and a semicolon
    // after a space begins a comment there.
    {186, "Semicolon"}, {187, "Equals"},     {188, "Comma"},       {189, "Minus"},      {190, "Period"},
    {191, "Slash"},     {192, "Backquote"},  {219, "Left Bracket"}, {220, "Backslash"}, {221, "Right Bracket"},
    {222, "Quote"},
};

// Indexed by button code, so the order of the names is their meaning: code 0 is "A", code 17
// "Other".
constexpr std::array<const char*, 18> kPadButtonNames = {
    "A",          "B",           "X",       "Y",         "Back",         "Guide",
    "Start",      "Left Stick Press", "Right Stick Press", "Left Shoulder", "Right Shoulder", "D-Pad Up",
    "D-Pad Down", "D-Pad Left",  "D-Pad Right", "Left Trigger", "Right Trigger", "Other"};

constexpr std::array<const char*, 3> kMouseButtonNames = {"Left", "Right", "Middle"};

// An action without a row here is written as "?" and cannot be read back, so a new action needs
// its row.
constexpr std::pair<TActionKind, const char*> kActionNames[] = {
    {TActionKind::Point, "point"},
    {TActionKind::Aim, "aim"},
    {TActionKind::WalkTo, "walk_to"},
    {TActionKind::Fire, "fire"},
    {TActionKind::Select, "select"},
    {TActionKind::SelectEnd, "select_end"},
    {TActionKind::QuickSave, "quick_save"},
    {TActionKind::QuickLoad, "quick_load"},
    {TActionKind::Pause, "pause"},
    {TActionKind::Resume, "resume"},
    {TActionKind::OutlineView, "outline_view"},
    {TActionKind::Mute, "mute"},
    {TActionKind::BackToMenu, "back_to_menu"},
    {TActionKind::MenuPrevious, "menu_previous"},
    {TActionKind::MenuNext, "menu_next"},
    {TActionKind::MenuPress, "menu_press"},
    {TActionKind::FullScreen, "full_screen"},
    {TActionKind::MenuLeft, "menu_left"},
    {TActionKind::MenuRight, "menu_right"},
    {TActionKind::MenuBack, "menu_back"},
    {TActionKind::Options, "options"},
};

constexpr std::pair<TInputContext, const char*> kContextNames[] = {
    {TInputContext::None, "between_screens"},
    {TInputContext::Menu, "menu"},
    {TInputContext::Game, "game"},
    {TInputContext::Pause, "pause"},
    {TInputContext::Options, "options"},
};

bool SameName(std::string_view a, std::string_view b) {
  return Lower(a) == Lower(b);
}

// Lookups in a table of values and their names.
template <typename T, size_t N>
std::string NameIn(const std::pair<T, const char*> (&table)[N], T value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  // No row carries this name, so ValueIn finds nothing for it.
  return "?";
}

template <typename T, size_t N>
std::optional<T> ValueIn(const std::pair<T, const char*> (&table)[N], std::string_view name) {
  // Only the outside is trimmed; blanks within a name must match.
  name = Trimmed(name);
  for (const auto& [v, n] : table)
    if (SameName(n, name)) return v;
  return std::nullopt;
}

std::string KeyName(int32_t code) {
  // For these keys the code is the character itself: 65 gives "A", 48 gives "0".
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
  // 112 gives "F1", 135 gives "F24".
  if (code >= 112 && code <= 135) return "F" + std::to_string(code - 111);
  // 97 gives "Keypad 1", 105 "Keypad 9". Keypad 0, code 96, comes from the table below.
  if (code >= 97 && code <= 105) return "Keypad " + std::to_string(code - 96);
  for (const TKeyName& k : kKeyNames)
    if (k.Code == code) return k.Name;
  // The word "Key" keeps an unnamed code apart from a digit key: code 5 is "Key 5", while "5" is
  // code 53.
  return "Key " + std::to_string(code);
}

std::optional<int32_t> KeyFromName(std::string_view name) {
  // Every key's name, made once: names are looked up for each entry of a settings file.
  static const std::vector<std::pair<std::string, int32_t>> names = [] {
    std::vector<std::pair<std::string, int32_t>> all;
    // Runs over the whole range, so fallback names such as "Key 5" can be read back too. Names are
    // stored in lower case, and the wanted one is lowered once to match.
    for (int32_t code = 1; code < 256; ++code) all.push_back({Lower(KeyName(code)), code});
    return all;
  }();
  const std::string wanted = Lower(name);
  for (const auto& [n, code] : names)
    if (n == wanted) return code;
  return std::nullopt;
}

std::string PadButtonName(int32_t code) {
  // Out-of-range codes get a placeholder. FirstNamed tries valid codes only, so the placeholder
  // never reads back as a button.
  if (code < 0 || code >= static_cast<int32_t>(kPadButtonNames.size())) return "Pad ?";
  return std::string("Pad ") + kPadButtonNames[static_cast<size_t>(code)];
}

std::string MouseButtonName(int32_t code) {
  if (code < 0 || code >= static_cast<int32_t>(kMouseButtonNames.size())) return "Mouse ?";
  return std::string("Mouse ") + kMouseButtonNames[static_cast<size_t>(code)];
}

// Every input the table can hold, for reading names back.
template <typename F>
std::optional<TInput> FirstNamed(std::string_view name, F nameOf) {
  // Compares with the name that nameOf makes, so this search keeps no spelling of its own.
  // Candidates carry no Alt; InputFromName adds it afterwards.
  const auto tryInput = [&](TInput input) -> std::optional<TInput> {
    if (SameName(nameOf(input), name)) return input;
    return std::nullopt;
  };
  for (int32_t code = 0; code < static_cast<int32_t>(kMouseButtonNames.size()); ++code) {
    if (auto i = tryInput({TInputKind::MouseDown, code})) return i;
    if (auto i = tryInput({TInputKind::MouseUp, code})) return i;
  }
  for (int32_t code = 0; code < static_cast<int32_t>(kPadButtonNames.size()); ++code)
    if (auto i = tryInput({TInputKind::PadButton, code})) return i;
  // The kinds without a range of codes, listed one by one. A new kind of input must be added here
  // as well as in InputName, or its name could be written but not read.
  for (TInput i : {TInput{TInputKind::MouseMove, 0}, TInput{TInputKind::AnyKey, 0}, TInput{TInputKind::AnyPadButton, 0},
                   TInput{TInputKind::PadStick, kLeftStick}, TInput{TInputKind::PadStick, kRightStick},
                   TInput{TInputKind::PadRemoved, 0}})
    if (auto found = tryInput(i)) return found;
  return std::nullopt;
}

}  // namespace

std::string InputName(const TInput& input) {
  // Put only before keys and mouse buttons, the same kinds for which InputFromName accepts it.
  const std::string alt = input.Alt ? "Alt+" : "";
  switch (input.Kind) {
    case TInputKind::Key:
      return alt + KeyName(input.Code);
    case TInputKind::AnyKey:
      return "Any Key";
    case TInputKind::MouseDown:
      return alt + MouseButtonName(input.Code);
    case TInputKind::MouseUp:
      return alt + MouseButtonName(input.Code) + " Release";
    case TInputKind::MouseMove:
      return "Mouse Move";
    case TInputKind::PadButton:
      return PadButtonName(input.Code);
    case TInputKind::AnyPadButton:
      return "Any Pad Button";
    case TInputKind::PadStick:
      return input.Code == kLeftStick ? "Pad Left Stick" : "Pad Right Stick";
    case TInputKind::PadRemoved:
      return "Pad Unplugged";
  }
  return "?";
}

std::optional<TInput> InputFromName(std::string_view name) {
  name = Trimmed(name);
  bool alt = false;
  // Something must follow the prefix. "Alt" alone is too short and stays the name of the key
  // itself, while "Alt+F4" leaves "F4", code 115, with the flag set.
  if (name.size() > 4 && SameName(name.substr(0, 4), "alt+")) {
    alt = true;
    name = Trimmed(name.substr(4));
  }
  std::optional<TInput> input;
  // Key names are bare and the others begin with "Mouse", "Pad" or "Any", so the two searches
  // cannot both match: "Left" is the arrow key, "Mouse Left" the button.
  if (const auto key = KeyFromName(name))
    input = TInput{TInputKind::Key, *key};
  else
    input = FirstNamed(name, [](const TInput& i) { return InputName(i); });
  if (!input) return std::nullopt;
  if (alt) {
    // Only keys and mouse buttons are held with Alt.
    if (input->Kind != TInputKind::Key && input->Kind != TInputKind::MouseDown && input->Kind != TInputKind::MouseUp)
      return std::nullopt;
    input->Alt = true;
  }
  return input;
}

std::string ActionName(TActionKind action) {
  return NameIn(kActionNames, action);
}

// An unknown name gives no value, which leaves the caller to decide what becomes of the entry.
std::optional<TActionKind> ActionFromName(std::string_view name) {
  return ValueIn(kActionNames, name);
}

std::string ContextName(TInputContext context) {
  return NameIn(kContextNames, context);
}

std::optional<TInputContext> ContextFromName(std::string_view name) {
  return ValueIn(kContextNames, name);
}
