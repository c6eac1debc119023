/*
 * Turns the text of the settings file into settings and back, and loads and saves it on disk. One
 * table of fields drives both directions for the plain settings, while the [controls] section is
 * worked out from the default bindings. Reading starts from the defaults and takes entries one by
 * one; what cannot be used becomes a problem line rather than a failure, and unknown entries are
 * kept so that the next save writes them again. Binding clashes are settled only once the whole
 * text has been read.
 */
#include "settings/settings_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <functional>
#include <optional>
#include <set>

#include "settings/input_names.h"
#include "settings/text.h"
#include "platform/files.h"
#include "platform/ini_reader.h"

namespace {

// The whole text has to be the number: "80%" stops at the percent sign and is refused, and so is a
// number too large for an int.
std::optional<int> WholeNumber(std::string_view s) {
  s = Trimmed(s);
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}

// One plain setting: where it is written, what the comment above it says, and how its value is
// written and read (Read returns why a value cannot be used, or nothing).
struct TField {
  // Section and Name are compared with lower-cased text from the file, so they must be written in
  // lower case here.
  const char* Section;
  const char* Name;
  const char* Comment;
  // Write must give text that Read accepts: besides saving, OnEntry puts a default back by reading
  // what Write makes of fresh settings.
  std::function<std::string(const TSettings&)> Write;
  std::function<std::optional<std::string>(TSettings&, std::string_view)> Read;
};

TField Steps(const char* section, const char* name, const char* comment, int TSettings::*member, int low, int high,
             int step) {
  return TField{section, name, comment, [=](const TSettings& s) { return std::to_string(s.*member); },
                [=](TSettings& s, std::string_view text) -> std::optional<std::string> {
                  const auto n = WholeNumber(text);
                  // Steps are counted from the low end, not from zero. For 120 to 400 in steps of
                  // 20, 130 leaves 10 and is refused, while 140 leaves 0 and is taken. The test
                  // for a missing number comes first because the others read its value.
                  if (!n || *n < low || *n > high || (*n - low) % step != 0)
                    return "not one of " + std::to_string(low) + " to " + std::to_string(high) + " in steps of " +
                           std::to_string(step);
                  s.*member = *n;
                  return std::nullopt;
                }};
}

// Several spellings are read but only "yes" and "no" are written, so an "on" in the file turns
// into "yes" at the next save that rewrites it.
TField YesNo(const char* section, const char* name, const char* comment, bool TSettings::*member) {
  return TField{section, name, comment, [=](const TSettings& s) { return std::string(s.*member ? "yes" : "no"); },
                [=](TSettings& s, std::string_view text) -> std::optional<std::string> {
                  const std::string v = Lower(Trimmed(text));
                  if (v == "yes" || v == "true" || v == "on" || v == "1")
                    s.*member = true;
                  else if (v == "no" || v == "false" || v == "off" || v == "0")
                    s.*member = false;
                  else
                    return std::string("not yes or no");
                  return std::nullopt;
                }};
}

// A name's place in the array is the enumerator's value, in both directions. The array must
// therefore follow the enum's order, cover all its values and be in lower case, as the text is
// lowered before it is compared.
template <typename E, size_t N>
TField Choice(const char* section, const char* name, const char* comment, E TSettings::*member,
              const std::array<const char*, N>& names) {
  return TField{section, name, comment,
                [=](const TSettings& s) { return std::string(names[static_cast<size_t>(s.*member)]); },
                [=](TSettings& s, std::string_view text) -> std::optional<std::string> {
                  const std::string v = Lower(Trimmed(text));
                  for (size_t i = 0; i < N; ++i)
                    if (v == names[i]) {
                      s.*member = static_cast<E>(i);
                      return std::nullopt;
                    }
                  std::string all;
                  // Joins the names as a sentence would: three of them give "smooth, sharp or
                  // fill".
                  for (size_t i = 0; i < N; ++i) all += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i]);
                  return "not " + all;
                }};
}

