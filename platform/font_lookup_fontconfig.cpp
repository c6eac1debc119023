#include <fontconfig/fontconfig.h>

#include "platform/canvas.h"
#include "platform/font_lookup.h"

TFontSource LookUpFont(const std::string& faceName) {
  if (!FcInit()) throw EFontError("fontconfig could not be initialised");
  // The face name goes in as a family, not through the pattern parser, so that names with
  // '-' or ':' in them are taken literally.
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) throw EFontError("out of memory asking fontconfig for \"" + faceName + "\"");
  if (!faceName.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  TFontSource found;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    found.Name = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.Index = index;
  }
  if (match) FcPatternDestroy(match);
  if (found.Name.empty()) throw EFontError("no installed font matches \"" + faceName + "\"");
  return found;
}

// fontconfig's configuration parser loses a few hundred bytes once per process, on every
// machine we run on; without this the leak checker fails every program that draws text.
#if defined(__SANITIZE_ADDRESS__)
#define VORLIX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLIX_LEAK_CHECKED 1
#endif
#endif
#ifdef VORLIX_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
