// Imported functions. A declaration loads its library (each declaration
// loads it once more; every load is undone when the interpreter ends),
// finds the function and enters a word of the DLL-function kind whose
// pattern is the new command's. A call passes the arguments as the word's
// type string says:
// - "" (DLL宣言): each argument as a pointer to its text, at most five; the
//   result a signed 32-bit number;
// - "P" (文字型DLL宣言): the same, the result a pointer to a text;
// - "=" + a result letter + one letter per parameter (DLLを利用), letters
//   v (void), p (char*), w (word), d (dword), b (bool), i (int).
#include "system/dll_commands.h"

#include <memory>
#include <vector>

#include "base/encoding.h"
#include "base/halfwidth.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "os/foreign_call.h"
#include "os/ospath.h"
#include "os/platform.h"

namespace raku {

namespace {

constexpr std::size_t kMostUntypedArguments = 5;

class ImportedFunction : public ForeignFunction {
 public:
  ImportedFunction(std::string function, std::string types, void* address)
      : function_(std::move(function)), types_(std::move(types)), address_(address) {}
  void Call(TRakuBase& r, Args& a) override;

 private:
  std::string function_;  // its exported name, for messages
  std::string types_;
  void* address_;
};

struct DllState {
  // Declared first, so unloaded after the functions that point into them.
  std::vector<std::unique_ptr<ForeignLibrary>> libraries;
  std::vector<std::unique_ptr<ImportedFunction>> functions;
};

std::size_t CountSlots(const std::string& pattern) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < pattern.size(); i += CharLen(pattern, i))
    if (pattern[i] == '?') ++n;
  return n;
}

char TypeLetter(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "void") return 'v';
  if (name == "char*") return 'p';
  if (name == "word") return 'w';
  if (name == "dword") return 'd';
  if (name == "bool") return 'b';
  if (name == "int") return 'i';
  return 0;
}

// Splits "name(text)" at the first "(": the name, and the text with one
// final ")" dropped.
void SplitCall(const std::string& text, std::string& head, std::string& inside) {
  std::size_t open = FindAtBoundary(text, "(");
  head = TrimBlankStr(text.substr(0, open));
  inside.clear();
  if (open == std::string::npos) return;
  inside = text.substr(open + 1);
  if (EndsWithChar(inside, ")")) inside.pop_back();
}

// The library's load and the function's address, kept for the interpreter's
// life; the failures are the declaration's errors.
void* LoadFunction(TRakuBase& r, const std::string& library, const std::string& function) {
  auto lib = std::make_unique<ForeignLibrary>();
  if (!lib->Load(ToOsPath(library), ExecutableFolder())) Fail(Msg::DllNotFound, {library});
  void* address = lib->Function(function);
  if (!address) Fail(Msg::DllFunctionNotFound, {library, function});
  r.FamilyState<DllState>().libraries.push_back(std::move(lib));
  return address;
}

void EnterWord(TRakuBase& r, const std::string& library, const std::string& function, const std::string& name,
               const std::string& pattern, const std::string& types, void* address) {
  // A built-in command of this name (as written or stripped) would hide the
  // new word.
  if (THashNode* old = r.Words.FindAny(name, true); old && old->Reserved) Fail(Msg::ReservedWord, {name});
  auto fn = std::make_unique<ImportedFunction>(function, types, address);
  auto word =
      std::make_unique<THashNode>(name, pattern, "\"" + library + "\"" + function, types, r.Depth(), KindDll, false);
  word->SetObj(fn.get());
  r.FamilyState<DllState>().functions.push_back(std::move(fn));
  r.Words.AddLocal(std::move(word));
}

void Declare(TRakuBase& r, Args& a, const std::string& types) {
  std::string library = a.Text(0);
  std::string text = ConvertSourceChars(a.Text(1));
  std::string name = TrimBlankStr(ConvertSourceChars(a.Text(2)));
  std::string function, pattern;
  SplitCall(text, function, pattern);
  void* address = LoadFunction(r, library, function);
  EnterWord(r, library, function, name, pattern, types, address);
}

void CmdDeclare(TRakuBase& r, Args& a) { Declare(r, a, ""); }
void CmdDeclareText(TRakuBase& r, Args& a) { Declare(r, a, "P"); }