TField FrameCap() {
  return TField{"display", "frame_cap", "Frames a second at most: none, 60, 120 or 144.",
                [](const TSettings& s) { return s.FrameCap == 0 ? std::string("none") : std::to_string(s.FrameCap); },
                [](TSettings& s, std::string_view text) -> std::optional<std::string> {
                  const std::string v = Lower(Trimmed(text));
                  // "none" and "0" both mean no cap, since 0 is itself in kFrameCaps; it is
                  // written back as "none".
                  const std::optional<int> n = v == "none" ? std::optional<int>(0) : WholeNumber(v);
                  if (!n || std::find(std::begin(kFrameCaps), std::end(kFrameCaps), *n) == std::end(kFrameCaps))
                    return std::string("not none, 60, 120 or 144");
                  s.FrameCap = *n;
                  return std::nullopt;
                }};
}

// Every setting's entry, made once and never changed: read and written with each file.
const std::vector<TField>& Fields() {
  // The order here is the order in the file. SettingsText starts a new heading whenever the
  // section differs from the entry before, so the fields of one section must stay next to each
  // other.
  static const std::vector<TField> fields = {
      Steps("sound", "master", "Every sound, in percent: 0 to 100 in steps of 10.", &TSettings::MasterVolume, 0, 100,
            kVolumeStep),
      Steps("sound", "effects", "Shots, hits and the menu's buttons, in percent.", &TSettings::EffectsVolume, 0, 100,
            kVolumeStep),
      Steps("sound", "ambience", "The outdoors, in percent.", &TSettings::AmbienceVolume, 0, 100, kVolumeStep),
      YesNo("display", "full_screen", "yes: the whole screen; no: a window.", &TSettings::FullScreen),
      YesNo("display", "vsync", "Wait for the screen's refresh before showing a frame: yes or no.", &TSettings::VSync),
      FrameCap(),
      Choice("display", "scaling",
             "How the picture fills the screen: smooth (as large as fits), sharp (whole-number multiples, with bars)\n"
             "or fill (the whole screen, keeping its shape: the edges that do not fit are cut off).",
             &TSettings::Scaling, std::array<const char*, 3>{"smooth", "sharp", "fill"}),
      YesNo("display", "show_fps", "The frame counter in the corner: yes or no.", &TSettings::ShowFps),
      Choice("game", "difficulty",
             "What the next NEW GAME is made with: easy, normal or hard. A saved game plays as it was saved.",
             &TSettings::Difficulty, std::array<const char*, 3>{"easy", "normal", "hard"}),
      YesNo("accessibility", "reduced_flashing", "The menu's pulse held still and no flashing colours: yes or no.",
            &TSettings::ReducedFlashing),
      YesNo("accessibility", "hold_to_fire", "Holding the fire button keeps firing at a steady rate: yes or no.",
            &TSettings::HoldToFire),
      YesNo("accessibility", "minimap_shapes", "The minimap's dots told apart by shape as well as colour: yes or no.",
            &TSettings::MinimapShapes),
      YesNo("accessibility", "pause_on_focus_loss", "Pause the game when its window loses the focus: yes or no.",
            &TSettings::PauseOnFocusLoss),
      Steps("gamepad", "dead_zone", "How far a stick may lean and still count as at rest, in percent: 5 to 40 in steps of 5.",
            &TSettings::StickDeadZone, kDeadZoneMin, kDeadZoneMax,
            kDeadZoneStep),
      Steps("gamepad", "aim_distance", "How far the aim reaches at a full push, in pixels: 120 to 400 in steps of 20.",
            &TSettings::AimDistance, kAimDistanceMin, kAimDistanceMax,
            kAimDistanceStep),
      YesNo("gamepad", "rumble", "A short rumble when the player is hit, where the controller has one: yes or no.",
            &TSettings::Rumble),
      Steps("gamepad", "rumble_strength", "The rumble's strength in percent: 10 to 100 in steps of 10.",
            &TSettings::RumbleStrength, kRumbleStrengthMin, kRumbleStrengthMax,
            kRumbleStrengthStep),
  };
  return fields;
}

