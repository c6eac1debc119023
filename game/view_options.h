// How the player asked the game's picture to be drawn. The game scene holds them and hands them
// to every frame; they are the player's settings, not the game's, so the world (which is saved)
// never carries them.
#pragma once

struct TViewOptions {
  // The minimap tells the player from the enemies by shape as well as by colour: the player is
  // a plus, the enemies stay square dots.
  bool MinimapShapes = false;

  friend bool operator==(const TViewOptions&, const TViewOptions&) = default;
};
