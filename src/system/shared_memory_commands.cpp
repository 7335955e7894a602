// Shared memory: a block written by 共有保存 stays open (and so alive) until
// the interpreter ends; 共有読込 opens a block only for as long as it reads.
#include "system/shared_memory_commands.h"

#include <map>
#include <memory>

#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "os/shared_block.h"

namespace raku {

namespace {

struct SharedBlocks {
  std::map<std::string, std::unique_ptr<SharedBlock>> held;
};

void CmdSave(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  std::string text = r.ResultWord->Value();
  auto& held = r.FamilyState<SharedBlocks>().held;
  auto& block = held[name];
  if (!block) {
    auto opened = std::make_unique<SharedBlock>();
    if (!opened->Open(name)) {
      held.erase(name);
      Fail(Msg::SharedBlockFailed, {name});
    }
    block = std::move(opened);
  }
  // Cut at a character's start, so no half of a two-byte character stays.
  if (text.size() > SharedBlock::kSize) text.resize(BoundaryAtOrBefore(text, SharedBlock::kSize));
  if (text.size() < SharedBlock::kSize) text += '\0';
  block->Write(text);
}

void CmdLoad(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  auto& held = r.FamilyState<SharedBlocks>().held;
  std::string bytes;
  if (auto it = held.find(name); it != held.end()) {
    bytes = it->second->Read();
  } else {
    SharedBlock block;
    if (!block.Open(name)) {
      r.SetResult("", "s");
      return;
    }
    bytes = block.Read();
  }
  bytes.resize(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));
  std::string type = GuessType(bytes);
  r.SetResult(std::move(bytes), type);
}

const CommandRow kCommands[] = {
    {"共有保存", "?へ", "それを名前?の共有メモリ(256バイト)へ保存する", CmdSave},
    {"共有読込", "?を", "名前?の共有メモリを読む", CmdLoad},
};

}  // namespace

const Family kSharedMemoryFamily = {"shared memory", kCommands, {}};

}  // namespace raku