constexpr const char* kControls = "controls";

// The default bindings, made once and never changed: each entry of a file is looked up in them,
// and an unusable one falls back on them.
const TBindings& Defaults() {
  static const TBindings defaults = DefaultBindings();
  return defaults;
}

std::string EntryName(std::string_view section, std::string_view name) {
  return "[" + std::string(section) + "] " + std::string(name);
}

// The screen and action a [controls] entry names ("game.fire").
struct TControl {
  TInputContext Context;
  TActionKind Action;
  // Orders by screen, then by action. There is no equality operator, so the code below takes two
  // controls as the same when neither is less than the other.
  bool operator<(const TControl& o) const {
    return std::pair(Context, Action) < std::pair(o.Context, o.Action);
  }
};

// Only what a screen takes by default can be given other inputs, and the options screen's own
// controls are fixed, so that no file can lock the player out of changing the others.
std::optional<TControl> Listed(TControl c) {
  if (c.Context == TInputContext::Options) return std::nullopt;
  for (const TBinding& b : Defaults().Items)
    if (b.Context == c.Context && b.Action == c.Action) return c;
  return std::nullopt;
}

std::optional<TControl> ControlFromName(std::string_view name) {
  // The first dot divides screen from action. A name without a dot, or with either half unknown,
  // gives nothing, and ReadControl then keeps the entry as a foreign one.
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto context = ContextFromName(name.substr(0, dot));
  const auto action = ActionFromName(name.substr(dot + 1));
  if (!context || !action) return std::nullopt;
  return Listed(TControl{*context, *action});
}

std::string ControlName(TControl c) {
  return ContextName(c.Context) + "." + ActionName(c.Action);
}

// Pointing actions take a pointer or a stick; the others a press.
bool Suits(TActionKind action, const TInput& input) {
  const bool pointing = action == TActionKind::Point || action == TActionKind::Aim;
  switch (input.Kind) {
    case TInputKind::MouseMove:
      return pointing;
    case TInputKind::PadStick:
      // Besides the pointing actions, only walking and MenuNext can come from a stick; for the
      // rest a stick in the file is an unusable value.
      return pointing || action == TActionKind::WalkTo || action == TActionKind::MenuNext;
    default:
      return !pointing;
  }
}

std::vector<TInput> InputsOf(const TBindings& table, TControl c) {
  std::vector<TInput> inputs;
  for (const TBinding& b : table.Items)
    if (b.Context == c.Context && b.Action == c.Action) inputs.push_back(b.Input);
  return inputs;
}

// The new inputs go to the end of the table, not to the old ones' place. SettleClashes relies on
// that: an action the file sets stands behind those still on their defaults. An empty list leaves
// the action with no input at all.
void SetInputs(TBindings& table, TControl c, const std::vector<TInput>& inputs) {
  std::erase_if(table.Items, [&](const TBinding& b) { return b.Context == c.Context && b.Action == c.Action; });
  for (const TInput& input : inputs) table.Items.push_back(TBinding{c.Context, input, c.Action});
}

// The inputs an entry lists, or why it cannot be used.
std::optional<std::string> ParseInputs(TControl c, std::string_view text, std::vector<TInput>& out) {
  // On failure the list may hold the inputs read so far, so the caller must not use it then.
  out.clear();
  text = Trimmed(text);
  // "none" succeeds with an empty list, and so does an empty value, for which the loop never runs.
  if (Lower(text) == "none") return std::nullopt;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view part = Trimmed(text.substr(0, comma));
    const auto input = InputFromName(part);
    if (!input) return "\"" + std::string(part) + "\" is no key, button or control";
    if (!Suits(c.Action, *input)) return "\"" + std::string(part) + "\" cannot give " + ActionName(c.Action);
    // A repeated input is dropped here because Clashes compares only screen and input: "F2, F2"
    // would otherwise count as the action clashing with itself.
    if (std::find(out.begin(), out.end(), *input) == out.end()) out.push_back(*input);
    // A comma at the very end leaves nothing to read, so "F2," means the same as "F2".
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return std::nullopt;
}

