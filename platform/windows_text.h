// Private to the platform layer on Windows: the game's strings are UTF-8, Windows' wide
// functions take UTF-16.
#pragma once

#include <string>

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
// Windows' own words for an error code, without the line break it ends them with.
std::string WindowsErrorText(unsigned long code);
