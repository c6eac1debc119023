// Where the tests and the benchmarks find the checkout and the build folder.
//
// The paths are written into one small source file when the build folder is configured
// (tests/build_paths.cpp.in), not given to every file's compiler as definitions: a clone in
// another folder then compiles every other test and benchmark from ccache, whose base folder
// rewriting leaves definitions alone.
#pragma once

#include <string>

std::string SourceDir();    // the checkout
std::string BinaryDir();    // the build folder, with img/ and snd/ in it
std::string ImgDir();       // BinaryDir()/img
std::string ReplaysDir();   // SourceDir()/tests/replays
std::string TestDataDir();  // the sample files, ../shared/testdata beside the checkout