// The bindings that give their input an action another binding before them already gives on
// that screen, each with that action.
std::vector<std::pair<TBinding, TActionKind>> Clashes(const TBindings& table) {
  // Holds copies of the bindings rather than iterators, since SettleClashes changes the table
  // while it goes through the list.
  std::vector<std::pair<TBinding, TActionKind>> clashes;
  for (auto b = table.Items.begin(); b != table.Items.end(); ++b) {
    // The search ends just before the entry itself, so of several entries sharing an input on a
    // screen the first is never listed and each later one is, paired with the first one's action.
    const auto first = std::find_if(table.Items.begin(), b, [&](const TBinding& k) {
      return k.Context == b->Context && k.Input == b->Input;
    });
    if (first != b) clashes.push_back({*b, first->Action});
  }
  return clashes;
}

// One input meaning two actions on one screen. The file's entries come after the defaults in
// the table, so an entry that takes an input another action keeps is the later one: it cannot be
// used and its action keeps its defaults. What clashes even so gives way to what came first.
void SettleClashes(TBindings& table, std::vector<std::string>& problems) {
  std::vector<TControl> settled;
  for (const auto& [b, other] : Clashes(table)) {
    const TControl c{b.Context, b.Action};
    // An action can clash on several inputs, but one reset deals with them all, so only its first
    // clash is reported.
    if (std::any_of(settled.begin(), settled.end(), [&](TControl s) { return !(s < c) && !(c < s); })) continue;
    settled.push_back(c);
    problems.push_back("settings.ini: " + EntryName(kControls, ControlName(c)) + ": \"" + InputName(b.Input) +
                       "\" already gives " + ActionName(other) + "; the default is used");
    SetInputs(table, c, InputsOf(Defaults(), c));
  }
  // A restored default can clash in its turn. Say quick_save is F2 by default, the file asks for
  // an input that fire keeps, and also gives F2 to mute. The first pass puts quick_save back on
  // F2, behind mute's entry; this one then removes that F2 from quick_save. Since this pass only
  // removes entries, it cannot bring about new clashes.
  for (const auto& [b, other] : Clashes(table)) {
    problems.push_back("settings.ini: " + EntryName(kControls, ControlName({b.Context, b.Action})) + ": \"" +
                       InputName(b.Input) + "\" already gives " + ActionName(other) + "; left out");
    // Searched from the back so that the earliest of equal entries is the one that stays.
    const auto at = std::find(table.Items.rbegin(), table.Items.rend(), b);
    // The base of a reverse iterator is the element after the one it refers to, so it is moved on
    // by one to erase the right entry.
    table.Items.erase(std::next(at).base());
  }
}

// What one reading carries from entry to entry: the result so far, and the section and name pairs
// already met, kept to notice repeats.
struct TReader {
  TSettingsFile File;
  std::set<std::string> Seen;
};

void ReadControl(TReader& r, std::string_view name, std::string_view value) {
  const auto control = ControlFromName(name);
  if (!control) {
    r.File.Foreign.push_back({kControls, std::string(name), std::string(value)});
    r.File.Problems.push_back("settings.ini: " + EntryName(kControls, name) + " is not known here; kept as it is");
    return;
  }
  std::vector<TInput> inputs;
  if (auto why = ParseInputs(*control, value, inputs)) {
    r.File.Problems.push_back("settings.ini: " + EntryName(kControls, name) + ": " + *why + "; the default is used");
    // The defaults are put back, not just left alone, because an earlier entry for the same
    // control may already have replaced them.
    SetInputs(r.File.Settings.Bindings, *control, InputsOf(Defaults(), *control));
    return;
  }
  SetInputs(r.File.Settings.Bindings, *control, inputs);
}

