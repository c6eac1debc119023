// Fonts where the system has no font lookup of its own (the browser): the faces the game asks for
// come with the program in fonts/, chosen when it was built by the build machine's fontconfig,
// and fonts/faces.txt says which file each name means. Each line is "name<TAB>file<TAB>index";
// the line with an empty name is the face any other name falls back on, as fontconfig resolves
// every name to some font.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/font_lookup.h"

namespace {

struct TFace {
  std::string Name, File;
  int Index = 0;
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The faces listed in the table; throws EFontError when it cannot be read.
std::vector<TFace> ReadFaces(const std::string& fontsFolder) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(fontsFolder + "faces.txt");
  } catch (const std::exception& e) {
    throw EFontError(std::string("no table of the fonts that came with the game: ") + e.what());
  }
  std::vector<TFace> faces;
  std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) continue;
    TFace face{Lower(line.substr(0, tab1)), std::string(line.substr(tab1 + 1, tab2 - tab1 - 1)), 0};
    const std::string_view index = line.substr(tab2 + 1);
    for (const char c : index.substr(0, 4))
      if (c >= '0' && c <= '9') face.Index = face.Index * 10 + (c - '0');
    // A file name is a plain name inside fonts/, never a path out of it.
    if (face.File.empty() || face.File.find('/') != std::string::npos || face.File.find('\\') != std::string::npos)
      continue;
    faces.push_back(std::move(face));
  }
  return faces;
}

}  // namespace

TFontSource LookUpFont(const std::string& faceName) {
  const std::string folder = ProgramFolder() + "fonts/";
  const std::vector<TFace> faces = ReadFaces(folder);
  const std::string wanted = Lower(faceName);
  const TFace* fallback = nullptr;
  for (const TFace& face : faces) {
    if (face.Name == wanted) return {folder + face.File, face.Index, nullptr};
    if (face.Name.empty() && fallback == nullptr) fallback = &face;
  }
  if (fallback == nullptr) throw EFontError("no font came with the game for \"" + faceName + "\"");
  return {folder + fallback->File, fallback->Index, nullptr};
}
