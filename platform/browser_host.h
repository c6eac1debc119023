// Private to the platform layer: what the browser build asks of the page around it.
#pragma once

// The game's files changed (a file written, renamed or removed): the page copies the player's
// folder to the browser's storage at the end of this frame, and says so on the screen if the
// browser refuses (the storage is full, or private browsing keeps none).
void BrowserFilesChanged();