// Handles one entry, in the order of the text. Section and name are trimmed and lowered first, so
// problem lines and kept foreign entries show them in lower case, while a foreign value stays as
// it was given.
void OnEntry(TReader& r, std::string_view section, std::string_view name, std::string_view value) {
  const std::string sectionName = Lower(Trimmed(section));
  const std::string entryName = Lower(Trimmed(name));
  // The line break keeps the two parts distinct: without it, section "ab" with name "c" and
  // section "a" with name "bc" would make the same key.
  const std::string key = sectionName + "\n" + entryName;
  // A repeat is only reported. Reading goes on, and the later value replaces the earlier one
  // below.
  if (!r.Seen.insert(key).second)
    r.File.Problems.push_back("settings.ini: " + EntryName(sectionName, entryName) + " is given twice; the last is used");
  if (sectionName == kControls) {
    ReadControl(r, entryName, value);
    return;
  }
  for (const TField& field : Fields()) {
    if (sectionName != field.Section || entryName != field.Name) continue;
    // A field takes a value only when it can use it.
    if (auto why = field.Read(r.File.Settings, value)) {
      r.File.Problems.push_back("settings.ini: " + EntryName(sectionName, entryName) + ": \"" + std::string(Trimmed(value)) +
                                "\" is " + *why + "; the default is used");
      // Needed when the entry is given twice: after a good 50 and then a bad value, the setting
      // would otherwise keep the 50 although the problem line speaks of the default.
      field.Read(r.File.Settings, field.Write(TSettings{}));
    }
    return;
  }
  // A repeated unknown entry replaces its earlier value and moves to the end of the list.
  std::erase_if(r.File.Foreign, [&](const TForeignEntry& e) { return e.Section == sectionName && e.Name == entryName; });
  r.File.Foreign.push_back({sectionName, entryName, std::string(value)});
  r.File.Problems.push_back("settings.ini: " + EntryName(sectionName, entryName) + " is not known here; kept as it is");
}

void WriteComment(std::string& out, std::string_view comment) {
  while (!comment.empty()) {
    const size_t end = comment.find('\n');
    out += "; " + std::string(comment.substr(0, end)) + "\n";
    // The test for no further line break matters: adding 1 to npos wraps to 0, which would take
    // the same text again and never end.
    comment = end == std::string_view::npos ? std::string_view() : comment.substr(end + 1);
  }
}

// Every screen and action the table can give other inputs, in the default table's order.
std::vector<TControl> Controls() {
  std::vector<TControl> controls;
  for (const TBinding& b : Defaults().Items) {
    const TControl c{b.Context, b.Action};
    if (!Listed(c)) continue;
    // One line in the file lists all of an action's inputs, so an action with several default
    // inputs must appear here just once.
    if (std::none_of(controls.begin(), controls.end(), [&](TControl o) { return !(o < c) && !(c < o); }))
      controls.push_back(c);
  }
  return controls;
}

// The counterpart of ParseInputs: the same commas, and "none" for an empty list, so that an action
// without inputs stays without them when the file is read again.
std::string InputsText(const std::vector<TInput>& inputs) {
  if (inputs.empty()) return "none";
  std::string text;
  for (const TInput& input : inputs) text += (text.empty() ? "" : ", ") + InputName(input);
  return text;
}

// A line the parser could not take, named by its number where the parser gives it, otherwise
// by its text.
std::string SkippedProblem(const TIniSkippedLine& skipped) {
  // A line number of 0 or less means that the parser gave none.
  const std::string where = skipped.Line > 0 ? "line " + std::to_string(skipped.Line) : "\"" + skipped.Text + "\"";
  if (skipped.Why == TIniSkippedLine::TWhy::TooLong) return "settings.ini: " + where + " is too long; skipped";
  return "settings.ini: " + where + (skipped.MaybeMore ? " (and maybe others)" : "") + " is no entry; skipped";
}

}  // namespace

