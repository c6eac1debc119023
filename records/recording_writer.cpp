/*
 * Encodes a game's ticks and events as records, gathers them into blocks of bounded size and
 * appends finished blocks to a growing file. TRecordingEncoder fills block_, and StoreBlock moves
 * it, compressed, to stored_; TRecordingWriter passes calls on to the encoder and writes what
 * TakeStored hands over. Limits are tested before a record's first byte is added, so a refused
 * call leaves no partial record. Begin has to come first, and no record may follow End.
 */
#include "records/recording_writer.h"

#include <stdexcept>

#include "platform/files.h"
#include "records/carried_state.h"

namespace {

// A block is stored before it grows past this at a tick's start, so that with the largest
// tick and quick loads after it, it stays within what a reader takes.
constexpr size_t kBlockSoftLimit = 64u << 10;
constexpr size_t kRecordOverhead = 16;  // a kind byte and a varint or two

// Allows 11 bytes for an action: its kind, two point steps and a clock step. Raising a limit until
// a tick and a loaded world no longer fit behind a nearly full block stops the build here.
static_assert(kBlockSoftLimit + kMaxActionsPerTick * 11 + kMaxWorldBytes + kRecordOverhead <
              kMaxPlainBlockBytes);

// Leans on Options being the last kind, as ReadAction does. A kind added behind it must move both
// bounds and stay below 64, where the flag bits begin.
bool KnownKind(TActionKind kind) {
  return static_cast<uint8_t>(kind) <= static_cast<uint8_t>(TActionKind::Options);
}

bool PointInRange(TPoint p) {
  return p.X >= -kMaxPointCoordinate && p.X <= kMaxPointCoordinate && p.Y >= -kMaxPointCoordinate &&
         p.Y <= kMaxPointCoordinate;
}

// Goes through the whole list before Tick writes anything, so a bad last action cannot leave half
// a tick in the block.
void CheckActions(std::span<const TAction> actions) {
  if (actions.size() > kMaxActionsPerTick) {
    throw ERecordingError("a tick with " + std::to_string(actions.size()) +
                          " actions is more than a recording holds (" + std::to_string(kMaxActionsPerTick) +
                          ")");
  }
  for (const TAction& a : actions) {
    if (!KnownKind(a.Kind))
      throw ERecordingError("an action of unknown kind " + std::to_string(static_cast<int>(a.Kind)));
    if (!PointInRange(a.At)) {
      throw ERecordingError("the point " + std::to_string(a.At.X) + ", " + std::to_string(a.At.Y) +
                            " lies too far outside the picture to record");
    }
  }
}

}  // namespace

TRecordingEncoder::TRecordingEncoder(const TRecordingHeader& h) {
  if (h.ProgramVersion.size() > kMaxProgramVersionBytes)
    throw ERecordingError("the program's version is too long to record");
  if (h.StartingWorld.size() > kMaxWorldBytes)
    throw ERecordingError("the starting world is too large to record");
  stored_ = RecordingFileStart();
  TRecordBytes header;
  header.U8(static_cast<uint8_t>(h.Difficulty));
  header.U64(h.Seed);
  header.U64(static_cast<uint64_t>(h.StartedAt));
  header.Sized(std::span(reinterpret_cast<const uint8_t*>(h.ProgramVersion.data()), h.ProgramVersion.size()));
  header.Sized(h.StartingWorld);
  header.U32(h.StartClock);
  WriteCarriedState(header, h.Carried);
  AppendRecordingBlock(stored_, header.Bytes(), compressor_);
  // Puts the first tick's number at the front of block_, where ReadTickBlock expects it.
  StartBlock();
}

void TRecordingEncoder::StartBlock() {
  block_.Clear();
  block_.Varint(ticks_);
  // A fresh block already holds its tick number, so its size cannot show whether it has records;
  // this flag does, and StoreBlock goes by it.
  blockHasRecords_ = false;
  blockTicks_ = 0;
  // Steps count from zero again in the new block, because the reader resets its clock and point
  // there too.
  lastClock_ = 0;
  lastPoint_ = TPoint{};
}

void TRecordingEncoder::StoreBlock() {
  if (!blockHasRecords_) return;
  AppendRecordingBlock(stored_, block_.Bytes(), compressor_);
  StartBlock();
}

