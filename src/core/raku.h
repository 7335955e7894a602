// The interpreter state and the operations of the language core. The
// member functions are defined by theme in separate files: reader.cpp (the
// statement reader), values.cpp (terms and value expressions), calc.cpp (the
// calculator), dispatch.cpp (binding, dispatch, assignment), engine.cpp (the
// run loop and frames), conditions.cpp and calls.cpp (the constructs the
// language's commands start), startup.cpp (loading and preparation),
// errors.cpp.
//
// What a command handler may use (the family interface; tests/layout keeps
// families from including the engine's other headers):
// - its arguments through Args (core/args.h): Text, Number, Int, Raw, Omitted;
// - results: SetResult, SetResultNumber, SetResultInt, ResultWord;
// - words: Words.FindAny / Find, NewVariable, StoreWhole, and a word's
//   Value / SetValue / MutableValue (core/dictionary.h);
// - values: EvalValue, ExpandLiteral, Quote, Calculate;
// - errors: Fail / FailText (core/errors.h), RaiseError, Warn, Caution,
//   MistakeWarnings;
// - the world: host (core/host.h), CheckWriteAccess before writing or
//   deleting, ScriptDir and Start, the file search and the packed files
//   (core/file_search.h, FindPackedFile), PollControlChannel during a
//   long wait, the timer (ArmTimer, DisarmTimer);
// - its own state: FamilyState<T>() (not new fields here).
// The commands of the language itself (lang/) also drive the engine:
// IfStatement, loops, calls, jumps and returns, frames and scopes.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "base/csvdb.h"
#include "core/args.h"
#include "core/dictionary.h"
#include "core/engine.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/registry.h"

namespace raku {

// The particle of each slot of an argument pattern such as "?を,?から".
std::vector<std::string> PatternParticles(const std::string& pattern);
class AssignmentPlans;
struct AssignmentPlan;
struct StatementPlan;
class TPackedFiles;
class StatementPlans;
class IfChainPlans;
class BlockPlans;
class WholeRoutines;
class KeptTexts;
struct ArgHint;
class Args;
struct IfChain;
struct ConditionPlan;

// Counts one level of nesting for as long as it lives; too deep raises the
// runaway-recursion error.
class NestGuard {
 public:
  // What a level too deep is reported as: a runaway run, or (in the
  // calculator) an expression nested too deep.
  enum Kind { Run, Calculation };
  explicit NestGuard(TRakuBase& r, Kind kind = Run);
  ~NestGuard();
  NestGuard(const NestGuard&) = delete;
  NestGuard& operator=(const NestGuard&) = delete;

 private:
  TRakuBase& r_;
};

// The words of the statement around a nested evaluation (a command or a
// label used as a value, a function call) are set aside while it runs and put
// back when it ends, however it ends.
class ArgStackAside {
 public:
  explicit ArgStackAside(TRakuBase& r);
  ~ArgStackAside();
  ArgStackAside(const ArgStackAside&) = delete;
  ArgStackAside& operator=(const ArgStackAside&) = delete;

 private:
  TRakuBase& r_;
  std::vector<std::string> saved_;
};

// それ (value and type) kept across a nested evaluation: Restore() puts it
// back after a normal end; with `onError` an error ending the evaluation puts
// it back too.
class SavedResult {
 public:
  SavedResult(TRakuBase& r, bool onError);
  ~SavedResult();
  SavedResult(const SavedResult&) = delete;
  SavedResult& operator=(const SavedResult&) = delete;
  void Restore();

 private:
  TRakuBase& r_;
  std::string value_;
  // The type text: in place when short (a type letter, a reserved word's
  // description), so that saving it allocates nothing.
  static constexpr std::size_t kShortInfo = 47;
  char shortInfo_[kShortInfo];
  std::uint8_t shortInfoSize_ = 0;
  bool infoIsLong_ = false;
  std::string longInfo_;
  bool onError_;
  bool restored_ = false;
};

std::string TextDictGet(std::string_view text, std::string_view key);
std::string TextDictSet(std::string_view text, std::string_view key, std::string_view value);

// How the script was found; set by the command line before preparation.
struct StartOptions {
  std::vector<std::string> argv;  // Shift-JIS; argv[0] is the executable
  int scriptArg = -1;             // index of the argument that named the script
  bool debugMode = false;
  bool lineStop = false;
  int securityLevel = -1;
  bool fromRuntimeOption = false;
  bool fromPackage = false;
  bool defaultScript = false;
  bool utf8TextFiles = false;    // -utf8: text files are UTF-8
  bool mistakeWarnings = false;  // -warn
};

// Nested runs (function calls, らくぽする, events) and nested expressions
// recurse on the machine stack; this many levels are allowed.
inline constexpr int kMaxNesting = 4000;

class TRakuBase {
 public:
  TRakuBase(Host& host, std::vector<const Family*> families);
  ~TRakuBase();
  TRakuBase(const TRakuBase&) = delete;
  TRakuBase& operator=(const TRakuBase&) = delete;

