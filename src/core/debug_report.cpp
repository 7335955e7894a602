// The debug report: the current file and line and the frames, shown by the
// debug window (the console prints it).
#include "base/encoding.h"
#include "core/raku.h"

namespace raku {

std::string TRakuBase::DebugReport() {
  std::string out = Text(Msg::DebugReport, {SourceName, std::to_string(CurrentLine())});
  int i = 0;
  for (const auto& f : RunStack.Frames()) {
    out += "\r\n";
    out += Text(Msg::DebugFrame,
                {std::to_string(i++), std::to_string(f.Kind), std::to_string(f.Counter), std::to_string(f.Limit)});
  }
  return out;
}

}  // namespace raku