// Must be called before a record's kind byte is written, since storing the block midway would
// split the record.
void TRecordingEncoder::MakeRoomFor(size_t bytes) {
  if (block_.Size() + bytes > kMaxPlainBlockBytes) StoreBlock();
}

std::vector<uint8_t> TRecordingEncoder::TakeStored() {
  std::vector<uint8_t> out;
  // The swap leaves stored_ empty, so bytes are handed over once and a second call gets nothing.
  out.swap(stored_);
  return out;
}

void TRecordingEncoder::CheckOpen() const {
  if (ended_) throw std::logic_error("the recording has ended");
}

void TRecordingEncoder::CheckInTick(const char* event) const {
  CheckOpen();
  if (ticks_ == 0) throw std::logic_error(std::string(event) + " before the first tick");
}

void TRecordingEncoder::Tick(uint32_t clock, std::span<const TAction> actions,
                             std::span<const uint32_t> actionClocks) {
  CheckOpen();
  CheckActions(actions);
  if (!actionClocks.empty() && actionClocks.size() != actions.size())
    throw std::logic_error("a tick's actions and their clocks do not pair up");
  if (ticks_ >= kMaxRecordedTicks) throw ERecordingError("the recording has reached its greatest length");
  if (actions_ + actions.size() > kMaxRecordedActions)
    throw ERecordingError("the recording has reached its greatest number of actions");
  // Has to come before any step is worked out: StoreBlock resets lastClock_ and lastPoint_, and
  // steps from the old values would decode wrongly in the new block.
  if (blockTicks_ >= kTicksPerBlock || block_.Size() >= kBlockSoftLimit) StoreBlock();

  block_.U8(static_cast<uint8_t>(TRecordKind::Tick));
  // The unsigned difference read as signed allows a clock that wraps or goes back: from 1000 to
  // 990 is -10, which zigzags to 19 and takes one byte.
  block_.SignedVarint(static_cast<int32_t>(clock - lastClock_));
  block_.Varint(actions.size());
  for (size_t i = 0; i < actions.size(); ++i) {
    const TAction& a = actions[i];
    // A point at 0, 0 is stored as no point and reads back the same. lastPoint_ then stays put, as
    // the reader's point does.
    const bool hasPoint = a.At != TPoint{};
    const int32_t clockStep = actionClocks.empty() ? 0 : static_cast<int32_t>(actionClocks[i] - clock);
    block_.U8(static_cast<uint8_t>(static_cast<uint8_t>(a.Kind) | (hasPoint ? kActionHasPoint : 0) |
                                   (clockStep != 0 ? kActionHasClock : 0)));
    if (hasPoint) {
      // Widened first so that the subtraction cannot overflow. From 100, 50 to 103, 48 the steps
      // are 3 and -2, stored as 6 and 3.
      block_.SignedVarint(int64_t{a.At.X} - lastPoint_.X);
      block_.SignedVarint(int64_t{a.At.Y} - lastPoint_.Y);
      lastPoint_ = a.At;
    }
    if (clockStep != 0) block_.SignedVarint(clockStep);
  }
  lastClock_ = clock;
  blockHasRecords_ = true;
  ++blockTicks_;
  ++ticks_;
  actions_ += actions.size();
}

void TRecordingEncoder::QuickSave() {
  CheckInTick("a quick save");
  MakeRoomFor(kRecordOverhead);
  block_.U8(static_cast<uint8_t>(TRecordKind::QuickSave));
  blockHasRecords_ = true;
}

void TRecordingEncoder::QuickLoad(std::span<const uint8_t> world) {
  CheckInTick("a quick load");
  if (world.size() > kMaxWorldBytes) throw ERecordingError("a loaded world is too large to record");
  if (worldBytes_ + world.size() > kMaxRecordedWorldBytes)
    throw ERecordingError("the recording has reached its greatest number of loaded worlds");
  // If this stores the block, the load opens the next one. It still belongs to the right tick,
  // because the reader's tick count runs across blocks.
  MakeRoomFor(world.size() + kRecordOverhead);
  block_.U8(static_cast<uint8_t>(TRecordKind::QuickLoad));
  block_.Sized(world);
  blockHasRecords_ = true;
  worldBytes_ += world.size();
}