  Host& host;

  // ---- start-up and script (startup.cpp)
  // Loads a script file; returns false (and shows the message) when unreadable.
  bool LoadScriptFile(const std::string& pathSjis);
  void SetSource(std::string name, std::string text);
  // Preparation: registration, preprocessing, labels. Returns false after
  // reporting an error.
  bool Prepare();
  // Runs the top level of the prepared script.
  void RunMain();
  void WarnParametersWithoutMark(const std::string& text, const char* labelPos, const std::string& name,
                                 const std::string& params, const std::string& fileName);
  void ScanLabels(const std::string& text, const std::string& fileName);
  // Preprocesses a text; an unclosed literal is raised as a formatted error.
  bool PreprocessText(const std::string& source, std::string& out);

  StartOptions Start;
  SourceFileName SourceName;                                 // file of the code executing
  std::string MainSource;                                    // raw text of the main script until prepared
  std::string MainSourceName;                                // SourceName of the main script
  std::vector<std::shared_ptr<const std::string>> Includes;  // preprocessed texts
  std::string ScriptDir;                                     // 母艦のパス, ending in "/"
  std::string MainPath;
  bool DebugMode = false;
  bool LineStop = false;
  int SecurityLevel = -1;

  // ---- words and values
  THashRaku Words;
  TStack ArgStack;
  TRunControlStack RunStack;
  std::string ValueType;  // type of the value read last
  bool ArgOmitted = false;
  bool LooseBinding = false;
  THashNode* ResultWord = nullptr;  // それ
  THashNode* ThatWord = nullptr;    // そ
  THashNode* CountWord = nullptr;   // 回数
  THashNode* ErrorMessageWord = nullptr;
  THashNode* ErrorLineWord = nullptr;
  THashNode* NoExitWord = nullptr;   // 終了不可能
  THashNode* AndWord = nullptr;      // そして
  std::vector<CommandDef> Commands;  // id -> command
  // The GUI parts behind words of the object kind (null until a family
  // installs them).
  PartAccess* Parts = nullptr;

  void RegisterAll();
  void SetResult(std::string value, std::string_view type);
  // The same for a text viewed elsewhere (in a variable, in それ itself),
  // with a one-letter type.
  void SetResultText(std::string_view value, char type) {
    ResultWord->AssignValue(value);
    SetTypeLetter(ResultWord->Info, type);
    SetTypeLetter(ValueType, type);
  }
  void SetResultNumber(long double x);
  void SetResultInt(std::int64_t x) {
    // Below 10^15 the digits are the number's own text: kept unwritten.
    constexpr std::int64_t kExact = 999999999999999;
    if (x < -kExact || x > kExact) return SetResultLongInt(x);
    ResultWord->SetWholeNumber(x);
    SetTypeLetter(ResultWord->Info, 'e');
    SetTypeLetter(ValueType, 'e');
  }
  void SetResultLongInt(std::int64_t x);  // beyond 15 digits, as its text
  // The current depth, for the level of new variables.
  int Depth() const { return static_cast<int>(RunStack.Count()); }

