// The browser's page taking the mouse back or giving it again, passed to the window loop as an
// SDL event of its own.
#pragma once

#include <SDL.h>

#include <optional>

// Tells the loop, from outside its events (the browser's page), that the system took the mouse
// back or gave it again: the form hears of it at the loop's next turn.
void PostPointerCapture(bool captured);

// Whether the mouse was captured, when `e` is such an event; nothing for every other event.
std::optional<bool> PointerCaptureOf(const SDL_Event& e);
