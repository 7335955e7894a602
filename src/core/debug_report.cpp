// The debug window: what it shows of the running program (the current file
// and line, the frames, the variables) and what its answer changes.
#include "base/encoding.h"
#include "core/raku.h"

namespace raku {

namespace {

bool ShownKind(const THashNode* n) {
  return n->Kind == KindVariable || n->Kind == KindObject || n->Kind == KindDictionary;
}

DebugVariable DebugRowOf(const THashNode* n) {
  DebugVariable v;
  v.name = n->Name;
  v.value = n->Dict() ? n->Dict()->PairsText() : n->Value();
  v.type = n->Info;
  v.level = n->Tag;
  return v;
}

}  // namespace

DebugView TRakuBase::DebugReport(const std::string& focus) {
  DebugView view;
  view.file = SourceName;
  view.line = CurrentLine();
  view.focus = focus;
  for (const auto& f : RunStack.Frames()) view.frames.push_back({f.Kind, f.Counter, f.Limit});
  // The script's own words (level 0 and deeper) and それ; the system's
  // variables (level -1) only when asked for by name.
  static const std::string& kSore = Sj("それ");
  auto take = [&](const THashNode* n) {
    if (!ShownKind(n)) return;
    if (!focus.empty() ? n->Name == focus : (n->Tag >= 0 || n->Name == kSore)) view.variables.push_back(DebugRowOf(n));
  };
  for (const THashNode* n : Words.Nodes()) take(n);
  for (const THashNode* n : Words.LocalNodes()) take(n);
  return view;
}

bool TRakuBase::DebugWindow(const std::string& focus) {
  switch (host.ShowDebugWindow(DebugReport(focus))) {
    case DebugChoice::Continue:
      LineStop = false;
      return true;
    case DebugChoice::LineStep:
      LineStop = true;
      return true;
    case DebugChoice::Stop:
      break;
  }
  return false;
}

}  // namespace raku
