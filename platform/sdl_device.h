// Private to the platform layer: the SDL side of the rendering device, shared by the
// device, the texture images, the message loop and the error reporter.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/letterbox.h"
#include "platform/power_draw.h"

class TAGFImage;

// One quad exactly as it goes to SDL_RenderGeometry; the benchmark replays these to
// measure what the device adds on top of SDL's own work.
struct TRawQuad {
  SDL_Texture* texture = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_Vertex vertices[4];
};

struct TPowerDraw::Impl {
  bool initialized = false;
  bool videoHeld = false;  // we hold a reference on SDL's video subsystem
  std::string lastError;   // why the last Initialize or SetVideoMode failed
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // offscreen target
  SDL_Renderer* renderer = nullptr;
  int32_t logicalWidth = 800;
  int32_t logicalHeight = 600;
  int fittedWidth = 0, fittedHeight = 0;  // output size the letterbox was last fitted to
  // The picture shows each of its pixels as a whole square of output pixels (1 x 1, or larger
  // when scaled sharply): texels shown 1:1 on the picture are then sampled nearest.
  bool unitScale = false;
  TScaling scaling = TScaling::Smooth;
  // Direct3D 9 takes no viewport that starts left of or above the output, which filling the
  // screen needs; there the picture stays fitted.
  bool overhangingViewport = true;
  bool fullScreen = false;  // the window covers its display
  bool focused = true;      // the window has the keyboard, as the events told us
  // Where the window was before it went full screen; w 0 when it started full screen.
  SDL_Rect windowedRect{0, 0, 0, 0};
  // Images created on this device: their textures go before the renderer does.
  std::unordered_set<TAGFImage*> images;
  // When set, TextureMap also records every quad it sends.
  std::vector<TRawQuad>* capture = nullptr;
  // When set, TextureMap stops short of handing its quad over (see draw_reference.h).
  bool dryRun = false;
};

// The window of the device brought up last, or null (the error box's parent).
SDL_Window* CurrentGameWindow();

// Shared by the device's own files (power_draw*.cpp).

// The game's colours are $AABBGGRR: red in the low byte.
inline SDL_Color ToSdlColor(uint32_t c) {
  return SDL_Color{static_cast<Uint8>(c), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c >> 16),
                   static_cast<Uint8>(c >> 24)};
}
// Where the picture sits on an output of that size, in the device's scaling.
TLetterbox PictureBox(const TPowerDraw::Impl& d, int outputW, int outputH);
// SDL refits its letterbox when it sees the window's size change among the events; a frame
// or a read may come before that event is read, so refit against the output as it is.
void RefitLetterbox(TPowerDraw::Impl& d);
// Puts the picture where PictureBox says on the renderer's output, whatever SDL last did.
void PlacePicture(TPowerDraw::Impl& d);
// In full screen, while the game has the focus, the mouse stays on the picture: a pointer
// lost in a bar would leave the game's own cursor stuck at the edge with nothing to show.
// In a window, or with the focus elsewhere, it is free.
void HoldMouse(TPowerDraw::Impl& d);
