// Reading a recording: files that players keep and swap, so every byte is checked. A file
// cut off anywhere after its header reads up to its last whole block and says it was cut
// short; anything else wrong throws ERecordingError with a message saying what, and costs
// no more memory than the file's content can hold.
#pragma once

#include <cstdint>
#include <span>

#include "records/recording.h"

TRecording ReadRecording(std::span<const uint8_t> bytes);

// The same checks, keeping only what a list of recordings shows: no actions, no worlds.
TRecordingSummary ReadRecordingSummary(std::span<const uint8_t> bytes);
