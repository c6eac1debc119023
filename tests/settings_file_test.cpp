// settings.ini: what each kind of file gives, what is written back, and the names of inputs.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "settings/input_names.h"
#include "platform/files.h"
#include "platform/gamepad.h"
#include "platform/types.h"
#include "tests/test_support.h"

namespace {

// Ends every line with a line feed, so an empty list gives an empty string. The checks for "no
// problems" compare against that, and a failure then prints the problems themselves.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Looks for a fragment anywhere in the problem lines, so cases can name the section and key
// without fixing the whole wording.
bool Mentions(const std::vector<std::string>& problems, const std::string& what) {
  return Joined(problems).find(what) != std::string::npos;
}

// Each case is a whole settings text with the settings and the problem lines it must give.
// ReadSettings works on text, so no file is needed here.
TEST(SettingsFile, EachKindOfFile) {
  const struct {
    const char* Name;
    std::string Text;
    // A case states only what differs from the defaults. The whole structure is compared
    // afterwards, so a setting changed by mistake fails the case too.
    std::function<void(TSettings&)> Expected;  // applied to the defaults
    // An empty list is a claim as well: apart from the binary case, it means that no problem at
    // all may be reported.
    std::vector<std::string> Problems;         // each mentioned in the problem lines
  } cases[] = {
      {"empty", "", [](TSettings&) {}, {}},
      {"good",
       "[sound]\nmaster = 50\neffects=0\n  ambience = 100  \n"
       "[display]\nfull_screen = no\nvsync = off\nframe_cap = 144\nscaling = Sharp\nshow_fps = no\n"
       "[game]\ndifficulty = hard\n"
       "[accessibility]\nreduced_flashing = yes\nhold_to_fire = true\nminimap_shapes = 1\npause_on_focus_loss = on\n"
       "[gamepad]\ndead_zone = 10\naim_distance = 200\nrumble = no\nrumble_strength = 100\n"
       "[controls]\ngame.quick_save = F5, Pad Y\ngame.outline_view = none\n",
       [](TSettings& s) {
         s.MasterVolume = 50;
         // Zero is a valid volume and must not be taken for a missing value.
         s.EffectsVolume = 0;
         s.FullScreen = false;
         s.VSync = false;
         s.FrameCap = 144;
         s.Scaling = TScaling::Sharp;
         s.ShowFps = false;
         s.Difficulty = TDifficulty::Hard;
         // The text spells these four as yes, true, 1 and on, so each accepted word for "on" is
         // tried once.
         s.ReducedFlashing = s.HoldToFire = s.MinimapShapes = s.PauseOnFocusLoss = true;
         s.StickDeadZone = 10;
         s.AimDistance = 200;
         s.Rumble = false;
         s.RumbleStrength = 100;
         // A control named in the file replaces all the default inputs of that action on that
         // screen; it does not add to them. With "none" the action ends up with no input, so
         // outline_view is removed here and not put back.
         std::erase_if(s.Bindings.Items, [](const TBinding& b) {
           return b.Context == TInputContext::Game &&
                  (b.Action == TActionKind::QuickSave || b.Action == TActionKind::OutlineView);
         });
         // 116 is the virtual-key code of F5. The comma in "F5, Pad Y" gives two rows, one for
         // each input, in the order written.
         s.Bindings.Items.push_back({TInputContext::Game, {TInputKind::Key, 116}, TActionKind::QuickSave});
         s.Bindings.Items.push_back(
             {TInputContext::Game, {TInputKind::PadButton, int32_t(TPadButton::Y)}, TActionKind::QuickSave});
       },
       {}},
      {"out of range and unusable values keep their defaults",
       "[sound]\nmaster = 105\neffects = 55\nambience = -10\n[display]\nframe_cap = 75\nvsync = maybe\n"
       "scaling = stretch\n[game]\ndifficulty = insane\n[gamepad]\ndead_zone = 99999999999999999999\n"
       "[controls]\ngame.fire = Mouse Thumb\ngame.aim = F1\n",
       [](TSettings&) {},
       {"[sound] master: \"105\"", "[sound] effects", "[sound] ambience", "[display] frame_cap", "[display] vsync",
        "[display] scaling", "[game] difficulty: \"insane\" is not easy, normal or hard", "[gamepad] dead_zone",
        "[controls] game.fire: \"Mouse Thumb\" is no key", "[controls] game.aim: \"F1\" cannot give aim"}},
      {"unknown names are kept",
       "[sound]\nbass = 3\n[future]\ncolour = blue\n[controls]\ngame.jump = Space\n", [](TSettings&) {},
       {"[sound] bass is not known here; kept", "[future] colour", "[controls] game.jump"}},
      {"the options screen's own controls cannot be changed",
       "[controls]\noptions.menu_back = Q\n", [](TSettings&) {}, {"[controls] options.menu_back is not known here"}},
      {"duplicates: the last is used", "[sound]\nmaster = 30\nmaster = 40\n",
       [](TSettings& s) { s.MasterVolume = 40; }, {"[sound] master is given twice"}},
      {"an entry taking an input another action keeps on that screen",
       "[controls]\ngame.pause = F2\n",  // F2 saves
       [](TSettings&) {}, {"[controls] game.pause: \"F2\" already gives quick_save; the default is used"}},
      // Windows' own parser takes a line of any length, inih only what fits its buffer.
      {"a line too long for the parser is skipped whole",
       "[sound]\nmaster = 20\neffects = " + std::string(300, '0') + "\nambience = 30\n",
       [](TSettings& s) {
         // The lines before and after the long one both count, so skipping it must not end the
         // reading or lose the current section.
         s.MasterVolume = 20;
         s.AmbienceVolume = 30;
         // Where the long line is read, its 300 zeros are simply the number 0. Elsewhere the
         // effects volume keeps its default, and the third line of the text is reported.
         if (kWindows) s.EffectsVolume = 0;
       },
       kWindows ? std::vector<std::string>{} : std::vector<std::string>{"line 3 is too long"}},
      {"binary garbage",
       std::string("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0[sound]\nmaster=10\n", 24) + "\xff\xfe[\x01\n=\n\x80\x80",
       [](TSettings&) {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A default-built TSettings is the program's defaults, and the case's changes go on top of it.
    TSettings expected;
    c.Expected(expected);
    const TSettingsFile file = ReadSettings(c.Text);
    EXPECT_TRUE(file.Settings == expected);
    for (const std::string& problem : c.Problems) EXPECT_TRUE(Mentions(file.Problems, problem)) << problem << " in:\n"
                                                                                                 << Joined(file.Problems);
    // The binary case is left out because only its settings are checked, not what is said about
    // the text. The name is made a std::string so that the characters are compared and not the
    // pointers.
    if (c.Problems.empty() && std::string(c.Name) != "binary garbage") {
      EXPECT_EQ(Joined(file.Problems), "");
    }
  }
}

// Reads a text, writes it out and reads it again. The sample has what could break on the way:
// several inputs for one action, an Alt combination, keys named after separators, and a value
// holding a semicolon.
TEST(SettingsFile, WhatIsWrittenReadsBackWithTheForeignEntries) {
  TSettingsFile first = ReadSettings(
      "[sound]\nmaster = 70\nbass = 3\n[display]\nscaling = fill\n[controls]\ngame.fire = Space, Pad A\n"
      "menu.mute = Alt+M\ngame.quick_save = Comma, Semicolon\n[future]\ncolour = blue\nmark =; not a comment\n");
  // The unknown entries are handed over separately from the settings. A caller that does not pass
  // them on loses them from the written text.
  const std::string text = SettingsText(first.Settings, first.Foreign);
  const TSettingsFile second = ReadSettings(text);
  EXPECT_TRUE(second.Settings == first.Settings);
  EXPECT_EQ(second.Foreign, first.Foreign);
  // Writing a second time must give the same text to the byte, so repeated saves cannot make the
  // file drift.
  EXPECT_EQ(SettingsText(second.Settings, second.Foreign), text);
  // The leading line feed makes sure that the section header starts a line of its own.
  EXPECT_NE(text.find("\n[future]\ncolour = blue\n"), std::string::npos) << text;
  EXPECT_NE(text.find("game.fire = Space, Pad A\n"), std::string::npos) << text;
  // The defaults, written and read back, are the defaults, without a problem.
  const TSettingsFile defaults = ReadSettings(SettingsText(TSettings{}, {}));
  EXPECT_TRUE(defaults.Settings == TSettings{});
  EXPECT_EQ(Joined(defaults.Problems), "");
}

// The three parts run in order on one path: no file yet, then one that is too large, then a proper
// one saved over it.
TEST(SettingsFile, MissingHugeAndUnchangedFiles) {
  TTempDir dir;
  const std::string path = dir.Str() + "settings.ini";
  TSettingsFile missing = LoadSettingsFile(path);
  EXPECT_TRUE(missing.Settings == TSettings{});
  // A file that does not exist is the normal first start, so it gives the defaults without a
  // complaint.
  EXPECT_TRUE(missing.Problems.empty());

  // One byte over the limit is the smallest size that must be refused. The stream is a temporary,
  // so it is closed, and the bytes are on file, before the next line reads them.
  std::ofstream(path, std::ios::binary) << std::string(kSettingsFileLimit + 1, '[');
  const TSettingsFile huge = LoadSettingsFile(path);
  EXPECT_TRUE(huge.Settings == TSettings{});
  EXPECT_TRUE(Mentions(huge.Problems, "not read")) << Joined(huge.Problems);

  TSettings s;
  s.AmbienceVolume = 20;
  SaveSettingsFile(path, s, {{"future", "colour", "blue"}});
  const TSettingsFile saved = LoadSettingsFile(path);
  EXPECT_TRUE(saved.Settings == s);
  EXPECT_EQ(saved.Foreign.size(), 1u);
  // Unchanged settings leave the file alone: not even rewritten.
  const auto written = std::filesystem::last_write_time(path);
  // The time is set back an hour so that a rewrite would show clearly. Without this, a save right
  // after the first could leave the same time stamp and go unnoticed.
  std::filesystem::last_write_time(path, written - std::chrono::hours(1));
  SaveSettingsFile(path, s, saved.Foreign);
  EXPECT_EQ(std::filesystem::last_write_time(path), written - std::chrono::hours(1));
}

// Reading every name back also proves that no two inputs share a name: if two did, one of them
// would come back as the other.
TEST(InputNames, EveryInputReadsBackFromItsName) {
  std::vector<TInput> all;
  // Code 0 is left out, since it stands for a key without a code. Every other code is tried both
  // plain and with Alt, 510 inputs in all.
  for (int32_t code = 1; code < 256; ++code) {
    all.push_back({TInputKind::Key, code});
    all.push_back({TInputKind::Key, code, true});
  }
  // The bound includes Other, so a button added before it is tested without a change here, but one
  // added after it is not.
  for (int32_t code = 0; code <= int32_t(TPadButton::Other); ++code) all.push_back({TInputKind::PadButton, code});
  for (int32_t code : {mbLeft, mbRight, mbMiddle}) {
    all.push_back({TInputKind::MouseDown, code});
    all.push_back({TInputKind::MouseUp, code});
  }
  all.push_back({TInputKind::MouseMove, 0});
  all.push_back({TInputKind::AnyKey, 0});
  all.push_back({TInputKind::AnyPadButton, 0});
  all.push_back({TInputKind::PadStick, kLeftStick});
  all.push_back({TInputKind::PadStick, kRightStick});
  all.push_back({TInputKind::PadRemoved, 0});
  for (const TInput& input : all) {
    const std::string name = InputName(input);
    const auto back = InputFromName(name);
    // This must be an ASSERT: the next line dereferences the result, which is not allowed when it
    // is empty.
    ASSERT_TRUE(back.has_value()) << name;
    EXPECT_TRUE(*back == input) << name;
  }
  // Names as a player would type them.
  EXPECT_EQ(InputName(*InputFromName("  alt+enter ")), "Alt+Enter");
  // Case does not matter when reading, and the name written back has the standard capitals.
  EXPECT_EQ(InputName(*InputFromName("pad right trigger")), "Pad Right Trigger");
  EXPECT_EQ(InputName({TInputKind::Key, 113}), "F2");
  EXPECT_EQ(InputName({TInputKind::Key, 188}), "Comma");  // the settings file's separator
  // Alt goes with keys only, so together with a gamepad button it makes no input.
  EXPECT_FALSE(InputFromName("Alt+Pad A").has_value());
  EXPECT_FALSE(InputFromName("").has_value());
}

}  // namespace
