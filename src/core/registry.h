// Command families: each family ends in one table of rows, and one ordered
// manifest (in the application) hands the families to the interpreter, which
// registers them in that order at every preparation.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace raku {

class TRakuBase;
class Args;

using Handler = void (*)(TRakuBase& r, Args& a);

struct CommandRow {
  const char* name;         // UTF-8, as written (stored okurigana-stripped)
  const char* pattern;      // e.g. "?を,?から"
  const char* description;  // one line
  Handler handler;          // aliases repeat the handler of their command
};

// A built-in variable or constant. `compute`, when set, gives the value at
// registration time (folders, the command line).
struct VariableRow {
  const char* name;
  const char* value;
  const char* type;  // description + type letter, or the type letter alone
  bool readOnly;
  std::string (*compute)(TRakuBase& r) = nullptr;
};

struct Family {
  const char* name;
  std::span<const CommandRow> commands;
  std::span<const VariableRow> variables;
};

// What a word of the DLL-function kind calls (its THashNode::Obj): made and
// owned by the family that declared the word. The arguments are bound to
// the word's pattern (THashNode::Args) as a command's are.
class ForeignFunction {
 public:
  virtual ~ForeignFunction() = default;
  virtual void Call(TRakuBase& r, Args& a) = 0;
};

// A registered command: the id is its index in TRakuBase::Commands.
struct CommandDef {
  std::string name;                    // Shift-JIS, as written
  std::string pattern;                 // Shift-JIS
  std::vector<std::string> particles;  // one per slot, Shift-JIS
  Handler handler = nullptr;
};

}  // namespace raku
