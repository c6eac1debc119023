// vorlix_icons <outdir>: draws the desktop icon at every size into <outdir>/vorlix-<size>.png.
#include <cstdio>
#include <exception>

#include "tools/art/art_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlix_icons <outdir>\n");
    return 2;
  }
  try {
    WriteIconFiles(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlix_icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
