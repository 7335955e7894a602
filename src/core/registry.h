// Command families: each family ends in one table of rows, and one ordered
// manifest (in the application) hands the families to the interpreter, which
// registers them in that order at every preparation.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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
  // In the executable's copy of a module family's table, where the handler
  // is not yet loaded: the handler's name, which tells aliases apart.
  const char* handlerName = nullptr;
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
  // Set for a family whose handlers live in a module (core/modules.h): the
  // table here names the commands, and the module's copy of the same table,
  // asked for by family name, brings the handlers when one of its commands
  // first runs.
  const char* module = nullptr;
  // Runs after every family is registered: a family that keeps words of its
  // own (the main window's part word) or serves the engine (PartAccess)
  // sets itself up here.
  void (*setUp)(TRakuBase& r) = nullptr;
};

class THashNode;
// What the engine asks of the GUI parts when a script reads or writes
// through a part's word: "A の B" read or assigned, and "A は V". The parts
// family installs it as TRakuBase::Parts.
class PartAccess {
 public:
  virtual ~PartAccess() = default;
  // Reads the property; sets r.ValueType to the mark of the read.
  virtual std::string ReadProperty(TRakuBase& r, THashNode* word, const std::string& property) = 0;
  virtual void WriteProperty(TRakuBase& r, THashNode* word, const std::string& property, const std::string& value) = 0;
  // The part's main value (its text, selection, picture... by kind).
  virtual void AssignMainValue(TRakuBase& r, THashNode* word, const std::string& value) = 0;
  // An event property takes its value as written (a label's name is not
  // to be called to get a value).
  virtual bool WantsRawValue(const std::string& property) = 0;
  // Whether the text is one of the property names (as written: a name such
  // as ソート is a command too, and must not be run to find the name).
  virtual bool NamesProperty(const std::string& text) = 0;
  // A statement ending in an event property's name with no value, the part
  // named by the word below it ("ボタン1の クリックした時"): empties that
  // event. False when the statement is not of that form.
  virtual bool ClearEventStatement(TRakuBase&, const std::string&) { return false; }
};

// What every module exports as rakupo_<module>_family: its family of that
// name, or nullptr. RAKUPO_MODULE_FAMILIES(module, &kFamily, ...) writes it.
using ModuleFamilyLookup = const Family* (*)(const char* name);
#define RAKUPO_MODULE_FAMILIES(module, ...)                                     \
  extern "C" const ::raku::Family* rakupo_##module##_family(const char* name) { \
    for (const ::raku::Family* f : {__VA_ARGS__})                               \
      if (std::string_view(f->name) == name) return f;                          \
    return nullptr;                                                             \
  }

// Expands a module family's table file (name.inc: RAKUPO_COMMAND and
// RAKUPO_VARIABLE lines) into rows: with handlers in the module, with their
// names in the executable.
#define RAKUPO_HANDLER_ROW(name, pattern, description, handler) {name, pattern, description, handler},
#define RAKUPO_NAMED_ROW(name, pattern, description, handler) {name, pattern, description, nullptr, #handler},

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
  // A command of a module family whose handler is loaded on first use.
  const Family* family = nullptr;
  std::uint32_t row = 0;

  bool Callable() const { return handler || (family && family->module); }
};

}  // namespace raku
