// The program of a routine of whole numbers (see whole_routines.cpp): what
// reading a label's body gives, and the table of the programs by label.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/calc.h"
#include "core/dictionary.h"

namespace raku {

class TRakuBase;

namespace whole {

// Whole numbers whose text reads back as themselves.
constexpr std::int64_t kExact = 999999999999999;
constexpr std::size_t kMaxLocals = 16;
constexpr std::size_t kMaxArguments = 8;
// Groups nest at most this deep in a value; with them, a call the reader
// runs takes at most kNestingPerCall levels of the nesting limit.
constexpr int kMaxGroups = 4;
constexpr int kNestingPerCall = 16;
// Blocks nest at most this deep in a body; with them, a call the reader
// runs keeps at most kFramesPerCall frames (its call and the blocks).
constexpr int kMaxBlocks = 8;
constexpr int kFramesPerCall = kMaxBlocks + 1;
// それ as the target of an assignment.
constexpr std::int32_t kSore = -1;

struct Value {
  std::int64_t number = 0;
  char type = 'e';  // the type letter the reader would give it
};

struct Expr {
  enum Kind : std::uint8_t { Literal, Local, Call, Binary };
  Kind kind = Literal;
  char op = 0;                // Binary: + - * / %
  std::int32_t a = 0, b = 0;  // Local: its slot; Call: its site; Binary: the operands
  std::int64_t literal = 0;
};

struct Statement {
  enum Kind : std::uint8_t { TakeArgument, Assign, If, For, Return };
  Kind kind = Return;
  std::int32_t slot = 0;  // TakeArgument, Assign: the local set, or kSore; For: the counter
  std::int32_t expr = 0;  // Assign: the value; TakeArgument: the argument (0-based)
  // If: the comparison's two sides; For: the first and the last count.
  std::int32_t left = 0, right = 0;
  CalcOp compare = CalcOp::Eq;  // If: a comparison of the calculator, but =&
  // If, For: the statements of its block; If: of its else block too.
  std::int32_t blockBegin = 0, blockEnd = 0;
  bool hasElse = false;
  std::int32_t elseBegin = 0, elseEnd = 0;
  // For: steps the reader may take for one pass (see Runner::Call).
  std::uint32_t passSteps = 0;
};

struct Routine;

// A call name(...) in a value.
struct CallSite {
  std::string name;
  std::vector<std::int32_t> args;
  // The argument words as the reader splits them: a word that carries a
  // particle of the callee's slot binds otherwise.
  std::vector<std::string> argTexts;
  THashRaku::Remembered lookup;
  Routine* callee = nullptr;  // found when the caller is checked
};

struct Routine {
  const char* body = nullptr;
  std::string pattern;  // the label's parameter list when read
  std::string source;   // the bytes read, from the body on
  std::weak_ptr<const std::string> holder;
  bool usable = false;
  int fallbacks = 0;
  std::vector<std::string> particles;
  std::vector<std::string> locals;
  std::vector<Expr> exprs;
  std::vector<Statement> statements;
  std::int32_t topBegin = 0, topEnd = 0;
  std::vector<CallSite> sites;
  std::uint64_t checkedRun = 0;  // the run it was last checked for
};

// A program stops and gives its call back to the reader. `interrupted`:
// something came to interrupt the run, which is no fault of the program.
struct GiveBack {
  bool interrupted = false;
};

}  // namespace whole

class WholeRoutines {
 public:
  std::unordered_map<const THashNode*, std::unique_ptr<whole::Routine>> byLabel;
  // A call by a name some program also declares as a local would find the
  // local of a caller further up, as the reader runs it: no program runs
  // once the two meet.
  std::unordered_set<std::string> localNames;
  std::unordered_set<std::string> calledNames;
  bool namesMeet = false;
  std::uint64_t runs = 0;
  bool running = false;
  // The commands the statements name, as they named them at start-up, and
  // the tags found standing for them.
  THashRaku::Remembered commandLookups[7];
  int commandTags[7] = {-1, -1, -1, -1, -1, -1, -1};
};

namespace whole {

// The program of a label: read when there is none yet, and again when the
// label or its text changed; null when its body is not one programs cover.
Routine* ProgramOf(TRakuBase& r, WholeRoutines& table, const THashNode* label);

// A name as programs take one: ASCII letters, digits (not first) and "_",
// katakana, kanji and ー. No hiragana, so no particle can end it and no
// okurigana can be stripped from it.
std::string_view NameAt(const char*& p);
// Plain digits that are their number's own text, below 10^15.
bool NumberAt(const char*& p, std::int64_t& out);

}  // namespace whole

}  // namespace raku
