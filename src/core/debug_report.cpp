// The debug window: what it shows of the running program (the current file
// and line, the frames, the variables) and what its answer changes.
#include "base/encoding.h"
#include "core/raku.h"

namespace raku {

namespace {

bool ShownKind(const THashNode* n) {
  return n->Kind == KindVariable || n->Kind == KindObject || n->Kind == KindDictionary;
}

DebugVariable DebugRowOf(const THashNode* n, bool local) {
  DebugVariable v;
  v.name = n->Name;
  v.value = n->Dict() ? n->Dict()->PairsText() : n->Value();
  v.type = n->Info;
  v.level = n->Tag;
  v.part = n->Kind == KindObject;
  v.local = local;
  return v;
}

}  // namespace

DebugView TRakuBase::DebugReport(const std::string& focus) {
  DebugView view;
  view.file = SourceName;
  view.line = CurrentLine();
  view.focus = focus;
  // The text of the main program; an included file's line shows without it.
  if (SourceName == MainSourceName) view.program = MainSource;
  for (const auto& f : RunStack.Frames()) view.frames.push_back({f.Kind, f.Counter, f.Limit});
  for (const THashNode* n : Words.Nodes())
    if (ShownKind(n)) view.variables.push_back(DebugRowOf(n, false));
  for (const THashNode* n : Words.LocalNodes())
    if (ShownKind(n)) view.variables.push_back(DebugRowOf(n, true));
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
