// Private to the platform layer: what the browser build asks of the page around it.
#pragma once

// The game's files changed (a file written, renamed or removed): the page copies the player's
// folder to the browser's storage at the end of this frame, and says so on the screen if the
// browser refuses (the storage is full, or private browsing keeps none).
void BrowserFilesChanged();

// Whether the page is in full screen, or is going there. With an argument, asks the browser to go
// to full screen or back and tells the same after the asking: the browser does it a little later,
// and only just after the player's click or key press.
bool BrowserFullScreen();
bool BrowserFullScreen(bool wanted);

// How the page scales the 800 x 600 canvas: sharp (whole multiples, each pixel a square of
// pixels) or smooth (as large as the browser's window allows).
void BrowserScaleSharply(bool sharp);
