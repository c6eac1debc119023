/*
 * Turns a replay script into input events, plays them through the real form under a simulated
 * clock, and reduces the result to text and hashes that can be compared. ParseReplay gives
 * RunReplay events sorted by frame. For each frame RunReplay advances the clock, delivers the due
 * events, runs the timer once and, at a checkpoint, hands the callback a snapshot of the world and
 * the picture. The compare functions then match checkpoints from the first on and explain the
 * first mismatch from the snapshots. The clock is installed through global functions, so replays
 * in one process have to run one after another.
 */
#include "tools/replay/replay.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "app/main_form.h"
#include "game/game_sounds.h"
#include "game/new_game.h"
#include "game/sound_files.h"
#include "game/world.h"
#include "gfx/canv_font.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/draw_reference.h"
#include "platform/error_report.h"
#include "platform/power_draw.h"
#include "platform/random.h"
#include "records/carried_state.h"

namespace fs = std::filesystem;

// FNV-1a: each byte is XORed in before the multiplication, and swapping the two steps would give
// different hashes and so invalidate every recorded .expected file. For size 0 the starting
// constant comes back unchanged.
uint64_t Fnv1a64(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

namespace {

// Pads to 16 digits, so 255 becomes 00000000000000ff. The width holds only for the next value
// written, which is v, since the hex manipulator prints nothing.
std::string Hex16(uint64_t v) {
  std::ostringstream s;
  s.width(16);
  s.fill('0');
  s << std::hex << v;
  return s.str();
}

// Being noreturn, it lets functions such as KeyCode end in a call to it without returning a value.
[[noreturn]] void Fail(int line, const std::string& why) {
  throw std::runtime_error("replay line " + std::to_string(line) + ": " + why);
}

// Reads a signed 64-bit number; text that is no number and a value too large for the type both end
// in Fail. Range checks are left to the caller, and whatever follows the number stays in the
// stream.
int64_t Number(std::istringstream& in, int line, const char* what) {
  int64_t v;
  if (!(in >> v)) Fail(line, std::string("expected ") + what);
  return v;
}

uint16_t KeyCode(const std::string& name, int line) {
  static const std::map<std::string, uint16_t> kNames = {
      {"F2", VK_F2}, {"F3", VK_F3}, {"P", VK_P}, {"R", VK_R}, {"Escape", VK_ESCAPE}};
  // Names go before numbers. Text that stoi rejects and numbers outside 0 to 65535 both fall
  // through to the one Fail at the end.
  if (auto it = kNames.find(name); it != kNames.end()) return it->second;
  try {
    const int v = std::stoi(name);
    if (v >= 0 && v <= 0xFFFF) return static_cast<uint16_t>(v);
  } catch (const std::exception&) {
  }
  Fail(line, "unknown key \"" + name + "\"");
}

// The buttons by the names TPadButton gives them.
const std::map<std::string, TPadButton>& PadButtonNames() {
  using B = TPadButton;
  static const std::map<std::string, TPadButton> kNames = {
      {"A", B::A},
      {"B", B::B},
      {"X", B::X},
      {"Y", B::Y},
      {"Back", B::Back},
      {"Guide", B::Guide},
      {"Start", B::Start},
      {"LeftStick", B::LeftStick},
      {"RightStick", B::RightStick},
      {"LeftShoulder", B::LeftShoulder},
      {"RightShoulder", B::RightShoulder},
      {"DPadUp", B::DPadUp},
      {"DPadDown", B::DPadDown},
      {"DPadLeft", B::DPadLeft},
      {"DPadRight", B::DPadRight},
      {"LeftTrigger", B::LeftTrigger},
      {"RightTrigger", B::RightTrigger},
      {"Other", B::Other}};
  return kNames;
}

// Searches the parser's own table backwards, so a name printed here is one ParsePadEvent accepts.
// A value the table does not hold comes out as "Other".
std::string PadButtonName(TPadButton button) {
  for (const auto& [name, b] : PadButtonNames())
    if (b == button) return name;
  return "Other";
}

// The limits are those of int16_t, which is what lets StickOf narrow the value later without
// changing it.
int32_t RawAxis(std::istringstream& in, int line, const char* what) {
  const int64_t v = Number(in, line, what);
  if (v < -32768 || v > 32767) Fail(line, "a stick's axis runs from -32768 to 32767");
  return static_cast<int32_t>(v);
}

// Fills in only the fields its kind of event uses; the rest keep their defaults, and the frame is
// set by ParseReplay.
void ParsePadEvent(std::istringstream& in, int line, TReplayEvent& e) {
  std::string kind;
  if (!(in >> kind)) Fail(line, "expected a gamepad event");
  if (kind == "left" || kind == "right") {
    e.Kind = kind == "left" ? TReplayEvent::PadLeft : TReplayEvent::PadRight;
    e.X = RawAxis(in, line, "x");
    e.Y = RawAxis(in, line, "y");
  } else if (kind == "button") {
    std::string name;
    if (!(in >> name)) Fail(line, "expected a button");
    const auto it = PadButtonNames().find(name);
    if (it == PadButtonNames().end()) Fail(line, "unknown button \"" + name + "\"");
    e.Kind = TReplayEvent::PadButton;
    e.Button = it->second;
  } else if (kind == "removed") {
    e.Kind = TReplayEvent::PadRemoved;
  } else {
    Fail(line, "unknown gamepad event \"" + kind + "\"");
  }
}

// Reads one event with its arguments and leaves Frame at 0, because "at" and "every" share this
// function and each sets the frame itself.
TReplayEvent ParseEvent(std::istringstream& in, int line) {
  TReplayEvent e;
  std::string kind;
  if (!(in >> kind)) Fail(line, "expected an event");
  if (kind == "pad") {
    ParsePadEvent(in, line, e);
    return e;
  }
  if (kind == "key") {
    std::string name;
    if (!(in >> name)) Fail(line, "expected a key");
    e.Kind = TReplayEvent::KeyPress;
    e.Key = KeyCode(name, line);
    return e;
  }
  if (kind == "move") e.Kind = TReplayEvent::Move;
  else if (kind == "left") e.Kind = TReplayEvent::Left;
  else if (kind == "right") e.Kind = TReplayEvent::Right;
  else Fail(line, "unknown event \"" + kind + "\"");
  e.X = static_cast<int32_t>(Number(in, line, "x"));
  e.Y = static_cast<int32_t>(Number(in, line, "y"));
  return e;
}

// A private program folder: img/ from the real one, quick saves of its own.
class TReplayFolder {
 public:
  explicit TReplayFolder(const std::string& programFolder) {
    // Tells apart two folders made in this process at the same reading of the clock.
    static std::atomic<int> serial{0};
    path_ = fs::temp_directory_path() /
            ("vorlix-replay-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
             "-" + std::to_string(serial++));
    fs::remove_all(path_);
    fs::create_directories(path_);
    // The path is made absolute because a symbolic link's relative target is looked up from the
    // folder the link is in, not from the current directory.
    LinkOrCopy(fs::absolute(fs::path(programFolder) / "img"), path_ / "img");
    const fs::path sounds = fs::absolute(fs::path(programFolder) / "snd");
    // Sounds are optional: without a snd/ folder the replay folder simply has none.
    if (fs::exists(sounds)) LinkOrCopy(sounds, path_ / "snd");
  }
  ~TReplayFolder() {
    // With an error code remove_all does not throw on a file it cannot delete, which matters in a
    // destructor that may run while another exception unwinds. Links are removed as links, so the
    // real img/ and snd/ stay.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  // A link where the system allows one; Windows gives ordinary users none, and gets a copy.
  static void LinkOrCopy(const fs::path& folder, const fs::path& link) {
    std::error_code refused;
    fs::create_directory_symlink(folder, link, refused);
    if (refused) fs::copy(folder, link, fs::copy_options::recursive);
  }

  fs::path path_;
};

// Recorded time: the tick count and the high-resolution counter both follow one clock. The
// tick count starts where the replay says and wraps as the system's does.
class TReplayClock {
 public:
  explicit TReplayClock(uint32_t startTicks) {
    // The sum is cut to 32 bits, which makes it wrap: starting at 4294967295, the count is 0 once
    // 1000 us have passed. The callbacks hold this object's address, so it must stay in place
    // while they are installed.
    SetTickSource([this, startTicks] { return static_cast<uint32_t>(startTicks + micros_ / 1000); });
    SetCounterSource([this] { return micros_ * 1000; });
  }
  ~TReplayClock() {
    // Takes back both callbacks before the object they point to is gone.
    SetTickSource(nullptr);
    SetCounterSource(nullptr);
  }
  void Advance(uint32_t micros) { micros_ += micros; }

 private:
  // Kept in microseconds so that rounding to milliseconds never adds up: with frames of 6667 us
  // the tick count has moved on by 6, then 13, then 20.
  uint64_t micros_ = 0;
};

// The one controller of a replay: its sticks as they were last reported.
struct TReplayPad {
  // An event brings one stick but the form is told both, so the other one's position has to be
  // remembered here.
  TPadSticks Sticks;
};

TStick StickOf(const TReplayEvent& e) {
  return TStick{PadAxisValue(static_cast<int16_t>(e.X)), PadAxisValue(static_cast<int16_t>(e.Y))};
}

// Calls the form's handlers directly, in the order one input would cause them. The script, the
// director and the initial F3 all come through here.
void Deliver(Tfmain& form, TReplayPad& pad, const TReplayEvent& e) {
  switch (e.Kind) {
    case TReplayEvent::Move:
      form.FormMouseMove(0, e.X, e.Y);
      break;
    case TReplayEvent::Left:
    case TReplayEvent::Right: {
      const int32_t button = e.Kind == TReplayEvent::Left ? mbLeft : mbRight;
      const TShiftState held = e.Kind == TReplayEvent::Left ? ssLeft : ssRight;
      // The pointer is moved to the spot before the press, so the form has heard of the position
      // by the time the button goes down.
      form.FormMouseMove(0, e.X, e.Y);
      form.FormMouseDown(button, held, e.X, e.Y);
      form.FormMouseUp(button, 0, e.X, e.Y);
      break;
    }
    case TReplayEvent::KeyPress: {
      uint16_t key = e.Key;
      form.FormKeyDown(key, 0);
      break;
    }
    case TReplayEvent::PadLeft:
    case TReplayEvent::PadRight:
      (e.Kind == TReplayEvent::PadLeft ? pad.Sticks.Left : pad.Sticks.Right) = StickOf(e);
      form.FormPadSticks(pad.Sticks);
      break;
    case TReplayEvent::PadButton:
      form.FormPadButtonDown(e.Button);
      break;
    case TReplayEvent::PadRemoved:
      // As the platform tells it of the only controller: its sticks go, then the controller.
      pad.Sticks = TPadSticks{};
      // The reset also lasts: a later event for one stick does not bring back the other's position
      // from before the removal.
      form.FormPadSticks(pad.Sticks);
      form.FormPadRemoved();
      break;
  }
}

}  // namespace

// Goes line by line into a TReplay that starts with the defaults. A setting given twice keeps its
// last value, while "at" and "every" add to the events.
TReplay ParseReplay(const std::string& text, const std::string& folder) {
  TReplay r;
  std::istringstream lines(text);
  std::string raw;
  int line = 0;
  while (std::getline(lines, raw)) {
    ++line;
    // Cuts at the first '#' wherever it stands, so a save file's name cannot contain one.
    if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream in(raw);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "seed") {
      // A negative seed wraps to the unsigned range, so -1 gives the largest 64-bit value.
      r.Seed = static_cast<uint64_t>(Number(in, line, "a seed"));
    } else if (word == "start") {
      std::string how;
      in >> how;
      if (how == "new") {
        r.SaveFile.clear();
      } else if (how == "save") {
        std::string file;
        if (!(in >> file)) Fail(line, "expected a save file");
        // A relative name is taken from the given folder; an absolute one replaces it, as the path
        // operator does.
        r.SaveFile = (fs::path(folder) / file).string();
      } else {
        Fail(line, "start is \"new\" or \"save FILE\"");
      }
    } else if (word == "clock") {
      // Drops the default duration, or that of an earlier clock line, so that the cycle holds only
      // the values listed here.
      r.FrameMicros.clear();
      int64_t us;
      while (in >> us) {
        if (us <= 0 || us > 10000000) Fail(line, "a frame lasts 1 us to 10 s");
        r.FrameMicros.push_back(static_cast<uint32_t>(us));
      }
      // RunReplay picks a duration modulo the size of this list, so it must never be empty.
      if (r.FrameMicros.empty()) Fail(line, "expected frame durations");
    } else if (word == "ticks") {
      const int64_t ticks = Number(in, line, "a tick count");
      if (ticks < 0 || ticks > int64_t{std::numeric_limits<uint32_t>::max()}) Fail(line, "a tick count runs from 0 to 4294967295");
      r.StartTicks = static_cast<uint32_t>(ticks);
    } else if (word == "checkpoint") {
      r.Checkpoint = Number(in, line, "an interval");
      // RunReplay takes the frame number modulo this interval, so zero cannot be let through.
      if (r.Checkpoint <= 0) Fail(line, "the interval must be positive");
    } else if (word == "end") {
      r.End = Number(in, line, "a frame count");
      if (r.End <= 0) Fail(line, "the frame count must be positive");
    } else if (word == "at") {
      const int64_t frame = Number(in, line, "a frame");
      TReplayEvent e = ParseEvent(in, line);
      e.Frame = frame;
      r.Events.push_back(e);
    } else if (word == "every") {
      const int64_t step = Number(in, line, "an interval");
      std::string from, to;
      int64_t a, b;
      if (!(in >> from >> a >> to >> b) || from != "from" || to != "to") Fail(line, "every N from A to B EVENT");
      // A step of zero or less would keep the loop below from ever reaching its end.
      if (step <= 0 || a > b) Fail(line, "an empty repetition");
      const TReplayEvent e = ParseEvent(in, line);
      // B itself is included when the steps hit it: "every 50 from 100 to 220" gives frames 100,
      // 150 and 200, while "to 200" gives the same three.
      for (int64_t f = a; f <= b; f += step) {
        TReplayEvent copy = e;
        copy.Frame = f;
        r.Events.push_back(copy);
      }
    } else {
      Fail(line, "unknown directive \"" + word + "\"");
    }
    // Catches leftovers such as the 200 in "end 100 200", which would otherwise be dropped in
    // silence.
    std::string rest;
    if (in >> rest) Fail(line, "unexpected \"" + rest + "\"");
  }
  // RunReplay walks the events with a single index and relies on this order. The sort is stable
  // because events of the same frame must reach the form as the file lists them.
  std::stable_sort(r.Events.begin(), r.Events.end(),
                   [](const TReplayEvent& a, const TReplayEvent& b) { return a.Frame < b.Frame; });
  return r;
}

namespace {

// Mixes as many sample frames as `micros` of recorded time hold, carrying the remainder on.
void MixFrame(TReplaySound& sound, std::vector<int16_t>& mix, int64_t micros) {
  sound.Micros += micros;
  // Works from the totals and not from this frame alone, so rounding does not build up. At a rate
  // of 44100, for example, frames of 1000 us would give 44 sample frames nine times and 45 the
  // tenth time.
  const int64_t due = sound.Micros * kSoundRate / 1000000 - sound.Frames;
  if (due <= 0) return;
  // Two samples, left and right, for each sample frame.
  mix.resize(static_cast<size_t>(due) * 2);
  Audio::MixOffline(mix.data(), static_cast<int>(due));
  sound.Frames += due;
  // Widened to int before abs, since the magnitude of -32768 does not fit in 16 bits.
  for (const int16_t s : mix) sound.Peak = std::max(sound.Peak, std::abs(int{s}));
}

}  // namespace

void RunReplay(const TReplay& replay, const std::string& programFolder,
               const std::function<void(const TCheckpoint&)>& onCheckpoint, const TReplayDirector& director,
               TReplaySound* sound, const std::string& recordTo) {
  // Declared before the clock and the form, and so destroyed after them: the form still has its
  // folder and its recorded time while it shuts down.
  TReplayFolder folder(programFolder);
  // The save goes in under the name the F3 quick load reads, and as a copy, so quick saves during
  // the run leave the original alone.
  if (!replay.SaveFile.empty()) fs::copy_file(replay.SaveFile, folder.Path() / "auto.vsf");
  TReplayClock clock(replay.StartTicks);
  TReplayPad pad;
  SetErrorBoxesEnabled(false);

  TApplication application;
  Tfmain form(application, folder.Path().string(), /*offscreen=*/true);
  form.FormCreate({"vorlix_replay", "nosound"});
  if (application.Terminated()) throw std::runtime_error("the game did not start: see log.txt");
  // With sound, the real mixer runs offline beside the game and mixes each frame's recorded time.
  if (sound != nullptr) {
    const std::string why = Audio::OpenOffline(SoundFilePaths(form.Shell.AppDir));
    if (!why.empty()) throw std::runtime_error(why);
  }
  std::vector<int16_t> mix;
  form.FpsFont.reset();  // the frame counter's text depends on nothing but pacing
  if (!recordTo.empty()) {
    form.Recorder().SetFolder(recordTo);
    form.Recorder().OnProblem = [](const std::string& problem) { std::fprintf(stderr, "%s\n", problem.c_str()); };
  }

  int64_t ticks = 0;
  // The form's own handler is copied before it is replaced, so the wrapper can count a tick and
  // then call it. Ticks are counted apart from frames because one pass of the timer need not run
  // exactly one.
  const auto process = form.PTimer.OnProcess;
  form.PTimer.OnProcess = [&] {
    ++ticks;
    process();
  };

  // A fresh program's world, whatever an earlier replay in this process left behind.
  TWorld& world = form.Game().World;
  world = TWorld{};
  // Seeds after the form is created and right before the world is made, so random numbers drawn
  // during startup have no effect on the generated world.
  RandSeed(replay.Seed);
  if (replay.SaveFile.empty()) {
    GenerateWorld(world);
    if (!recordTo.empty())
      form.Recorder().Begin(CarriedState(TWorld{}), replay.Seed, GetTickCount(), TDifficulty::Normal, world, {}, 0);
    form.Scenes().Apply(TSceneRequest::Switch(TSceneId::Game));
  } else {
    // The game scene has to be current before F3 is sent, since the save is loaded by the same key
    // press a player would use. This happens before frame 1, at the starting tick count.
    form.Scenes().Apply(TSceneRequest::Switch(TSceneId::Game));
    TReplayEvent load;
    load.Kind = TReplayEvent::KeyPress;
    load.Key = VK_F3;
    Deliver(form, pad, load);
  }

  size_t next = 0;
  for (int64_t frame = 1; frame <= replay.End; ++frame) {
    // Durations repeat in turn: with 6667 and 20000, frames 1 and 3 last 6667 us and frame 2 lasts
    // 20000. Time moves before the events are delivered, so their handlers already see this
    // frame's clock.
    clock.Advance(replay.FrameMicros[static_cast<size_t>(frame - 1) % replay.FrameMicros.size()]);
    // Events marked for frame 1 or earlier all arrive before the first pass, and those after the
    // last frame are never delivered.
    for (; next < replay.Events.size() && replay.Events[next].Frame <= frame; ++next) {
      Deliver(form, pad, replay.Events[next]);
    }
    if (director) {
      // The director is asked after the script's events have been delivered, so it decides on the
      // world as they left it.
      for (const TReplayEvent& e : director(frame, form.CurrentScene(), world)) Deliver(form, pad, e);
    }
    // The last frame counts even off the interval: an interval of 1000 and an end of 2500 give
    // checkpoints at 1000, 2000 and 2500.
    const bool checkpoint = frame % replay.Checkpoint == 0 || frame == replay.End;
    // Only checkpoint frames are drawn for real; the others run every drawing call but
    // rasterise nothing, which changes nothing the game keeps.
    SetDrawDryRun(form.PDraw, !checkpoint);
    form.PTimer.Pass();
    SetDrawDryRun(form.PDraw, false);
    // Mixed after the pass and for the same duration the clock was advanced by, which keeps sound
    // and game on one timeline.
    if (sound != nullptr) MixFrame(*sound, mix, replay.FrameMicros[static_cast<size_t>(frame - 1) % replay.FrameMicros.size()]);
    if (!checkpoint) continue;
    TCheckpoint c;
    c.Frame = frame;
    c.Ticks = ticks;
    c.Snapshot = WorldSnapshotText(form.CurrentScene(), form.Game(), &form.Shell.GuiTexture);
    // The world hash is taken of the snapshot text, so a change in how that text is written
    // changes the hash even when the game plays the same.
    c.World = Fnv1a64(c.Snapshot.data(), c.Snapshot.size());
    c.RelativeSnapshot =
        WorldSnapshotText(form.CurrentScene(), form.Game(), &form.Shell.GuiTexture, replay.StartTicks);
    // Read only here, past the skip above, because on other frames nothing was rasterised.
    c.Pixels = form.PDraw.ReadPixels();
    c.Picture = Fnv1a64(c.Pixels.data(), c.Pixels.size());
    // The checkpoint is a local that ends with this pass of the loop; the callback must copy what
    // it wants to keep.
    onCheckpoint(c);
  }
}

// The reverse of ParseEvent: a line printed here can be pasted into a replay and gives the same
// event.
std::string EventLine(const TReplayEvent& e) {
  std::string s = "at " + std::to_string(e.Frame) + " ";
  switch (e.Kind) {
    case TReplayEvent::Move:
      return s + "move " + std::to_string(e.X) + " " + std::to_string(e.Y);
    case TReplayEvent::Left:
      return s + "left " + std::to_string(e.X) + " " + std::to_string(e.Y);
    case TReplayEvent::Right:
      return s + "right " + std::to_string(e.X) + " " + std::to_string(e.Y);
    case TReplayEvent::KeyPress:
      // Written as a number, which KeyCode accepts as readily as a name, so no reverse table of
      // keys is needed.
      return s + "key " + std::to_string(e.Key);
    case TReplayEvent::PadLeft:
    case TReplayEvent::PadRight:
      return s + (e.Kind == TReplayEvent::PadLeft ? "pad left " : "pad right ") + std::to_string(e.X) + " " +
             std::to_string(e.Y);
    case TReplayEvent::PadButton:
      return s + "pad button " + PadButtonName(e.Button);
    case TReplayEvent::PadRemoved:
      return s + "pad removed";
  }
  return s;
}

// Checkpoints are compared as whole strings, and other code looks for "frame " and " picture " in
// them, so changing this format means recording the expected files anew.
std::string CheckpointLine(const TCheckpoint& c) {
  return "frame " + std::to_string(c.Frame) + " ticks " + std::to_string(c.Ticks) + " world " + Hex16(c.World) +
         " picture " + Hex16(c.Picture);
}

std::string SnapshotBlock(const TCheckpoint& c) {
  // SnapshotsByFrame splits on this heading. The snapshot text has to end in a newline, or the
  // next block's heading would not start a line of its own.
  return "== frame " + std::to_string(c.Frame) + "\n" + c.Snapshot;
}

namespace {

// "name=value" lines and "List[i] a=1 b=2" lines as a map from "name" or "List[i].a" to value.
std::map<std::string, std::string> Fields(const std::string& snapshot) {
  std::map<std::string, std::string> out;
  std::istringstream lines(snapshot);
  std::string line;
  while (std::getline(lines, line)) {
    // A line without a space is a single variable; with one, the text before the first space names
    // the list item and the rest is its fields.
    const size_t space = line.find(' ');
    if (space == std::string::npos) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
      continue;
    }
    const std::string item = line.substr(0, space);
    std::istringstream tokens(line.substr(space + 1));
    std::string token;
    while (tokens >> token) {
      const size_t eq = token.find('=');
      if (eq != std::string::npos) out[item + "." + token.substr(0, eq)] = token.substr(eq + 1);
    }
  }
  return out;
}

std::map<int64_t, std::string> SnapshotsByFrame(const std::string& text) {
  std::map<int64_t, std::string> out;
  std::istringstream lines(text);
  std::string line;
  // Stays -1 until the first heading, so lines before it are dropped.
  int64_t frame = -1;
  while (std::getline(lines, line)) {
    if (line.rfind("== frame ", 0) == 0) {
      // Nine is the length of "== frame ", so the number starts there.
      frame = std::stoll(line.substr(9));
      continue;
    }
    if (frame >= 0) out[frame] += line + "\n";
  }
  return out;
}

// Goes through the expected fields first, for changed and missing ones, then through the actual
// ones for those that are new. The maps sort by name as text, so List[10] is reported before
// List[2].
std::string DescribeFieldChanges(const std::string& expected, const std::string& actual) {
  const auto a = Fields(expected), b = Fields(actual);
  std::string out;
  int shown = 0;
  auto note = [&](const std::string& name, const std::string& was, const std::string& now) {
    // Counts every difference but writes out only the first 25; with 30 the report closes with
    // "... and 5 more".
    if (shown++ < 25) out += "  " + name + ": expected " + was + ", got " + now + "\n";
  };
  for (const auto& [name, value] : a) {
    const auto it = b.find(name);
    if (it == b.end()) note(name, value, "(missing)");
    else if (it->second != value) note(name, value, it->second);
  }
  for (const auto& [name, value] : b)
    if (!a.count(name)) note(name, "(missing)", value);
  if (shown > 25) out += "  ... and " + std::to_string(shown - 25) + " more\n";
  return out;
}

}  // namespace

