// Private to the platform layer: finding the font a face name means on this system. Linux asks
// fontconfig for a file; Windows asks GDI, which hands out the font's data instead of a path.
// Either way a name no font has resolves to the system's usual substitute, never to nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct TFontSource {
  // The font file, or where the system gave data rather than a file, the face it chose.
  std::string Name;
  // The face within a collection; -1 when only the family name (Name) tells which face it is.
  int Index = 0;
  // The font's bytes when the system handed them out (empty for a file).
  std::shared_ptr<const std::vector<unsigned char>> Bytes;
};

// Throws EFontError when the system has no font at all to offer.
TFontSource LookUpFont(const std::string& faceName);