void TRecordingEncoder::Checkpoint(uint64_t tick, uint64_t hash) {
  CheckOpen();
  if (tick > ticks_ || tick < lastCheckpoint_)
    throw std::logic_error("a checkpoint at tick " + std::to_string(tick) + " is out of order");
  // The 8 is for the hash, which is written at a fixed width.
  MakeRoomFor(kRecordOverhead + 8);
  block_.U8(static_cast<uint8_t>(TRecordKind::Checkpoint));
  block_.Varint(tick);
  block_.U64(hash);
  blockHasRecords_ = true;
  lastCheckpoint_ = tick;
}

void TRecordingEncoder::End(TGameEnd result, const TGameStats& stats) {
  CheckOpen();
  if (result > TGameEnd::ProgramClosed) throw std::logic_error("an end of unknown kind");
  // Five counts follow, each a varint of at most 10 bytes, hence 50.
  MakeRoomFor(kRecordOverhead + 50);
  block_.U8(static_cast<uint8_t>(TRecordKind::End));
  block_.U8(static_cast<uint8_t>(result));
  // The order is the one ReadEnd expects.
  for (uint64_t v : {stats.PlayTicks, stats.Kills, stats.HitsTaken, stats.ShotsFired, stats.ShotsHit}) block_.Varint(v);
  blockHasRecords_ = true;
  StoreBlock();
  ended_ = true;
}

TRecordingWriter::TRecordingWriter() = default;

TRecordingWriter::~TRecordingWriter() {
  // Nothing to save if Begin did not finish, the file is closed or End has run.
  if (!file_ || !file_->Open() || !encoder_ || encoder_->Ended()) return;
  // Left without an end: what the game played is kept, as a recording cut short.
  try {
    encoder_->StoreBlock();
    WriteStored();
  } catch (const std::exception&) {
    // Nothing to tell from a destructor; the blocks stored before stay readable.
  }
}

void TRecordingWriter::Begin(const std::string& path, const TRecordingHeader& header) {
  if (encoder_) throw std::logic_error("a recording has begun already");
  // Built before the file is touched, so a header that cannot be recorded leaves no ".part" file
  // behind.
  TRecordingEncoder encoder(header);
  if (FileExists(path)) throw EFileError("Cannot record to \"" + path + "\": a file of that name exists");
  file_ = std::make_unique<TGrowingFile>(PartPath(path));
  path_ = path;
  // Filled only after the file is there: if creating it throws, encoder_ stays empty and Begin can
  // be called again.
  encoder_.emplace(std::move(encoder));
  WriteStored();
}

TRecordingEncoder& TRecordingWriter::Encoder() {
  if (!encoder_) throw std::logic_error("the recording has not begun");
  return *encoder_;
}

void TRecordingWriter::WriteStored() {
  std::vector<uint8_t> bytes = encoder_->TakeStored();
  // Most ticks finish no block, and then there is nothing to append.
  if (!bytes.empty()) file_->Append(bytes);
}

void TRecordingWriter::Tick(uint32_t clock, std::span<const TAction> actions,
                            std::span<const uint32_t> actionClocks) {
  Encoder().Tick(clock, actions, actionClocks);
  WriteStored();
}

void TRecordingWriter::QuickSave() {
  // A block that this pushes out stays in the encoder until the next call that runs WriteStored;
  // the same goes for Checkpoint.
  Encoder().QuickSave();
}

void TRecordingWriter::QuickLoad(std::span<const uint8_t> worldBytes) {
  Encoder().QuickLoad(worldBytes);
  WriteStored();
}

void TRecordingWriter::Checkpoint(uint64_t tick, uint64_t hash) {
  Encoder().Checkpoint(tick, hash);
}

void TRecordingWriter::End(TGameEnd result, const TGameStats& stats) {
  Encoder().End(result, stats);
  WriteStored();
  // Last, so that the final block is in the file before it takes its finished name.
  file_->FinishAs(path_);
}

void TRecordingWriter::Abandon() {
  if (!file_ || !file_->Open() || !encoder_ || encoder_->Ended()) return;
  // The encoder is not ended, so Recording() stays true. The destructor may call StoreBlock again,
  // which does nothing when no records wait.
  encoder_->StoreBlock();
  WriteStored();
}

std::string TRecordingWriter::FilePath() const {
  if (path_.empty()) return "";
  // An abandoned recording has not ended, so it keeps its ".part" name here.
  return encoder_ && encoder_->Ended() ? path_ : PartPath(path_);
}