namespace {

// A checkpoint line without its picture hash.
std::string WithoutPicture(const std::string& line) {
  // Without a " picture " part find gives npos and the whole line stays, as with "(no line)".
  return line.substr(0, line.find(" picture "));
}

}  // namespace

std::string CompareWithExpected(const std::vector<TCheckpoint>& actual, const std::string& expectedLines,
                                const std::string& expectedSnapshots, const std::set<int64_t>& worldOnly) {
  std::vector<std::string> expected;
  std::istringstream lines(expectedLines);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) expected.push_back(line);
  const auto snapshots = SnapshotsByFrame(expectedSnapshots);
  // Runs to the longer of the two lists, so a checkpoint missing on either side shows up as "(no
  // line)" against a real one.
  for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(no line)";
    const std::string got = i < actual.size() ? CheckpointLine(actual[i]) : "(no line)";
    if (want == got) continue;
    // The frame, the tick count and the world hash must still agree here; only the picture hash is
    // left out.
    if (i < actual.size() && worldOnly.count(actual[i].Frame) && WithoutPicture(want) == WithoutPicture(got)) continue;
    std::string report = "first difference at checkpoint " + std::to_string(i + 1) + ":\n  expected " + want +
                         "\n  got      " + got + "\n";
    // When the run ended early there is no snapshot to compare, and the report holds just the two
    // lines.
    if (i < actual.size()) {
      const auto it = snapshots.find(actual[i].Frame);
      if (it == snapshots.end()) {
        report += "no expected snapshot for frame " + std::to_string(actual[i].Frame) + "\n";
      } else {
        const std::string changes = DescribeFieldChanges(it->second, actual[i].Snapshot);
        report += changes.empty() ? "the world is the same; the picture differs\n"
                                  : "variables that differ at frame " + std::to_string(actual[i].Frame) + ":\n" + changes;
      }
    }
    return report;
  }
  return {};
}

