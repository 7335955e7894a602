// File handles: a variable whose value is "(TTextFileStream)" keeps a file
// open for reading and writing line by line or byte by byte. The streams live
// in this family's list of open handles; the variable holds its slot there,
// so a variable whose stream has been closed (a copy, say) finds nothing.
#include "system/handle_commands.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "base/encoding.h"
#include "core/args.h"
#include "core/raku.h"
#include "os/ospath.h"
#include "os/text_file_stream.h"
#include "system/store_text.h"
#include "system/text_file_code.h"

namespace raku {

namespace {

struct OpenHandle {
  TTextFileStream stream;
  std::string fileName;  // as the script gave it, for messages
  bool warned = false;   // the one conversion warning of this file was given
};

// Every stream opened by this interpreter; a closed one leaves an empty slot,
// and slots are never reused.
struct OpenHandles {
  std::vector<std::unique_ptr<OpenHandle>> slots;
};

const std::string& HandleValue() { return Sj("(TTextFileStream)"); }

bool IsHandle(const THashNode* var) { return var->Kind == KindVariable && var->Value() == HandleValue(); }

// The slot number is kept in the word's object field, offset by one so that
// an empty field is no slot.
void AttachSlot(THashNode* var, std::size_t slot) {
  var->SetObj(reinterpret_cast<void*>(static_cast<std::uintptr_t>(slot + 1)));
}

OpenHandle* StreamOf(TRakuBase& r, const THashNode* var) {
  auto slot = reinterpret_cast<std::uintptr_t>(var->Obj());
  auto& slots = r.FamilyState<OpenHandles>().slots;
  if (slot == 0 || slot > slots.size()) return nullptr;
  return slots[slot - 1].get();
}

void CloseStream(TRakuBase& r, THashNode* var) {
  auto slot = reinterpret_cast<std::uintptr_t>(var->Obj());
  auto& slots = r.FamilyState<OpenHandles>().slots;
  if (slot != 0 && slot <= slots.size()) slots[slot - 1].reset();
  var->SetObj(nullptr);
}

// How a command that finds no handle reacts (each group of commands reports
// a missing word differently).
enum class Missing { FileMissing, Ignore, ObjectNotFound };

// The handle in slot i, or nullptr when the command should do nothing.
OpenHandle* FindHandle(TRakuBase& r, Args& a, std::size_t i, Missing missing) {
  std::string name = VariableNameIn(a, i);
  THashNode* var = r.Words.FindAny(name, false);
  if (missing == Missing::FileMissing) {
    if (!var || !IsHandle(var)) Fail(Msg::FileMissing, {Text(Msg::HandleName, {name})});
  } else {
    if (!var) {
      if (missing == Missing::ObjectNotFound) Fail(Msg::ObjectNotFound, {name});
      return nullptr;
    }
    if (!IsHandle(var)) Fail(Msg::VariableNotFound, {name});
  }
  return StreamOf(r, var);
}

// A position or count: a whole number of 32 bits.
std::int32_t Int32Arg(Args& a, std::size_t i) {
  long double x = a.Number(i);
  if (!(x > -2147483649.0L && x < 2147483648.0L)) Fail(Msg::MathOutOfRange, {a.Text(i)});
  return static_cast<std::int32_t>(x);
}

void OpenHandleOn(TRakuBase& r, const std::string& varName, const std::string& fileName, int mode, bool create) {
  THashNode* var = r.Words.FindAny(varName, false);
  if (!var) var = r.NewVariable(varName);
  if (var->Reserved) Fail(Msg::ReadOnly, {varName});
  if (var->Kind != KindVariable && var->Kind != KindDictionary) Fail(Msg::CannotAssignTo, {varName});
  if (r.CheckWriteAccess(fileName, Text(Msg::AskOpenHandle, {fileName}))) return;
  // A name that holds a handle already lets go of its stream first.
  if (IsHandle(var)) CloseStream(r, var);
  auto handle = std::make_unique<OpenHandle>();
  handle->fileName = fileName;
  std::string osPath = ToOsPath(fileName);
  if (create && !FileExists(fileName) && !WriteFileBytes(fileName, "", false))
    Fail(Msg::FileReadWriteFailed, {fileName});
  if (!handle->stream.Create(osPath, mode)) Fail(Msg::FileReadWriteFailed, {fileName});
  handle->stream.Seek(0, 0);
  auto& slots = r.FamilyState<OpenHandles>().slots;
  slots.push_back(std::move(handle));
  r.StoreWhole(var, varName, HandleValue(), "s");
  AttachSlot(var, slots.size() - 1);
}

void CmdOpen(TRakuBase& r, Args& a) {
  std::string name = VariableNameIn(a, 0);
  OpenHandleOn(r, name, a.Text(1), TTextFileStream::kReadWrite, true);
}

void CmdOpenWithMode(TRakuBase& r, Args& a) {
  std::string name = VariableNameIn(a, 0);
  std::string file = a.Text(1);
  OpenHandleOn(r, name, file, Int32Arg(a, 2), false);
}

void CmdReadLine(TRakuBase& r, Args& a) {
  std::string target = VariableNameIn(a, 0);
  OpenHandle* h = FindHandle(r, a, 1, Missing::FileMissing);
  if (!h) return;
  bool utf8 = CurrentTextFileCode(r) == TextFileCode::Utf8;
  std::string line = h->stream.ReadLine(!utf8);
  if (utf8) line = Utf8FileTextToSjis(r, line, h->fileName, h->stream.LinesRead(), h->warned);
  StoreText(r, target, std::move(line));
}

void CmdWriteLine(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  OpenHandle* h = FindHandle(r, a, 1, Missing::FileMissing);
  if (!h || r.EffectiveSecurityLevel() == 2) return;
  if (CurrentTextFileCode(r) == TextFileCode::Utf8)
    text = SjisToUtf8FileText(r, text, h->fileName, h->stream.LinesRead() + 1, h->warned);
  if (!h->stream.WriteLine(text)) Fail(Msg::FileReadWriteFailed, {h->fileName});
}

void CmdClose(TRakuBase& r, Args& a) {
  std::string name = VariableNameIn(a, 0);
  THashNode* var = r.Words.FindAny(name, false);
  if (!var) return;
  if (!IsHandle(var)) Fail(Msg::VariableNotFound, {name});
  CloseStream(r, var);
  var->SetValue("");
  // A global handle leaves the dictionary; a local one goes with its scope.
  if (r.Words.Find(name, false) == var) r.Words.Delete(name, false);
}

void CmdIsEnd(TRakuBase& r, Args& a) {
  OpenHandle* h = FindHandle(r, a, 0, Missing::Ignore);
  if (h) r.SetResultInt(h->stream.IsEof() ? 1 : 0);
}

void Move(TRakuBase& r, Args& a, std::int64_t offset, int origin) {
  OpenHandle* h = FindHandle(r, a, 0, Missing::Ignore);
  if (h && !h->stream.Seek(offset, origin)) Fail(Msg::FileReadWriteFailed, {h->fileName});
}

void CmdMoveToStart(TRakuBase& r, Args& a) { Move(r, a, 0, 0); }
void CmdMoveToEnd(TRakuBase& r, Args& a) { Move(r, a, 0, 2); }
void CmdMoveTo(TRakuBase& r, Args& a) { Move(r, a, Int32Arg(a, 1), 0); }

void CmdWriteBinary(TRakuBase& r, Args& a) {
  std::string value = a.Text(0);
  std::int32_t count = Int32Arg(a, 2);
  OpenHandle* h = FindHandle(r, a, 1, Missing::ObjectNotFound);
  if (!h || count <= 0) return;
  value.resize(static_cast<std::size_t>(count), '\0');
  if (!h->stream.WriteBytes(value)) Fail(Msg::FileReadWriteFailed, {h->fileName});
}

void CmdReadBinary(TRakuBase& r, Args& a) {
  std::string target = VariableNameIn(a, 0);
  std::int32_t count = Int32Arg(a, 2);
  OpenHandle* h = FindHandle(r, a, 1, Missing::ObjectNotFound);
  if (!h || count < 1) return;
  StoreText(r, target, h->stream.ReadBytes(static_cast<std::size_t>(count)));
}

const CommandRow kCommands[] = {
    {"ハンドルを開く", "?で,?の", "ファイル?のを読み書きできるように開き、変数?でをハンドルにする", CmdOpen},
    {"ハンドルを詳しく開く", "?に,?を,?で",
     "ファイル?をモード?で(0読込,1書込,2読書,65535作成)開き、変数?にをハンドルにする", CmdOpenWithMode},
    {"ハンドルを一行読む", "?に,?の", "ハンドル?のから一行読んで変数?にに入れる", CmdReadLine},
    {"ハンドルへ一行書く", "?を,?の", "ハンドル?のへ文字列?をと改行を書く", CmdWriteLine},
    {"ハンドルを閉じる", "?の", "ハンドル?のを閉じる", CmdClose},
    {"ハンドル最後か", "?の", "ハンドル?のが最後まで読んだかどうか(はい/いいえ)を返す", CmdIsEnd},
    {"ハンドルを先頭に移動", "?の", "ハンドル?のの位置を先頭に移す", CmdMoveToStart},
    {"ハンドルを最後に移動", "?の", "ハンドル?のの位置を最後に移す", CmdMoveToEnd},
    {"ハンドルを移動", "?の,?に", "ハンドル?のの位置を先頭から?にバイト目に移す", CmdMoveTo},
    {"ハンドルにバイナリを書く", "?を,?に,?つ", "ハンドル?にへ値?をを?つバイト書く", CmdWriteBinary},
    {"ハンドルにバイナリを読む", "?へ,?を,?つ", "ハンドル?をから?つバイト読んで変数?へに入れる", CmdReadBinary},
};

}  // namespace

const Family kFileHandleFamily = {"file handles", kCommands, {}};

}  // namespace raku
