// The default error reporter: what the player sees when an input handler fails
// (a damaged quick-save file, say). Writes to stderr and, where a display exists, shows a
// message box; its own failures are ignored.
#pragma once

#include <string>

void ReportError(const std::string& message);

// Tests silence the message box (stderr still gets the line).
void SetErrorBoxesEnabled(bool enabled);