void CmdUse(TRakuBase& r, Args& a) {
  static const std::string& kCommand = Sj("DLLを利用");
  std::string library = a.Text(0);
  std::string declaration = ConvertSourceChars(a.Text(1));
  std::string pattern = ConvertSourceChars(a.Text(2));
  std::string name = TrimBlankStr(ConvertSourceChars(a.Text(3)));
  std::string head, parameters;
  SplitCall(declaration, head, parameters);
  std::string letters;
  std::size_t typed = 0;
  std::size_t from = 0;
  for (;;) {
    std::size_t comma = FindAtBoundary(parameters, ",", from);
    std::string piece = parameters.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    std::erase(piece, ' ');
    if (char letter = TypeLetter(piece)) {
      letters += letter;
      if (letter != 'v') ++typed;
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  char result = 'v';
  std::string function = head;
  if (std::size_t space = head.find(' '); space != std::string::npos) {
    result = TypeLetter(head.substr(0, space));
    function = TrimBlankStr(head.substr(space + 1));
  }
  // A result type outside the table, or parameters the pattern does not
  // match (names given to parameters make unknown types), reject it.
  if (!result || function.empty() || CountSlots(pattern) != typed) Fail(Msg::BadArguments, {kCommand});
  void* address = LoadFunction(r, library, function);
  EnterWord(r, library, function, name, pattern, std::string("=") + result + letters, address);
}

// ---- calling

// An argument as the call sees it: a variable's value, a literal's text,
// otherwise the word as written (an expression is not computed).
std::string ArgumentText(TRakuBase& r, Args& a, std::size_t i) {
  if (a.RawIsLiteral(i)) return a.Text(i);
  const std::string& raw = a.Raw(i);
  if (THashNode* n = r.Words.FindAny(raw, false); n && n->Kind == KindVariable) return n->Value();
  return raw;
}

ForeignArg NumberArgument(char letter, const std::string& text) {
  long double x = ToNumber(text);
  std::int64_t n = x >= -9.3e18L && x <= 9.3e18L ? TruncInt(x) : (x < 0 ? INT64_MIN : INT64_MAX);
  switch (letter) {
    case 'w':
      if (n < 0 || n > 0xFFFF) Fail(Msg::StrOutOfRange, {text});
      return {ForeignType::Word, static_cast<std::uint64_t>(n)};
    case 'd':
      if (n < 0 || n > 0xFFFFFFFFLL) Fail(Msg::StrOutOfRange, {text});
      return {ForeignType::Dword, static_cast<std::uint64_t>(n)};
    case 'b':
      return {ForeignType::Int, n != 0 ? static_cast<std::uint64_t>(-1) : 0};
    default:
      if (n < INT32_MIN || n > INT32_MAX) Fail(Msg::StrOutOfRange, {text});
      return {ForeignType::Int, static_cast<std::uint64_t>(n)};
  }
}

void ImportedFunction::Call(TRakuBase& r, Args& a) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < a.Count(); ++i) texts.push_back(ArgumentText(r, a, i));
  // Texts go as copies that live until the call returns.
  std::vector<ForeignArg> args;
  char result;
  if (types_.empty() || types_ == "P") {
    if (texts.size() > kMostUntypedArguments) Fail(Msg::DllDefinitionBad, {function_});
    for (const std::string& t : texts) args.push_back({ForeignType::Pointer, 0, t.c_str()});
    result = types_.empty() ? 'i' : 'p';
  } else {
    if (types_.size() < 2 || types_[0] != '=') Fail(Msg::DllDefinitionBad, {function_});
    result = types_[1];
    std::size_t next = 0;
    for (char letter : types_.substr(2)) {
      if (letter == 'v') continue;
      if (next >= texts.size()) Fail(Msg::DllDefinitionBad, {function_});
      const std::string& t = texts[next++];
      args.push_back(letter == 'p' ? ForeignArg{ForeignType::Pointer, 0, t.c_str()} : NumberArgument(letter, t));
    }
  }
  std::uint64_t raw = 0;
  ForeignType resultType = result == 'v' ? ForeignType::Void : result == 'p' ? ForeignType::Pointer : ForeignType::Int;
  if (!CallForeign(address_, args, resultType, raw)) Fail(Msg::DllCallCrashed, {function_});
  switch (result) {
    case 'v':
      r.SetResult("", "s");
      break;
    case 'p': {
      // A NULL result is the empty text.
      const char* p = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(raw));
      r.SetResult(p ? std::string(p) : std::string(), "s");
      break;
    }
    case 'w':
      r.SetResultInt(static_cast<std::uint16_t>(raw));
      break;
    case 'd':
      r.SetResultInt(static_cast<std::uint32_t>(raw));
      break;
    default:
      r.SetResultInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)));
      break;
  }
}

const CommandRow kCommands[] = {
    {"DLL宣言", "?の,?を,?で", "ライブラリ?の関数「名前(引数の形)」?を命令?で使えるようにする(結果は整数)", CmdDeclare},
    {"文字型DLL宣言", "?の,?を,?で", "ライブラリ?の関数「名前(引数の形)」?を命令?で使えるようにする(結果は文字列)",
     CmdDeclareText},
    {"DLLを利用", "?の,?を,?の,?として", "ライブラリ?のC言語風の宣言?を引数の形?の命令?として使えるようにする", CmdUse},
};

}  // namespace

const Family kDllFamily = {"dll", kCommands, {}};

}  // namespace raku
