// `vorlix --verify FILE`: the recorded game played again without a window, as fast as it goes,
// checked at every checkpoint, and what it came to.
#pragma once

#include <string>

#include "app/command_line.h"

// On stdout the file, its result, play time, ticks and final world hash; on stderr why it failed
// (unreadable, another format version, or "does not match from mm:ss"), with status
// kExitRecordingFailed.
TCommandLineAnswer VerifyRecording(const std::string& path);
