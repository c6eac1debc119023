// vorlix_assets <outdir>: draws every file of img/ into <outdir>, creating it.
#include <cstdio>
#include <exception>

#include "tools/art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlix_assets <outdir>\n");
    return 2;
  }
  try {
    WriteAssetFiles(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlix_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
