// The INI reader of our own, under a name of its own so that the tests on Linux can hold it to
// inih's. The rest of the game calls ReadIni (platform/ini_reader.h).
#pragma once

#include <string_view>
#include <vector>

#include "platform/ini_reader.h"

// Reads `text` as ReadIni does on Linux, entry for entry and skipped line for skipped line.
std::vector<TIniSkippedLine> ReadIniPlain(std::string_view text, const TIniEntryHandler& onEntry);