std::string CompareRelativeToStart(const std::vector<TCheckpoint>& reference, const std::vector<TCheckpoint>& other) {
  // Settled first, so that the loop can use one index for both lists.
  if (reference.size() != other.size()) {
    return std::to_string(reference.size()) + " checkpoints against " + std::to_string(other.size()) + "\n";
  }
  for (size_t i = 0; i < reference.size(); ++i) {
    const TCheckpoint& a = reference[i];
    const TCheckpoint& b = other[i];
    // The World hash is left out on purpose: it is taken of the snapshot with absolute tick
    // stamps, which differ between starting counts. RelativeSnapshot stands in for it, so the
    // caller must have kept that text in both lists.
    if (a.Frame == b.Frame && a.Ticks == b.Ticks && a.Picture == b.Picture && a.RelativeSnapshot == b.RelativeSnapshot)
      continue;
    std::string report = "first difference at frame " + std::to_string(a.Frame) + ":\n";
    if (a.Ticks != b.Ticks) report += "  ticks run: " + std::to_string(a.Ticks) + ", then " + std::to_string(b.Ticks) + "\n";
    if (a.Picture != b.Picture) report += "  the picture differs\n";
    report += DescribeFieldChanges(a.RelativeSnapshot, b.RelativeSnapshot);
    return report;
  }
  return {};
}
