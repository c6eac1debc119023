/*
 * Gives the tests their common tools: file paths and contents, a SHA-256 digest, throwaway
 * folders, number scanning in text, and an offscreen device. The free functions keep no state of
 * their own between calls, so they can be used in any order. ReadText builds on ReadBytes, and
 * both number functions share one scanner, which records where each number lies as well as its
 * value. A temporary folder lives exactly as long as its TTempDir object.
 */
#include "tests/test_support.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/power_draw.h"
#include "platform/random.h"
#include "tests/build_paths.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

std::string TestDataPath(const std::string& relative) { return TestDataDir() + "/" + relative; }

std::string ImgPath(const std::string& name) { return ImgDir() + "/" + name; }

std::string SeedNote() { return "seed " + std::to_string(LastSeed()); }

// Binary mode keeps Windows from translating line ends, and stream buffer iterators don't skip
// white space, so the bytes arrive unchanged. A file that can't be opened gives an empty vector,
// just as an empty file does.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::filesystem::path& path) {
  const auto bytes = ReadBytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}

namespace {

constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Needs n from 1 to 31, since a shift by 32 is undefined; the calls below use 2 to 25.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

// SHA-256 (FIPS 180-4), used to compare decoded pictures with the sample fingerprints.
std::string Sha256Hex(const std::vector<uint8_t>& bytes) {
  std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::vector<uint8_t> msg = bytes;
  const uint64_t bitLength = static_cast<uint64_t>(bytes.size()) * 8;
  // Padding is one 0x80 byte, zeros up to 56 modulo 64, then the 8-byte length. 55 bytes of input
  // still fit one 64-byte block, while 56 bytes need two.
  msg.push_back(0x80);
  while (msg.size() % 64 != 56) msg.push_back(0);
  // The length counts the bits of the input without its padding, highest byte first.
  for (int i = 7; i >= 0; --i) msg.push_back(static_cast<uint8_t>(bitLength >> (i * 8)));
  for (size_t chunk = 0; chunk < msg.size(); chunk += 64) {
    std::array<uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i)
      w[i] = (uint32_t(msg[chunk + 4 * i]) << 24) | (uint32_t(msg[chunk + 4 * i + 1]) << 16) |
             (uint32_t(msg[chunk + 4 * i + 2]) << 8) | uint32_t(msg[chunk + 4 * i + 3]);
    // The 16 words read from the block are stretched to 64, each built from words 2, 7, 15 and 16
    // places back.
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    auto v = h;
    for (int i = 0; i < 64; ++i) {
      const uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
      const uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const uint32_t t1 = v[7] + s1 + ch + kRoundConstants[i] + w[i];
      const uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
      const uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      const uint32_t t2 = s0 + maj;
      // The right side is built in full from the old values before it is assigned, so the shift by
      // one place needs no temporary copies.
      v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i) h[i] += v[i];
  }
  std::string hex;
  // Eight digits and the terminator. The zero padding in %08x keeps leading zeros, so the digest
  // is always 64 characters.
  char buf[9];
  for (uint32_t word : h) {
    std::snprintf(buf, sizeof buf, "%08x", word);
    hex += buf;
  }
  return hex;
}

TTempDir::TTempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("vorlix-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

// The error_code overload reports failure without throwing a filesystem error out of the
// destructor; a folder that can't be removed stays behind silently.
TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {

// A run of digits as the half-open range [Begin, End) in the text, with its value.
struct TNumberAt {
  size_t Begin, End;
  long Value;
};

std::vector<TNumberAt> NumbersWhere(const std::string& text) {
  std::vector<TNumberAt> numbers;
  for (size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    TNumberAt n{i, i, 0};
    // The value stops growing at nine significant digits so that it fits a 32-bit long, but End
    // still moves past the whole run: "1234567890123" gives 123456789 as one number.
    for (; n.End < text.size() && text[n.End] >= '0' && text[n.End] <= '9'; ++n.End)
      if (n.Value < 100000000) n.Value = n.Value * 10 + (text[n.End] - '0');
    numbers.push_back(n);
    i = n.End;
  }
  return numbers;
}

}  // namespace

std::vector<long> NumbersIn(const std::string& text) {
  std::vector<long> values;
  for (const TNumberAt& n : NumbersWhere(text)) values.push_back(n.Value);
  return values;
}

// Looks at shape alone, not at whether the values make a real date. "1999-12-31T11:59:59" has six
// numbers but no space between the third and fourth, so it is refused; fractions of a second would
// add a seventh number and be refused too.
bool IsRegionalDateAndTime(const std::string& stamp) {
  if (stamp.find_first_of("\r\n") != std::string::npos) return false;
  const std::vector<TNumberAt> numbers = NumbersWhere(stamp);
  if (numbers.size() != 6) return false;
  const std::string between = stamp.substr(numbers[2].End, numbers[3].Begin - numbers[2].End);
  return between.find(' ') != std::string::npos;
}

#ifdef _WIN32
bool WineWithoutDisplay() {
  // Wine's own ntdll names it; Wine passes the Unix environment on, with the display its
  // windows go to.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  // Either variable, X11's or Wayland's, is enough to count as a display.
  return wine && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
}
#endif

// Returns nullptr when either call reports a nonzero result, so callers must check before use.
// SetVideoMode runs only after Initialize has succeeded.
std::unique_ptr<TPowerDraw> MakeOffscreenDevice(int32_t surfaceWidth, int32_t surfaceHeight) {
  auto device = std::make_unique<TPowerDraw>();
  device->Offscreen = true;
  device->OffscreenWidth = surfaceWidth;
  device->OffscreenHeight = surfaceHeight;
  if (device->Initialize() != 0 || device->SetVideoMode() != 0) return nullptr;
  return device;
}
