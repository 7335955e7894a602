/*
 * Maps kind numbers to names and default sizes through one table, and turns a script's word into a
 * part by the part number the word's Tag holds. The finders differ only in which message they fail
 * with. Destroying a part empties and hides it, lets the host show that, then unregisters both the
 * part and its word. The record stays among the waiting parts until ReleaseIdleParts finds that no
 * frame, current or saved, runs one of its handlers.
 */
#include "gui/part_common.h"

#include <array>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"

namespace raku {

namespace {

// A row's position in kKinds is its kind number, so the rows must follow the order of the kind
// constants.
struct KindRow {
  const char* name;
  int width, height;
};

// Sizes the toolkit would choose for a form, a track frame and a browser
// are fixed here, so both hosts place the next part alike.
constexpr std::array<KindRow, kPartKinds> kKinds = {{
    {"ボタン", 75, 25},     {"エディタ", 121, 25},       {"イメージ", 105, 105},   {"バー", 121, 17},
    {"コンボ", 145, 25},    {"リスト", 121, 97},         {"メモ", 185, 89},        {"フォーム", 320, 240},
    {"グリッド", 320, 120}, {"ラベル", 65, 17},          {"チェック", 97, 17},     {"トラック", 100, 100},
    {"アニメ", 100, 100},   {"メニュー", 0, 0},          {"ブラウザ", 300, 200},   {"パネル", 185, 41},
    {"Tエディタ", 185, 89}, {"ラジオ", 185, 105},        {"スクロール", 300, 200}, {"タブページ", 289, 193},
    {"ツリー", 121, 97},    {"リッチエディタ", 185, 89}, {"スプリッター", 5, 5},   {"ポップアップ", 0, 0},
}};

}  // namespace

// An out-of-range kind gets a static empty string, so the returned reference stays valid.
const std::string& KindName(int kind) {
  static const std::string kNone;
  if (kind < 0 || kind >= kPartKinds) return kNone;
  return Sj(kKinds[kind].name);
}

// The search is linear, and the first kind whose name matches exactly wins.
int KindOfName(const std::string& name) {
  for (int k = 0; k < kPartKinds; ++k)
    if (name == KindName(k)) return k;
  return -1;
}

// There is no range check: `kind` must already lie in 0..kPartKinds-1.
void DefaultSize(int kind, int& width, int& height) {
  width = kKinds[kind].width;
  height = kKinds[kind].height;
}

TObjNode* PartOfWord(TRakuBase& r, const THashNode* word) {
  if (!word || word->Kind != KindObject) return nullptr;
  return PartsOf(r).At(word->Tag);
}

// The Kind and Tag check rejects a word of the same name that belongs to something else, such as a
// variable or a newer part.
THashNode* WordOfPart(TRakuBase& r, const TObjNode& part) {
  THashNode* w = r.Words.FindAny(part.name, false);
  return w && w->Kind == KindObject && w->Tag == part.number ? w : nullptr;
}

TObjNode& PartNamed(TRakuBase& r, const std::string& name) {
  THashNode* word = r.Words.FindAny(name, false);
  if (!word) Fail(Msg::ObjectNotCreated, {name});
  if (word->Kind != KindObject) Fail(Msg::NotAnObject, {name});
  TObjNode* part = PartOfWord(r, word);
  if (!part) Fail(Msg::ObjectNotCreated, {name});
  return *part;
}

TObjNode& PartArgument(TRakuBase& r, Args& a, std::size_t i) {
  return PartNamed(r, a.RawIsLiteral(i) ? a.Text(i) : a.Raw(i));
}

// Unlike PartArgument, a name with no word fails as bad arguments to `command` rather than as "not
// created".
TObjNode& PartOfKindArgument(TRakuBase& r, Args& a, std::size_t i, const char* command, int kind, const char* want) {
  std::string name = a.RawIsLiteral(i) ? a.Text(i) : a.Raw(i);
  THashNode* word = r.Words.FindAny(name, false);
  if (!word) Fail(Msg::BadArguments, {Sj(command)});
  if (word->Kind != KindObject) Fail(Msg::NotAnObject, {name});
  TObjNode* part = PartOfWord(r, word);
  if (!part) Fail(Msg::ObjectNotCreated, {name});
  if (part->kind != kind) Fail(Msg::WantPartOfKind, {name, Sj(want)});
  return *part;
}

// Nothing happens when there is no そ or when the part's word is gone.
void SetThat(TRakuBase& r, const TObjNode& part) {
  if (!r.ThatWord) return;
  THashNode* word = WordOfPart(r, part);
  if (!word) return;
  r.ThatWord->CopyFrom(word);
  // A copy of 母艦's word must not make そ itself read-only.
  r.ThatWord->Reserved = false;
}

void PartChanged(TRakuBase& r, TObjNode& part) { r.host.PartChanged(part); }

void PullPart(TRakuBase& r, TObjNode& part) { r.host.PullPart(part); }

// A missing variable or text that is not a plain number gives 8: "12" gives 12, "12px" gives 8.
int PartSpacing(TRakuBase& r) {
  THashNode* v = r.Words.FindAny(Sj("部品配置間隔"), false);
  if (!v) return 8;
  const std::string& text = v->Value();
  return IsPlainNumberText(TrimBlank(text)) ? static_cast<int>(TruncInt(ToNumber(text))) : 8;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  SplitLines(text, lines);
  return lines;
}

// The last line also gets CR LF, and no lines give an empty text.
std::string LinesText(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

bool IsTextKind(int kind) {
  return kind == kPartEdit || kind == kPartMemo || kind == kPartEditor || kind == kPartRich || kind == kPartCombo;
}

void ReleaseIdleParts(TRakuBase& r) {
  auto& waiting = PartsOf(r).Waiting();
  if (waiting.empty()) return;
  auto running = [&r](int number) {
    for (const auto& f : r.RunStack.Frames())
      if (f.Part == number) return true;
    for (const auto& level : r.RunStack.SavedLevels())
      for (const auto& f : level)
        if (f.Part == number) return true;
    return false;
  };
  // `i` advances only past a part still running; after an erase, the next part has moved into slot
  // `i`.
  for (std::size_t i = 0; i < waiting.size();) {
    if (running(waiting[i]->number)) {
      ++i;
      continue;
    }
    r.host.ReleasePart(*waiting[i]);
    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// The host is told while the part still has its name. The name and number are kept before clearing
// because the word is looked up by name afterwards.
void DestroyPart(TRakuBase& r, TObjNode& part) {
  // Emptied by kind, as a user would see it just before it goes.
  part.text.clear();
  part.items.clear();
  part.marked.clear();
  part.selected = -1;
  part.picture.clear();
  part.canvas.reset();
  part.frames.clear();
  part.running = false;
  part.cells.clear();
  part.tree.clear();
  part.visible = false;
  PartChanged(r, part);
  std::string name = part.name;
  int number = part.number;
  part.name.clear();
  PartsOf(r).Remove(number);
  // The word is deleted only while it still names this part number.
  if (THashNode* word = r.Words.Find(name, false); word && word->Kind == KindObject && word->Tag == number)
    r.Words.Delete(name, false);
  ReleaseIdleParts(r);
}

}  // namespace raku