  // ---- engine (engine.cpp)
  const char* Cur = nullptr;
  int NestDepth = 0;
  // Whether `levels` more levels of nesting fit under the limit: a plan that
  // computes in place what would nest leaves the limit's error to the reader.
  bool NestingFits(int levels) const { return NestDepth + levels <= kMaxNesting; }
  int LineNo = 0;
  bool StopRequested = false;
  bool Closed = false;  // the main window has closed
  int ExitStatus = 0;
  std::string EndHandler;  // label name of 終了処理設定
  void Run();
  void RunNested(const char* pos);
  void CheckRunControl();
  bool RepeatLoopInPlace();
  // 回数 := the pass just begun.
  void SetCountText(THashNode* v, std::int64_t count);
  void CountPass(std::int64_t pass);
  TRunControl ReadBlock();
  void CallLabel(THashNode* label);
  // Calls a label (binding the words on ArgStack) and runs it in a level of
  // its own until it returns; position, line and file come back afterwards.
  void RunRoutine(THashNode* label);
  // Runs a label as a function in a nested run; the result is それ at its return.
  std::string CallLabelAsFunction(THashNode* label, bool keepResult);
  // Runs a command as a term: its own argument words, それ restored after.
  std::string RunCommandAsTerm(THashNode* command);
  void EnterEvent(const char* target);
  // What an interrupting event keeps of それ and そ, and what gives them
  // back when its frame ends.
  std::shared_ptr<const InterruptedResults> SaveInterrupted() const;
  void GiveBackInterrupted(const TRunControl& f);
  // The close request of the main window; true when closing is allowed.
  bool CloseRequest();
  void Quit();  // おわり
  void RecoverAfterError(const char* stepStart, const char*& last);
  // Binds the statement's words to a label's parameter list into FuncArgs.
  void BindLabelParameters(THashNode* label);
  // Calls a label written name(...) with the argument words `args` as a
  // routine of whole numbers (whole_routines.cpp), when it is one and its
  // run would change nothing but the result: its value and type letter
  // come back, FuncArgs is left as the run would leave it. False, with
  // nothing done, when the call is for the reader to run.
  bool RunWholeRoutine(THashNode* label, const std::vector<std::string>& args, std::string& value, char& letter);

  // ---- conditions and loops (control.cpp)
  int CondResult = -1;
  std::string SwitchValue;  // the value of 条件分岐, or the "no choice" marker
  static const std::string& NoSwitchMarker();
  void IfStatement();
  void ReadIfChain(IfChain& out);
  // `plan`, when given, is the kept plan of the same text.
  bool EvaluateCondition(const std::string& converted, ConditionPlan* plan = nullptr);
  std::string ConvertCondition(const std::string& text);
  std::string ConvertConditionText(const std::string& text);
  void SkipAfterConditionBlock();
  void EnterBlock(TRunControl f, std::uint8_t kind);
  // Enters the block of the frame just pushed.
  void EnterPushedBlock(TRunControl& f, std::uint8_t kind);
  void LeaveLoop();
  void ContinueLoop();

