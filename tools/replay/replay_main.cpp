// vorlix_replay [--check | --record] FILE.replay
//   Runs a golden replay headless and prints one line per checkpoint.
//   --check   compares the lines with FILE.expected beside the replay; on a difference, names
//             the first checkpoint that differs and the variables that differ (from
//             FILE.snapshot) and exits with status 1.
//   --record  writes FILE.expected and FILE.snapshot; only when behaviour changes on purpose.
//   --data DIR   takes img/ from DIR instead of from beside this program.
//   --world-only-at F,F,...   with --check, compares only the world hash at those frames
//             (pictures with text in a face the system supplies, which differ between systems).
//   --until F   with --check, plays only the first F frames (F a checkpoint's frame) and
//             compares the checkpoints up to there: the long replays' shorter run in the slow
//             builds.
//   --sound   mixes the game's sounds offline all along (snd/ beside img/) and says at the end
//             how much was mixed: the checkpoints must come out the same as without it, and
//             with --check the loudest sample must be plainly audible (a mixer that gives
//             silence fails).
//   --pictures DIR   also writes each checkpoint's picture as DIR/frame_F.png, to look at.
//   --record-games DIR   records the games played into DIR as the game records a player's
//             (recordings to watch, to verify or to time --verify with).
//   --ticks N   starts the tick count at N instead of where the replay says.
//   --same-from-ticks N,N,...   also plays the replay from each of these tick counts and checks
//             that every checkpoint comes out as in the first run once tick stamps are taken
//             relative to each run's start (the same ticks, picture and world); exits with
//             status 1 when one does not. Play must not depend on when the tick count wraps.
//   --bot hunt|hunt-forever|approach|pad-hunt FROM   authoring aid: from frame FROM on, plays by itself
//             (hunt: walks to the nearest enemy and shoots it; hunt-forever: also quick-loads
//             after the end; approach: walks up to the nearest enemy and never shoots; pad-hunt:
//             hunts with the gamepad's sticks and trigger) and prints its events as replay lines instead of
//             the checkpoints, for pasting at the end of the replay.
// The game's data comes from img/ beside this program unless --data says otherwise.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/world.h"
#include "platform/files.h"
#include "tools/art/png_writer.h"
#include "tools/replay/replay.h"

namespace fs = std::filesystem;

