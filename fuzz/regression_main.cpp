// Runs a fuzz target's entry point once on every file of the folders (or files) named on the
// command line, without libFuzzer: the kept inputs of fuzz/regressions/ run this way in every
// ordinary build and its sanitizers. A crash, a sanitizer report or a failed check in the
// entry point ends the program abnormally; an empty or missing folder is a failure too, so a
// lost corpus cannot pass as a clean run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadInput(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files to run, in name order so that a failure shows up at the same place every time.
std::vector<fs::path> InputsOf(const fs::path& arg) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_directory(arg, ec)) {
    for (const fs::directory_entry& e : fs::directory_iterator(arg, ec))
      if (e.is_regular_file()) files.push_back(e.path());
  } else if (fs::is_regular_file(arg, ec)) {
    files.push_back(arg);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s folder-or-file...\n", argv[0]);
    return 2;
  }
  size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> files = InputsOf(argv[i]);
    if (files.empty()) {
      std::fprintf(stderr, "%s: no inputs in %s\n", argv[0], argv[i]);
      return 1;
    }
    for (const fs::path& file : files) {
      // Named before it runs, so the log of a crash ends with the input that caused it.
      std::fprintf(stderr, "running %s\n", file.string().c_str());
      std::fflush(stderr);
      const std::vector<uint8_t> input = ReadInput(file);
      // An empty vector's data() may be null; the fuzzer's own driver passes a valid pointer.
      const uint8_t none = 0;
      LLVMFuzzerTestOneInput(input.empty() ? &none : input.data(), input.size());
    }
    total += files.size();
  }
  std::printf("%lu inputs ran cleanly\n", static_cast<unsigned long>(total));
  return 0;
}
