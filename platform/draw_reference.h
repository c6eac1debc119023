// A recording of the quads the device sent to SDL in one frame, replayed straight into
// SDL_RenderGeometry with nothing of ours in between. The benchmark compares a frame drawn
// through TPowerDraw with its replay to see what share of the frame is our own work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TPowerDraw;

class TQuadRecording {
 public:
  TQuadRecording();
  ~TQuadRecording();
  TQuadRecording(const TQuadRecording&) = delete;
  TQuadRecording& operator=(const TQuadRecording&) = delete;

  // Every TextureMap between Start and Stop is recorded (and still drawn).
  void Start(TPowerDraw& device);
  void Stop(TPowerDraw& device);
  size_t Count() const;
  // Sends the recorded quads to the device's renderer; non-zero without a renderer.
  int32_t Replay(TPowerDraw& device) const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};

// With the dry run on, TextureMap does all of its own work and then stops short of handing
// the quad to SDL (or to the offscreen device's own filler): a frame drawn so costs only
// what the device itself adds.
void SetDrawDryRun(TPowerDraw& device, bool on);