namespace {

// What the loudest sample of a replay's mix must reach: a quarter of full scale. Every replay
// has a shot, a hit or a game's end within earshot, each louder than that; the wind alone
// stays below it, and a mixer that gives silence or drops the sounds' gain stays far below.
constexpr int kAudiblePeak = 8000;

std::string ReadText(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path.string());
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const fs::path& path, const std::string& text) {
  WriteFileBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

// The nearest living enemy to the player: its offset from the screen centre now, and where it
// will be when a bullet fired now reaches it.
bool NearestEnemy(const TWorld& w, int32_t& dx, int32_t& dy, int32_t& leadX, int32_t& leadY) {
  double best = -1;
  for (int32_t i = 0; i < w.Enemies.Count; ++i) {
    const TEnemy& e = w.Enemies.Items[i];
    if (e.HP <= 0) continue;
    const double ex = e.X - w.Player.X, ey = e.Y - w.Player.Y;
    const double d = ex * ex + ey * ey;
    if (best >= 0 && d >= best) continue;
    best = d;
    dx = static_cast<int32_t>(ex);
    dy = static_cast<int32_t>(ey);
    const double flight = std::sqrt(d) / 4.8;
    const double a = e.WalkAngle * 3.14159265358979 / 180.0;
    const double moving = e.TargetX == -1 ? 0.0 : e.Speed;
    leadX = static_cast<int32_t>(ex - std::sin(a) * moving * flight);
    leadY = static_cast<int32_t>(ey - std::cos(a) * moving * flight);
  }
  return best >= 0;
}

// A stick pushed all the way towards (dx, dy), as the controller reports it.
TReplayEvent FullPush(TReplayEvent::TKind stick, int64_t frame, double dx, double dy) {
  const double length = std::max(1.0, std::hypot(dx, dy));
  TReplayEvent e;
  e.Frame = frame;
  e.Kind = stick;
  e.X = static_cast<int32_t>(std::lround(dx / length * 32767));
  e.Y = static_cast<int32_t>(std::lround(dy / length * 32767));
  return e;
}

// The gamepad's hunt: the right stick aims where the nearest enemy will be, the trigger fires
// six times a second while it is on the screen, and the left stick closes in from afar, backs
// off when too near, and lets go between.
std::vector<TReplayEvent> PadBot(int64_t frame, const TWorld& w) {
  std::vector<TReplayEvent> out;
  int32_t dx = 0, dy = 0, leadX = 0, leadY = 0;
  if (!NearestEnemy(w, dx, dy, leadX, leadY)) return out;
  const bool onScreen = dx > -390 && dx < 390 && dy > -290 && dy < 290;
  if (frame % 6 == 0 && onScreen) {
    out.push_back(FullPush(TReplayEvent::PadRight, frame, leadX, leadY));
    TReplayEvent pull;
    pull.Frame = frame;
    pull.Kind = TReplayEvent::PadButton;
    pull.Button = TPadButton::RightTrigger;
    out.push_back(pull);
  }
  if (frame % 90 == 0) {
    const double distance = std::hypot(dx, dy);
    const double sign = distance > 250 ? 1 : distance < 150 ? -1 : 0;
    out.push_back(FullPush(TReplayEvent::PadLeft, frame, sign * dx, sign * dy));
  }
  return out;
}

std::vector<TReplayEvent> Bot(const std::string& mode, int64_t from, int64_t frame, TSceneId scene,
                              const TWorld& w) {
  std::vector<TReplayEvent> out;
  auto add = [&](TReplayEvent::TKind kind, int32_t x, int32_t y, uint16_t key = 0) {
    TReplayEvent e;
    e.Frame = frame;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    e.Key = key;
    out.push_back(e);
  };
  if (frame < from || scene != TSceneId::Game) return out;
  if (w.GameWon || w.GameLost) {
    // The long replays go on from the quick save their script made.
    if (mode == "hunt-forever" && frame % 200 == 0) add(TReplayEvent::KeyPress, 0, 0, VK_F3);
    return out;
  }
  if (mode == "pad-hunt") return PadBot(frame, w);
  int32_t dx = 0, dy = 0, leadX = 0, leadY = 0;
  if (!NearestEnemy(w, dx, dy, leadX, leadY)) return out;
  const bool onScreen = dx > -390 && dx < 390 && dy > -290 && dy < 290;
  const bool hunting = mode != "approach";
  if (hunting && onScreen) {
    if (frame % 6 == 0) add(TReplayEvent::Right, 400 + std::clamp(leadX, -399, 399), 300 + std::clamp(leadY, -299, 299));
    if (frame % 90 == 0) {
      // Keep a fighting distance: close in from afar, back off when too near.
      const int32_t sign = dx * dx + dy * dy > 250 * 250 ? 1 : -1;
      add(TReplayEvent::Left, 400 + std::clamp(sign * dx / 2, -340, 340), 300 + std::clamp(sign * dy / 2, -240, 240));
    }
    return out;
  }
  const bool close = dx * dx + dy * dy < 160 * 160;
  if (frame % 60 == 0 && !(mode == "approach" && close)) {
    add(TReplayEvent::Left, 400 + std::clamp(dx, -340, 340), 300 + std::clamp(dy, -240, 240));
  }
  return out;
}

// The expected checkpoint lines up to frame `last`.
std::string ExpectedUpTo(const std::string& lines, int64_t last) {
  std::istringstream in(lines);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    int64_t frame = 0;
    if (std::sscanf(line.c_str(), "frame %lld", reinterpret_cast<long long*>(&frame)) == 1 && frame > last) break;
    out += line + "\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode, file, pictures, bot, recordGames, data = ProgramFolder();
  int64_t botFrom = 0, until = 0;
  bool withSound = false;
  std::set<int64_t> worldOnly;
  std::optional<uint32_t> ticks;
  std::vector<uint32_t> sameFrom;
  TReplaySound sound;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check" || a == "--record") mode = a;
    else if (a == "--sound") withSound = true;
    else if (a == "--pictures" && i + 1 < argc) pictures = argv[++i];
    else if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--record-games" && i + 1 < argc) recordGames = argv[++i];
    else if (a == "--until" && i + 1 < argc) until = std::stoll(argv[++i]);
    else if (a == "--world-only-at" && i + 1 < argc) {
      std::istringstream frames(argv[++i]);
      for (std::string frame; std::getline(frames, frame, ',');) worldOnly.insert(std::stoll(frame));
    }
    else if (a == "--ticks" && i + 1 < argc) ticks = static_cast<uint32_t>(std::stoull(argv[++i]));
    else if (a == "--same-from-ticks" && i + 1 < argc) {
      std::istringstream counts(argv[++i]);
      for (std::string count; std::getline(counts, count, ',');)
        sameFrom.push_back(static_cast<uint32_t>(std::stoull(count)));
    }
    else if (a == "--bot" && i + 2 < argc) {
      bot = argv[++i];
      botFrom = std::stoll(argv[++i]);
    }
    else file = a;
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: vorlix_replay [--check | --record] FILE.replay\n");
    return 2;
  }
  try {
    const fs::path path(file);
    TReplay replay = ParseReplay(ReadText(path), path.parent_path().string());
    if (ticks) replay.StartTicks = *ticks;
    if (until != 0) {
      // Cut at a checkpoint, so that the shortened run's last line is one of the file's.
      if (mode != "--check" || until < 0 || (until < replay.End && until % replay.Checkpoint != 0)) {
        std::fprintf(stderr, "vorlix_replay: --until takes a checkpoint's frame, and only with --check\n");
        return 2;
      }
      replay.End = std::min(replay.End, until);
    }
    std::vector<TCheckpoint> run;
    std::string lines, snapshots;
    TReplayDirector director;
    if (!bot.empty()) {
      director = [&](int64_t frame, TSceneId scene, const TWorld& world) {
        std::vector<TReplayEvent> events = Bot(bot, botFrom, frame, scene, world);
        for (const TReplayEvent& e : events) std::printf("%s\n", EventLine(e).c_str());
        return events;
      };
    }
    RunReplay(replay, data, [&](const TCheckpoint& c) {
      const std::string line = CheckpointLine(c);
      std::printf("%s%s\n", bot.empty() ? "" : "# ", line.c_str());
      std::fflush(stdout);
      lines += line + "\n";
      snapshots += SnapshotBlock(c);
      if (!pictures.empty()) {
        TBitmapEx picture(800, 600);
        if (c.Pixels.size() == picture.Pixels.size()) picture.Pixels = c.Pixels;
        for (size_t i = 3; i < picture.Pixels.size(); i += 4) picture.Pixels[i] = 255;  // as on screen
        fs::create_directories(pictures);
        WriteFileBytes((fs::path(pictures) / ("frame_" + std::to_string(c.Frame) + ".png")).string(),
                       EncodePng(picture));
      }
      run.push_back(c);
      run.back().Pixels.clear();
      if (mode != "--check") run.back().Snapshot.clear();
      if (sameFrom.empty()) run.back().RelativeSnapshot.clear();
    }, director, withSound ? &sound : nullptr, recordGames);
    for (const uint32_t start : sameFrom) {
      TReplay moved = replay;
      moved.StartTicks = start;
      std::vector<TCheckpoint> other;
      RunReplay(moved, data, [&](const TCheckpoint& c) {
        other.push_back(c);
        other.back().Pixels.clear();
      });
      const std::string report = CompareRelativeToStart(run, other);
      if (!report.empty()) {
        std::fprintf(stderr, "%s: from tick count %u against %u: %s", path.filename().string().c_str(), start,
                     replay.StartTicks, report.c_str());
        return 1;
      }
      std::printf("%s: the same from tick count %u\n", path.filename().string().c_str(), start);
    }
    if (withSound) {
      std::fprintf(stderr, "sound: %lld frames mixed, loudest sample %d\n", static_cast<long long>(sound.Frames),
                   sound.Peak);
    }
    fs::path expected = path, snapshot = path;
    expected.replace_extension(".expected");
    snapshot.replace_extension(".snapshot");
    if (mode == "--record") {
      WriteText(expected, lines);
      WriteText(snapshot, snapshots);
      std::printf("recorded %s and %s\n", expected.string().c_str(), snapshot.string().c_str());
    } else if (mode == "--check") {
      const std::string report =
          CompareWithExpected(run, ExpectedUpTo(ReadText(expected), replay.End), ReadText(snapshot), worldOnly);
      if (!report.empty()) {
        std::fprintf(stderr, "%s: %s", path.filename().string().c_str(), report.c_str());
        return 1;
      }
      // Every replay plays sounds: a shot, a click or at least the wind. Silence all along means
      // the mixer or the sounds are broken, however well the game played.
      if (withSound && sound.Peak < kAudiblePeak) {
        std::fprintf(stderr, "%s: the mix stayed silent (loudest sample %d, below %d)\n", path.filename().string().c_str(),
                     sound.Peak, kAudiblePeak);
        return 1;
      }
      std::printf("%s: every checkpoint matches%s%s\n", path.filename().string().c_str(),
                  worldOnly.empty() ? "" : " (only the world at the listed frames)",
                  until != 0 ? (" (up to frame " + std::to_string(replay.End) + ")").c_str() : "");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlix_replay: %s\n", e.what());
    return 2;
  }
  return 0;
}
