// Private to the platform layer on Windows: the game's strings are UTF-8, Windows' wide
// functions take UTF-16.
#pragma once

#include <string>

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
