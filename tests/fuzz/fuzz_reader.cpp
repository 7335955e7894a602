// The preprocessor and the label scan: the bytes are loaded like a script
// file, preprocessed, and their labels registered. Besides memory and
// undefined behaviour this checks what the rest of the engine relies on: the
// preprocessed text holds no NUL, its real line prefixes (read as the line
// scans read them, outside strings) count the source lines, and the last one
// names the last line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/sjis.h"
#include "core/line_prefix.h"
#include "core/preprocess.h"
#include "core/raku.h"
#include "fuzz_host.h"
#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "lang/error_commands.h"
#include "lang/functions.h"
#include "os/ospath.h"

namespace {

using namespace raku;

// The lines of a source as the preprocessor counts them: one more than its
// CRs, a CR taken as the second byte of a character not counted.
int SourceLines(std::string_view s) {
  int lines = 1;
  for (std::size_t i = 0; i < s.size(); i += CharLen(s, i))
    if (s[i] == '\r') ++lines;
  return lines;
}

void Fail(const char* what, const std::string& source) {
  std::fprintf(stderr, "%s (%zu bytes of source)\n", what, source.size());
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  raku::fuzz::EnterEmptyFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string source = ScriptTextFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));

  std::string pre;
  PreprocessError error{};
  if (Preprocess(source, pre, error)) {
    if (pre.find('\0') != std::string::npos) Fail("a NUL in the preprocessed text", source);
    if (LineFromLastPrefix(pre, pre.size(), 0) + 1 != SourceLines(source))
      Fail("the line prefixes do not count the source lines", source);
  } else if (error.line < 1 || error.line > SourceLines(source)) {
    Fail("an unclosed literal reported on a line the source does not have", source);
  }

  // Preparation as the program does it: registration, preprocessing, labels.
  // The language core's words are enough for labels to collide with.
  fuzz::FuzzHost host;
  TRakuBase r(host, {&kCoreFamily, &kControlFamily, &kFunctionFamily, &kErrorFamily});
  r.SetSource("fuzz.rkp", source);
  r.Prepare();
  return 0;
}