TSettingsFile ReadSettings(std::string_view text) {
  TReader reader;
  const auto skipped = ReadIni(text, [&](std::string_view section, std::string_view name, std::string_view value, int) {
    OnEntry(reader, section, name, value);
  });
  // Problems come in the order of these steps: those of the entries first, then the skipped lines,
  // then the clashes.
  for (const TIniSkippedLine& line : skipped) reader.File.Problems.push_back(SkippedProblem(line));
  // This has to wait for the last entry. When a file swaps two actions' inputs, both have the same
  // one after the first entry is read, and only the finished table shows that nothing clashes.
  SettleClashes(reader.File.Settings.Bindings, reader.File.Problems);
  return reader.File;
}

std::string SettingsText(const TSettings& settings, const std::vector<TForeignEntry>& foreign) {
  std::string out =
      "; Vorlix settings, written by the game when they change on the options screen. Each entry has\n"
      "; a comment saying what it takes; a value the game cannot use is left at its default (log.txt\n"
      "; says why). Delete the file to start again from the defaults. Options given on the command\n"
      "; line win for that run.\n";
  std::string section;
  for (const TField& field : Fields()) {
    if (section != field.Section) {
      section = field.Section;
      out += "\n[" + section + "]\n";
    }
    WriteComment(out, field.Comment);
    out += std::string(field.Name) + " = " + field.Write(settings) + "\n";
  }
  out += "\n[controls]\n";
  WriteComment(out,
               "Each screen's actions and what gives them: keys (\"F2\", \"Escape\", \"Alt+Enter\"), mouse buttons\n"
               "(\"Mouse Left\"), gamepad controls (\"Pad A\", \"Pad Right Trigger\", \"Pad Left Stick\"), separated\n"
               "by commas, or none.");
  // The controls are written even where they are still the defaults, so the player finds each
  // action that can be changed, with its name and present inputs.
  for (const TControl c : Controls())
    out += ControlName(c) + " = " + InputsText(InputsOf(settings.Bindings, c)) + "\n";
  for (size_t i = 0; i < foreign.size(); ++i) {
    const TForeignEntry& e = foreign[i];
    // A heading is written only where the section changes from one foreign entry to the next. An
    // unknown entry of [display] thus gets a second [display] heading down here; OnEntry goes by
    // the section name it is handed, not by where the entry stands.
    if (i == 0 || foreign[i - 1].Section != e.Section) {
      out += "\n[" + e.Section + "]\n";
    }
    // A value that begins with the comment mark is read back whole only without a space before it.
    out += e.Name + (e.Value.starts_with(';') ? " =" : " = ") + e.Value + "\n";
  }
  return out;
}

TSettingsFile LoadSettingsFile(const std::string& path) {
  TSettingsFile file;
  const int64_t size = FileSize(path);
  // No file is the normal state before the first save: the defaults, and no problem to report. If
  // the size cannot be had but the file exists, the read below is still tried.
  if (size < 0 && !FileExists(path)) return file;
  // Checked before reading, so that an oversized file is never brought into memory.
  if (size > static_cast<int64_t>(kSettingsFileLimit)) {
    file.Problems.push_back("settings.ini is " + std::to_string(size) + " bytes, more than any settings need; not read");
    return file;
  }
  try {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    // The text is only a view of the bytes, which go when this block ends. What is kept from it is
    // copied into strings on the way.
    return ReadSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const EFileError& e) {
    // A file that cannot be read leaves the defaults in force, with the reason in the problems.
    file.Problems.push_back(e.what());
    return file;
  }
}

void SaveSettingsFile(const std::string& path, const TSettings& settings, const std::vector<TForeignEntry>& foreign) {
  const std::string text = SettingsText(settings, foreign);
  if (FileExists(path)) {
    try {
      const std::vector<uint8_t> old = ReadWholeFile(path);
      // An unchanged file is not written again. The comparison covers the whole text, comments
      // included, so a file edited by hand is brought back to the standard form at the next save.
      if (std::string(old.begin(), old.end()) == text) return;
    } catch (const EFileError&) {
      // Written afresh below.
    }
  }
  // The write stands outside the try block, so an error it throws goes on to the caller.
  WriteWholeFileSafely(path, std::vector<uint8_t>(text.begin(), text.end()));
}