  // State that a command family keeps for this interpreter (the random
  // generator, the table search): made on first use, freed with the
  // interpreter. T must be default-constructible.
  template <class T>
  T& FamilyState() {
    auto& slot = familyStates_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // ---- events and the timer (timer.cpp)
  // Arms the one-shot timer to enter `label` after the time given.
  void ArmTimer(THashNode* label, std::int64_t milliseconds);
  // Stops the timer; the target stays unless `forgetTarget`.
  void DisarmTimer(bool forgetTarget);
  // Queues an event of the world (a socket, a server's request). `enter`
  // runs between statements, or after the top level while the program
  // waits: it sets the event's variables and enters its label with
  // EnterEvent; it may raise script errors. Safe to call from the host's
  // watches, which must not run script code themselves.
  void PostEvent(std::function<void(TRakuBase&)> enter);
  // Between statements: enters a due timer's label, then a queued event.
  void CheckEvents();
  // After the top level: waits for the timer, queued events and whatever
  // the host still watches, entering each as it comes, until nothing can
  // wake the program any more or it closes.
  void WaitForEvents();
  bool TimerArmed = false;
  bool EventsPending = false;

  // ---- packed files (packed_files.cpp)
  // The container a packed program carries, or the one -resource names.
  std::unique_ptr<TPackedFiles> PackReader;
  // The path (Shift-JIS) of the extracted copy of the packed file of this
  // name, or "" when the program carries none; an entry that cannot be
  // extracted is an error.
  std::string FindPackedFile(const std::string& name);
  // Installs the container at `osPath` (a copy that the store deletes when
  // `owned`) as the packed-files store; false when it is no container.
  bool InstallPackReader(const std::string& osPath, bool owned);
  // The main script from the installed container (a script a packed
  // program started is found there by its name); false when it has none.
  bool LoadScriptFromPackReader(const std::string& name);
  // A copy of the whole container for a child program, as an unnamed file:
  // its descriptor (the caller closes it), or -1 when there is no container
  // or it cannot be copied.
  int CopyContainerTo();
  // Start-up: when the executable carries a container, installs it and
  // takes its "rakupo.rkp" as the main script. Returns whether a script was
  // obtained; `error` is set when the container could not be read.
  bool LoadPackedScript(const std::string& executableOsPath, std::string& error);

  // ---- functions (functions.cpp)
  // An argument of a call: its text, or the whole number of fewer than 16
  // digits it was computed as (its text is then that number's digits,
  // written only when someone reads it).
  struct FuncArg {
    std::string text;
    bool isWhole = false;
    std::int64_t whole = 0;
    std::string Text() const { return isWhole ? std::to_string(whole) : text; }
  };
  std::vector<FuncArg> FuncArgs;
  // Runs name(...) with p at "(": the value of それ at the end, それ restored.
  std::string CallFunction(THashNode* fn, const char*& p);
  void JumpTo(const std::string& name);
  // Drops the frames of the current level above the first `keep`, closing
  // the scopes they opened.
  void DropFramesAbove(std::size_t keep);
  void Return();

  // ---- statement reader (reader.cpp)
  void ReadStatementToken();
  // Runs the statement at Cur from its plan when it is a plain arithmetic
  // assignment (assignment_plan.cpp); false when the reader must read it.
  // `atStatementStart`: called where ReadStatementToken runs a statement,
  // so that the plan may be run from there again (RunKnownPlan).
  bool RunPlannedAssignment(bool atStatementStart = false);
  // Runs the statement at Cur from its plan when it is argument words and a
  // command (statement_plan.cpp); false when the reader must read it.
  bool RunPlannedStatement();
  // Runs the statement at Cur from the plan that ran there before, as
  // ReadStatementToken would run it, without reading or looking it up
  // again; false when no such plan is known (statement_plan.cpp).
  bool RunKnownPlan();
  // A statement that opens with the word もし, run as the reader would run
  // it; false when the reader has to read it.
  bool RunIfStatementDirectly();
  void ExecuteStatement();
  std::string ReadWord(const char*& p);
  std::string ReadLiteral(const char*& p);
  std::string ExpandLiteral(const std::string& literal);
  static std::string Quote(std::string_view text);
  std::string ReadRestOfStatement(const char*& p);
  // The rest of the statement at p with its blanks trimmed, as
  // TrimBlankStr(ReadRestOfStatement(p)) gives it. Kept per place while the
  // same one-line text stands there, so that the value text, and what is
  // kept about places in it, stays the same from one pass to the next.
  std::shared_ptr<const std::string> TrimmedRestOfStatement(const char*& p);
  // The argument list of name(...) at p (standing on "("), split at its
  // commas; p moves past the ")".
  std::shared_ptr<const std::vector<std::string>> ArgumentListAt(const char*& p);
  // Words.FindAny(name, false) for the target of the assignment whose value
  // stands at `place`, kept there while it holds.
  THashNode* FindAssignmentTarget(const char* place, const std::string& name);
  // Words.FindAny(word, normalise) for a word the term reader reads at
  // `place`, kept there while it holds.
  THashNode* FindTermWord(const char* place, std::string_view word, bool normalise);
  std::string ReadParenthesised(const char*& p);
  void HandleLineEnd(const char*& p);
  bool ReadLinePrefix(const char*& p);
  // Moves p over CR and LF and the line prefix after them.
  void SkipLineBreak(const char*& p);
  // The reader's step over the line break that ends a statement with
  // nothing left to run (line breaks, blanks, the next line's number).
  void PassLineBreak();
  // A planned statement or a loop's new pass may take that step itself,
  // unless every step must go through the reader (line stops, step
  // budgets, event handlers).
  bool PlansMayPassLineBreaks() const { return !LineStop && StepBudget == 0 && !HandlerRunning; }

  // ---- values (values.cpp)
  std::string ReadTerm(const char*& p);
  // Evaluates an argument text as a value expression; sets ValueType.
  std::string EvalValue(std::string_view text);
  // The same for a text that stays as it is while it is evaluated.
  std::string EvalValue(const std::string& text);
  std::string EvalValueAt(const char*& p);
  std::string ElementAccess(THashNode* var, const char*& p);
  std::string MemberAccess(THashNode* owner, const char*& p);
  std::string MemberOf(THashNode* owner, const std::string& key);
  std::string FunctionCallTerm(THashNode* fn, const char*& p);
  void WriteMember(const std::string& ownerName, const std::string& key, const std::string& value,
                   const std::string& type);
  THashNode* NewVariable(const std::string& name);

  // ---- calculator (calc.cpp)
  std::string Calculate(std::string_view expression);
  // Whether the expression holds as a condition (not 0, not empty), with
  // the same errors as Calculate.
  bool CalculateCondition(const std::string& expression);

  // ---- binding and dispatch (dispatch.cpp)
  void BindArguments(const CommandDef& def, const std::string& name);
  // The words left on ArgStack, one per line, taken off it.
  std::string TakeLeftoverWords();
  void Dispatch(THashNode* word);
  void DispatchId(int id, const std::string& name, bool bind);
  void DispatchDef(const CommandDef& def, bool bind);
  // Runs a word of the DLL-function kind on the statement's words.
  void DispatchForeign(THashNode* word);
  // Runs a command's handler on its bound words; its failure names the command.
  Handler LoadModuleHandler(const CommandDef& def);
  void CallHandler(const CommandDef& def, std::vector<std::string> words, bool omitted, const ArgHint* hints = nullptr);
  // The same on arguments built by the caller (a statement's plan binds
  // its own words, which outlive the call).
  void RunHandler(const CommandDef& def, Args& args);
  // A statement whose command left words unbound is an error on its line.
  void FailOnLeftovers(const std::string& word, const char* statementPos);
  void Assign(const std::string& target, const char*& p);
  // The assignment of `valueText` (the trimmed rest of the statement, read
  // from `valuePlace`) to `target`, a variable or an element A#i.
  void AssignValue(const std::string& target, const char* valuePlace, const std::string& valueText);
  void ReportAssignmentLeftover(const char* rest, const std::string& value);
  bool AppendInPlace(const std::string& target, const std::string& valueText);
  // Gives a word a whole value and type as an assignment does (a dictionary
  // becomes a variable again; read-only words, commands and labels refuse).
  void StoreWhole(THashNode* node, const std::string& name, std::string value, const std::string& type);

  // ---- errors (errors.cpp)
  std::string ErrorLog;
  bool WarnOnError = true;
  std::string ErrorHandler;
  const char* ResumePos = nullptr;
  // Keeps the block text that ResumePos points into alive after its frame ends.
  std::shared_ptr<const std::string> ResumeText;
  // The run of the block that ResumePos stands in (0: in no block).
  std::uint64_t ResumeFrame = 0;
  // The texts of らくぽする that are running (positions point into them).
  std::vector<std::shared_ptr<const std::string>> NestedTexts;
  // The frame body or running text that holds `pos` (null for the loaded
  // texts, which live for the whole run, and for unknown positions).
  std::shared_ptr<const std::string> TextHolding(const char* pos) const;
  // The text that holds `pos` among all that run: the loaded texts, frame
  // bodies and texts of らくぽする (null for an unknown position).
  std::shared_ptr<const std::string> RunningTextAt(const char* pos) const;
  // The frame whose body holds `pos` (null when no frame's does).
  const TRunControl* FrameHolding(const char* pos) const;
  int CurrentLine();
  // The 1-based line of a position in a loaded text, or -1 outside them.
  int LineOfPosition(const char* pos) const;
  // Clears the frames of the current level, closing the scopes they opened.
  void ClearLevel();
  std::string FormatError(std::string_view message);
  // Formats, logs and returns the error to throw.
  ERaku MakeError(std::string_view message);
  [[noreturn]] void RaiseError(Msg id, std::initializer_list<std::string_view> args = {});
  void HandleRunError(const std::string& message, bool scriptError);
  // Shows the error window with the log and does what its answer says:
  // continue, open the debug window, or end the program (status 1).
  void ErrorWindow();
  // The error handler runs from its entry until it resumes (エラーから復帰),
  // jumps away, or execution goes back into or out of the construct that
  // failed, or its run ends. An error raised meanwhile is not handled by it
  // again but reported as an unhandled one.
  bool HandlerRunning = false;
  std::size_t HandlerLevel = 0;   // RunStack.LevelCount() at its entry
  std::size_t HandlerFrames = 0;  // the frames of that level at its entry
  // Ends the handler's run when the step just taken went back into or out
  // of the construct that failed.
  void UpdateHandlerRun();
  // Steps the run loops may take in all (0: unlimited). When they are used
  // up, every run stops quietly, as if the program had been closed.
  std::uint64_t StepBudget = 0;
  std::uint64_t StepsRun = 0;
  // A warning of the language: into the error log (and the error window
  // under -debug).
  void Warn(std::string_view message);
  // A warning of ours about a loss or a likely mistake: on the host's warning
  // line (standard error) at once and into the error log, in the same form,
  // never in the error window.
  void Caution(std::string_view message);
  void CautionAt(std::string_view file, int line, std::string_view message);
  // 間違い警告 (or -warn) is on: report the silent mistakes of scripts.
  bool MistakeWarnings();
  // What the debug window shows: the current line, the frames and the
  // variables (only the word `focus` when it is given).
  DebugView DebugReport(const std::string& focus = {});
  // Opens the debug window; its answer sets the line-step flag. False when
  // the user stopped the program there (the caller ends it).
  bool DebugWindow(const std::string& focus = {});
  // The write-access check: true when the write must not happen.
  bool CheckWriteAccess(const std::string& path, const std::string& question);
  int EffectiveSecurityLevel();
  std::vector<std::string> LogList;  // ログる: name;count;limit;collected
  // The control channel of a companion editor (a local socket).
  void OpenControlChannel();
  void CloseControlChannel();
  void PollControlChannel();
  int ControlSocket = -1;
  std::string ControlSocketPath;
  unsigned PollCounter = 0;

 private:
  // Warnings of loading the main script, kept for the error log of each run.
  // Runs `body` as a run of the top level: an error that escapes it is
  // shown and ends the program.
  void RunTopLevel(const std::function<void()>& body);
  void FireTimer();
  std::deque<std::function<void(TRakuBase&)>> queuedEvents_;
  const char* TimerTarget = nullptr;
  std::string TimerFile;
  std::chrono::steady_clock::time_point TimerDue;
  std::string loadCautions_;
  THashRaku::Remembered mistakeFlagLookup_;
  std::vector<const Family*> families_;
  std::shared_ptr<AssignmentPlans> assignmentPlans_;
  std::shared_ptr<StatementPlans> statementPlans_;
  // The plans that last ran at a few places, by a hash of the place. An
  // entry serves while neither plan table has dropped an entry since it
  // was made (the plan it points to is still alive).
  struct KnownPlan {
    const char* place = nullptr;
    const void* plan = nullptr;
    // The plan's text and the text that held it (see PlannedTextStands).
    const std::string* source = nullptr;
    const std::weak_ptr<const std::string>* holder = nullptr;
    std::uint64_t drops = 0;
    bool assignment = false;
  };
  static constexpr std::size_t kKnownPlans = 256;
  std::array<KnownPlan, kKnownPlans> knownPlans_{};
  std::uint64_t planDrops_ = 0;  // entries the two plan tables dropped
  void KnowPlan(const char* place, const void* plan, bool assignment, const std::string& source,
                const std::weak_ptr<const std::string>& holder);
  static std::size_t KnownPlanSlot(const char* place) {
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(place));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 56);
  }
  // The run part of the two statement plans, once the plan is found.
  void RunStatementPlan(const StatementPlan& plan);
  void RunStatementPlanByWords(const StatementPlan& plan);
  bool PlannedCommandStands(const StatementPlan& plan);
  // False (with nothing changed) when the reader must read the statement.
  bool RunAssignmentPlan(const AssignmentPlan& plan);
  std::shared_ptr<IfChainPlans> ifChainPlans_;
  std::shared_ptr<BlockPlans> blockPlans_;
  std::shared_ptr<WholeRoutines> wholeRoutines_;
  std::shared_ptr<KeptTexts> keptTexts_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> familyStates_;
  void WordChecks(std::string token);
  void QuestionCondition();
  void TimesLoop(const std::string& countText);
  void CaseChoice(const std::string& choiceText);
  void FunctionCallStatement(THashNode* word, const std::string& token);
  void RunWordNow(THashNode* word);
  bool SplitParticleCommand(const std::string& word, std::string& argument, THashNode*& command);
  void PushNumberToken();
  void PushLiteralToken(bool heredoc);
  void PushElementToken();
  std::string ReadConcatChain(const char*& p);
  std::string ReadParticle(const char*& p);
};

// Built for every command a statement runs: inline, with the interpreter
// complete here.
inline Args::Args(TRakuBase& r, std::vector<std::string> words, bool omitted, const ArgHint* hints)
    : r_(r),
      dictionary_(r.Words),
      valueType_(r.ValueType),
      owned_(std::move(words)),
      words_(owned_),
      omitted_(omitted),
      hints_(hints) {}

inline Args::Args(TRakuBase& r, const std::vector<std::string>* planned, bool omitted, const ArgHint* hints)
    : r_(r), dictionary_(r.Words), valueType_(r.ValueType), words_(*planned), omitted_(omitted), hints_(hints) {}

}  // namespace raku
