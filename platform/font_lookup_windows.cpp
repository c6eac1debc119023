#include <windows.h>

#include <cstring>
#include <memory>

#include "platform/canvas.h"
#include "platform/font_lookup.h"
#include "platform/windows_text.h"

namespace {

// 'ttcf' as GetFontData wants a table tag: the first four bytes of the file, byte-swapped.
constexpr DWORD kCollectionTag = 0x66637474;

// A screen device context for as long as the lookup needs one.
struct TScreenDc {
  HDC Dc = CreateCompatibleDC(nullptr);
  ~TScreenDc() {
    if (Dc) DeleteDC(Dc);
  }
};

// A font selected into the context, deselected and freed on the way out.
struct TSelectedFont {
  TSelectedFont(HDC dc, HFONT font) : dc_(dc), font_(font), old_(font ? SelectObject(dc, font) : nullptr) {}
  ~TSelectedFont() {
    if (old_) SelectObject(dc_, old_);
    if (font_) DeleteObject(font_);
  }
  bool Ok() const { return font_ != nullptr && old_ != nullptr; }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// Asks GDI for an outline font by name, as any Windows program would: GDI applies the
// system's substitutions and, for a name it has no outline font for (the bitmap "System"
// face, or a name no font has), picks its nearest outline face.
HFONT CreateOutlineFont(const std::string& faceName) {
  LOGFONTW want{};
  want.lfHeight = -32;
  want.lfWeight = FW_NORMAL;
  want.lfCharSet = DEFAULT_CHARSET;
  want.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  want.lfQuality = ANTIALIASED_QUALITY;
  const std::wstring wide = WideFromUtf8(faceName);
  wcsncpy(want.lfFaceName, wide.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&want);
}

std::string ChosenFaceName(HDC dc) {
  wchar_t name[LF_FACESIZE] = {};
  const int n = GetTextFaceW(dc, LF_FACESIZE, name);
  return n > 0 ? Utf8FromWide(name) : std::string();
}

// The whole font file of the selected font: the collection when it is one, else the font.
std::shared_ptr<std::vector<unsigned char>> FontData(HDC dc, DWORD* table) {
  for (const DWORD tag : {kCollectionTag, DWORD(0)}) {
    const DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0) continue;
    auto bytes = std::make_shared<std::vector<unsigned char>>(size);
    if (GetFontData(dc, tag, 0, bytes->data(), size) != size) continue;
    *table = tag;
    return bytes;
  }
  return nullptr;
}

}  // namespace

// GDI does not tell which face of a collection it chose: a collection comes back with index
// -1, and the face whose family is the chosen name is taken from it.
TFontSource LookUpFont(const std::string& faceName) {
  TScreenDc screen;
  if (!screen.Dc) throw EFontError("no device context to look up fonts in");
  for (const std::string& name : {faceName, std::string("Arial"), std::string("Tahoma")}) {
    TSelectedFont font(screen.Dc, CreateOutlineFont(name));
    if (!font.Ok()) continue;
    DWORD table = 0;
    auto bytes = FontData(screen.Dc, &table);
    if (!bytes) continue;
    TFontSource found;
    found.Name = ChosenFaceName(screen.Dc);
    found.Index = table == kCollectionTag ? -1 : 0;
    found.Bytes = std::move(bytes);
    return found;
  }
  throw EFontError("Windows has no outline font for \"" + faceName + "\"");
}
