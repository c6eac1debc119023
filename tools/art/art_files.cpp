// Encodes every picture of img/ with the game's own writers and writes the folder.
#include <filesystem>
#include <stdexcept>

#include "tools/art/art.h"
#include "tools/art/glyph_font_writer.h"
#include "tools/art/png_writer.h"

std::vector<TAssetFile> BuildAssetFiles() {
  std::vector<TAssetFile> files;
  files.push_back({"tex0.tga", EncodeTga32(DrawInterfaceTexture(), true)});
  files.push_back({"tex1.tga", EncodeTga32(DrawMenuTexture(), true)});
  files.push_back({"dirt2.jpg", EncodeJpeg(DrawGround(), 90)});
  files.push_back({"rough.tga", EncodeTga32(DrawRough(), true)});
  files.push_back({"tree.tga", EncodeTga32(DrawTrees(), true)});
  files.push_back({"blood.tga", EncodeTga32(DrawBlood(), true)});
  files.push_back({"man.tga", EncodeTga32(DrawSoldiers(), true)});
  TGlyphFontSource hud;
  hud.FaceName = "DejaVu Sans";
  hud.TextureSide = 512;  // 32-texel cells; the point size is the writer's default for that side
  files.push_back({"tahoma.gft", RenderGlyphFontFile(hud)});
  return files;
}

void WriteAssetFiles(const std::string& dir) {
  std::filesystem::create_directories(dir);
  for (const TAssetFile& file : BuildAssetFiles())
    WriteFileBytes((std::filesystem::path(dir) / file.Name).string(), file.Bytes);
}
