// vorlix_assets <imgdir> <snddir>: draws every file of img/ into <imgdir> and synthesizes
// every sound of snd/ into <snddir>, creating both.
#include <cstdio>
#include <exception>

#include "tools/art/art.h"
#include "tools/sound/sounds.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vorlix_assets <imgdir> <snddir>\n");
    return 2;
  }
  try {
    WriteAssetFiles(argv[1]);
    WriteSoundFiles(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlix_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
