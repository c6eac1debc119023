/*
 * Lends the device a list to fill between Start and Stop, then replays it in recorded order, one
 * SDL call per quad.
 */
#include "platform/draw_reference.h"

#include <vector>

#include "platform/sdl_device.h"

// The recording of quads for the benchmark's reference drawer.
struct TQuadRecording::Data {
  std::vector<TRawQuad> quads;
};

TQuadRecording::TQuadRecording() : data_(std::make_unique<Data>()) {}
TQuadRecording::~TQuadRecording() = default;

void TQuadRecording::Start(TPowerDraw& device) {
  data_->quads.clear();
  // The device holds this pointer until Stop, so the recording must outlive the capture.
  device.impl()->capture = &data_->quads;
}

void TQuadRecording::Stop(TPowerDraw& device) {
  device.impl()->capture = nullptr;
}

void SetDrawDryRun(TPowerDraw& device, bool on) {
  device.impl()->dryRun = on;
}

size_t TQuadRecording::Count() const {
  return data_->quads.size();
}

int32_t TQuadRecording::Replay(TPowerDraw& device) const {
  SDL_Renderer* r = device.impl()->renderer;
  if (r == nullptr) return 1;
  // Triangles 0-1-2 and 0-2-3 share the diagonal 0-2, so vertices must follow the quad's outline.
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  for (const TRawQuad& q : data_->quads) {
    // Blend mode is texture state, and quads sharing a texture may differ in it.
    SDL_SetTextureBlendMode(q.texture, q.blend);
    SDL_RenderGeometry(r, q.texture, q.vertices, 4, kIndices, 6);
  }
  return 0;
}
