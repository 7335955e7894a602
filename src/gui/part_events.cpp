// Event handlers of the parts. A handler is a label's place or program text
// kept in the part; an event is queued with its own data and, at the next
// statement boundary, sets the event variables and そ, opens a scope and
// enters the handler with an event frame (running code is interrupted and
// continues after it; a waiting program runs it and waits again).
#include "gui/part_events.h"

#include <deque>
#include <filesystem>
#include <functional>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/raku.h"
#include "gui/main_window.h"
#include "gui/part_common.h"
#include "gui/part_properties.h"
#include "os/ospath.h"

namespace raku {

namespace {

// Each mask has one bit per event slot. kM covers mouse down, up and move together, and kK covers
// key down and up, so a kind delivers either all of these slots or none of them.
enum : unsigned {
  kC = 1u << kSlotClick,
  kD = 1u << kSlotDoubleClick,
  kM = (1u << kSlotMouseDown) | (1u << kSlotMouseUp) | (1u << kSlotMouseMove),
  kK = (1u << kSlotKeyDown) | (1u << kSlotKeyUp),
  kG = 1u << kSlotChange,
};

// The notifications each kind delivers, by kind number.
constexpr unsigned kDelivers[kPartKinds] = {
    kC | kM,                                      // ボタン
    kG | kC | kD | kM | kK,                       // エディタ
    kC | kD | kM,                                 // イメージ
    kG | kK,                                      // バー
    kG | kC | kD | kK,                            // コンボ
    kC | kD | kM | kK,                            // リスト
    kG | kC | kD | kM | kK,                       // メモ
    kC | kD | kM | kK | kG | (1u << kSlotClose),  // フォーム (its canvas: click and mouse)
    kC | kD | kM | kK,                            // グリッド
    kC | kD | kM,                                 // ラベル
    kC | kM | kK,                                 // チェック
    kG | kC | kD | kM,                            // トラック
    kC | kD | kM,                                 // アニメ
    kC,                                           // メニュー
    kC,                                           // ブラウザ
    kC | kD | kM,                                 // パネル
    kG | kC | kD | kM | kK,                       // Tエディタ
    kC,                                           // ラジオ
    kC | kD | kM,                                 // スクロール
    kG | kM,                                      // タブページ
    kC | kG | kD | kM | kK,                       // ツリー
    kG | kM | kK,                                 // リッチエディタ
    kG,                                           // スプリッター
    0,                                            // ポップアップ
};

// The slot the generic イベント also binds, by kind (0: none).
int MainSlot(int kind) {
  // Kinds not listed, such as memo, grid and scroll, give 0. For those kinds a generic handler is
  // bound to the generic slot only.
  switch (kind) {
    case kPartButton:
    case kPartCombo:
    case kPartList:
    case kPartLabel:
    case kPartCheck:
    case kPartAnime:
    case kPartMenu:
    case kPartBrowser:
    case kPartPanel:
    case kPartRadio:
    case kPartTree:
      return kSlotClick;
    case kPartImage:
    case kPartForm:
      return kSlotMouseDown;
    case kPartEdit:
    case kPartBar:
    case kPartTrack:
    case kPartEditor:
    case kPartTabs:
    case kPartRich:
    case kPartSplitter:
      return kSlotChange;
    default:
      return 0;
  }
}

// A name that is not registered is ignored. The value is stored as text whatever the type. The
// last character of Info is the type letter that ends each description in kVariables, so "…X座標e"
// set with "s" ends in s.
void SetVariable(TRakuBase& r, const char* name, const std::string& value, const char* type) {
  THashNode* v = r.Words.Find(Sj(name), false);
  if (!v) return;
  v->SetValue(value);
  std::string& info = v->Info;
  // A built-in variable keeps its description; only the type letter moves.
  if (!info.empty()) info.back() = type[0];
}

// Mouse slots set X, Y and the special keys, and key slots set the key code and the special keys.
// Any other variable keeps its value from an earlier event. イベントの値 is set only for tree click or
// change and for drops.
void SetEventVariables(TRakuBase& r, TObjNode& part, int slot, const PartEvent& e) {
  switch (slot) {
    case kSlotMouseDown:
    case kSlotMouseUp:
    case kSlotMouseMove:
      SetVariable(r, "マウスX", std::to_string(e.x), "e");
      SetVariable(r, "マウスY", std::to_string(e.y), "e");
      SetVariable(r, "押された特殊キー", e.shift, "s");
      break;
    case kSlotKeyDown:
    case kSlotKeyUp:
      SetVariable(r, "押されたキー", std::to_string(e.key), "e");
      SetVariable(r, "押された特殊キー", e.shift, "s");
      break;
    default:
      break;
  }
  bool treeEvent = part.kind == kPartTree && (slot == kSlotClick || slot == kSlotChange);
  if (treeEvent || slot == kSlotDrop) SetVariable(r, "イベントの値", e.value, "s");
  if (part.kind == kPartBrowser && slot == kSlotClick) SetVariable(r, "ブラウザ移動先URL", e.value, "s");
}

// イベントオブジェクト comes to denote the part.
void PointEventObject(TRakuBase& r, TObjNode& part) {
  // If either the variable or the part's word is missing, nothing changes. Otherwise the kind,
  // tag, info and value are copied from the part's word, with the tag set to the part number.
  THashNode* v = r.Words.Find(Sj("イベントオブジェクト"), false);
  THashNode* word = WordOfPart(r, part);
  if (!v || !word) return;
  v->Kind = KindObject;
  v->Tag = part.number;
  v->Info = word->Info;
  v->SetValue(word->Value());
}

// A handler entered while the program waits runs to its end before the
// next event queued for a part enters, as a window delivers its messages
// one after another; those that come meanwhile wait here.
struct HandlerRuns {
  // running counts the idle handler runs in progress, including nested ones. waiting holds the
  // events that EnterPartEvent put aside while running was above 0.
  int running = 0;
  std::deque<std::function<void()>> waiting;
};

void EnterPartEvent(TRakuBase& r, int number, int slot, const PartEvent& e);

// Enters the handler of a slot: the event frame returns to where the
// program stood (nowhere while it waits).
void EnterHandler(TRakuBase& r, TObjNode& part, int slot) {
  // A slot with no handler returns before any frame or scope is made.
  const char* target = part.eventPositions[slot];
  if (!target) return;
  // The program counts as idle when there is no current position or the position is at the end of
  // its text. Only then is ReturnPos null and no interrupted state saved.
  bool idle = !r.Cur || !*r.Cur;
  TRunControl f;
  f.Kind = FrameEvent;
  f.ReturnPos = idle ? nullptr : r.Cur;
  f.ExitPos = target;
  f.FileName = r.SourceName;
  f.ExitLine = r.LineNo;
  f.OwnsScope = true;
  f.Part = part.number;
  if (!idle) f.Interrupted = r.SaveInterrupted();
  SetThat(r, part);
  PointEventObject(r, part);
  r.Words.PushScope();
  r.RunStack.Push(std::move(f));
  // The source name becomes the file stored at binding: the label's Info, or the source that bound
  // the handler's text. An empty name keeps the current one.
  if (!part.eventFiles[slot].empty()) r.SourceName = part.eventFiles[slot];
  r.Cur = target;
  // While code is running, only the position moves to the handler and the program already running
  // carries on from there.
  if (!idle) return;
  HandlerRuns& runs = r.FamilyState<HandlerRuns>();
  struct Running {
    HandlerRuns& runs;
    explicit Running(HandlerRuns& h) : runs(h) { ++runs.running; }
    ~Running() { --runs.running; }
  };
  {
    // The guard lowers running in its destructor, even when Run throws, so a failing handler does
    // not leave running raised and later events held in waiting.
    Running guard(runs);
    r.Run();
  }
  r.Cur = nullptr;
  ReleaseIdleParts(r);
  // Only the outermost idle run drains waiting; a nested run returns here.
  if (runs.running > 0) return;
  // Queued events run first in, first out, until none remain or a stop is requested. Each one may
  // enter its own handler and drain the queue further.
  while (!runs.waiting.empty() && !r.StopRequested) {
    std::function<void()> next = std::move(runs.waiting.front());
    runs.waiting.pop_front();
    next();
  }
}

// The effect a drop has on a part without a drop handler.
void DefaultDrop(TRakuBase& r, TObjNode& part, const std::string& files) {
  // Edit and memo take the line-separated list as their text. A list takes one item per line, with
  // its marks cleared and no selection. Other kinds return without PartChanged.
  switch (part.kind) {
    case kPartEdit:
      part.text = files;
      break;
    case kPartList:
      part.items = LinesOf(files);
      part.marked.assign(part.items.size(), false);
      part.selected = -1;
      break;
    case kPartMemo:
      part.text = files;
      break;
    default:
      return;
  }
  PartChanged(r, part);
}

// While a handler runs, the event is queued again with copies of its number, slot and data. The
// part is looked up by number when the event comes out, and a number no longer found drops it. The
// variables are set even when the slot has no handler.
void EnterPartEvent(TRakuBase& r, int number, int slot, const PartEvent& e) {
  HandlerRuns& runs = r.FamilyState<HandlerRuns>();
  if (runs.running > 0) {
    runs.waiting.push_back([&r, number, slot, e] { EnterPartEvent(r, number, slot, e); });
    return;
  }
  TObjNode* part = PartsOf(r).At(number);
  if (!part) return;
  SetEventVariables(r, *part, slot, e);
  if (slot == kSlotDrop && !part->eventPositions[kSlotDrop]) {
    DefaultDrop(r, *part, e.value);
    return;
  }
  EnterHandler(r, *part, slot);
}

std::string Unquoted(TRakuBase& r, const std::string& raw) {
  std::string v = TrimBlankStr(raw);
  // A value starting with " or ` is evaluated by the interpreter, and the result becomes the
  // handler text or label name.
  if (!v.empty() && (v[0] == '"' || v[0] == '`')) v = r.EvalValue(v);
  return v;
}

}  // namespace

// The generic and drop slots are accepted for every kind, even one out of range. Other slots come
// from kDelivers, and an out-of-range kind gives false. The ポップアップ entry is 0, so that kind
// accepts only the generic and drop slots.
bool KindDelivers(int kind, int slot) {
  if (slot == kSlotGeneric || slot == kSlotDrop) return true;
  return kind >= 0 && kind < kPartKinds && (kDelivers[kind] & (1u << slot)) != 0;
}

// Any other property number gives -1.
int EventSlotOfProperty(int property) {
  switch (property) {
    case 15:
      return kSlotGeneric;
    case 16:
      return kSlotClick;
    case 17:
      return kSlotDoubleClick;
    case 18:
      return kSlotMouseDown;
    case 19:
      return kSlotMouseUp;
    case 20:
      return kSlotKeyDown;
    case 21:
      return kSlotKeyUp;
    case 22:
      return kSlotChange;
    case 38:
      return kSlotMouseMove;
    case 48:
      return kSlotDrop;
    case 63:
      return kSlotClose;
    default:
      return -1;
  }
}

// All three fields of the slot are cleared first, so an empty value unbinds it. A label binds to
// its body and its Info. A variable or dictionary name fails. Any other text is a program: "(A)"
// becomes "A", and "(A" becomes "A". The preprocessed copy is kept in handlerTexts because
// eventPositions points into it.
void BindEvent(TRakuBase& r, TObjNode& part, int slot, const std::string& raw) {
  std::string v = Unquoted(r, raw);
  part.eventTexts[slot].clear();
  part.eventPositions[slot] = nullptr;
  part.eventFiles[slot].clear();
  if (v.empty()) return;
  if (THashNode* word = r.Words.FindAny(v, false)) {
    if (word->Kind == KindLabel) {
      part.eventPositions[slot] = word->Body();
      part.eventFiles[slot] = word->Info;
      return;
    }
    if (word->Kind == KindVariable || word->Kind == KindDictionary) FailText(RawText(Msg::EventToVariable));
  }
  if (v[0] == '(') {
    std::size_t close = v.rfind(')');
    v = v.substr(1, close == std::string::npos || close == 0 ? std::string::npos : close - 1);
  }
  std::string pre;
  r.PreprocessText(v, pre);
  auto text = std::make_shared<const std::string>(std::move(pre));
  part.handlerTexts.push_back(text);
  part.eventTexts[slot] = v;
  part.eventPositions[slot] = text->c_str();
  part.eventFiles[slot] = r.SourceName;
}

void BindGenericEvent(TRakuBase& r, TObjNode& part, const std::string& raw) {
  std::string v = Unquoted(r, raw);
  // Clearing touches only the text and position of slot 0, not the main slot.
  if (v.empty() || v == "\\NULL-VALUE") {
    part.eventTexts[0].clear();
    part.eventPositions[0] = nullptr;
    return;
  }
  BindEvent(r, part, kSlotGeneric, raw);
  // The generic handler is copied into the kind's main slot, so a button's generic handler also
  // answers clicks, replacing any earlier click binding.
  if (int main = MainSlot(part.kind)) {
    part.eventPositions[main] = part.eventPositions[0];
    part.eventTexts[main] = part.eventTexts[0];
    part.eventFiles[main] = part.eventFiles[0];
  }
}

// PushLevel with Cur set to null makes EnterHandler see an idle program, so the handler runs to
// its end before this returns. The saved position, source and line are restored both on normal
// return and before an exception is rethrown.
void RunPartEventNow(TRakuBase& r, TObjNode& part, int slot) {
  if (!part.eventPositions[slot]) return;
  // Run in a level of its own from inside the statement that read it; the
  // statement goes on afterwards where it stood.
  const char* saved = r.Cur;
  std::string savedSource = r.SourceName;
  int savedLine = r.LineNo;
  r.RunStack.PushLevel();
  r.Cur = nullptr;
  try {
    EnterHandler(r, part, slot);
  } catch (...) {
    r.ClearLevel();
    r.RunStack.PopLevel();
    r.Cur = saved;
    r.SourceName = savedSource;
    r.LineNo = savedLine;
    throw;
  }
  r.ClearLevel();
  r.RunStack.PopLevel();
  r.Cur = saved;
  r.SourceName = savedSource;
  r.LineNo = savedLine;
}

// The closure keeps the part number rather than the part, so a part removed before the event runs
// is skipped in EnterPartEvent.
void QueuePartEvent(TRakuBase& r, int number, int slot, PartEvent event) {
  r.PostEvent([number, slot, event = std::move(event)](TRakuBase& r) { EnterPartEvent(r, number, slot, event); });
}

namespace {

void QueueIfDelivered(TRakuBase& r, TObjNode& part, int slot, PartEvent e = {}) {
  if (KindDelivers(part.kind, slot)) QueuePartEvent(r, part.number, slot, std::move(e));
}

}  // namespace

// A disabled part ignores clicks. A check box toggles before the click is queued, so its handler
// sees the new state. A double click queues click and then double click.
void UserClick(TRakuBase& r, TObjNode& part, bool twice) {
  if (!part.enabled) return;
  if (part.kind == kPartCheck) {
    part.checked = !part.checked;
    PartChanged(r, part);
  }
  QueueIfDelivered(r, part, kSlotClick);
  if (twice) QueueIfDelivered(r, part, kSlotDoubleClick);
}

namespace {

// The window a part stands on sees its keys first (key preview).
TObjNode* PreviewingForm(TRakuBase& r, const TObjNode& part) {
  // The main window, part 0, and a part that is its own parent have no previewing form, and
  // neither does a part whose parent is not a form.
  TObjNode* form = part.number == 0 ? nullptr : PartsOf(r).At(part.parent);
  return part.parent != part.number && form && form->kind == kPartForm ? form : nullptr;
}

PartEvent KeyEvent(int code, const std::string& shift) {
  PartEvent e;
  e.key = code;
  e.shift = ShiftStateText(shift);
  return e;
}

}  // namespace

// A whole key press queues down and then up, on the form first and then on the part, each only
// where that kind delivers it.
void UserKey(TRakuBase& r, TObjNode& part, int code, const std::string& shift) {
  PartEvent e = KeyEvent(code, shift);
  if (TObjNode* form = PreviewingForm(r, part)) {
    QueueIfDelivered(r, *form, kSlotKeyDown, e);
    QueueIfDelivered(r, *form, kSlotKeyUp, e);
  }
  QueueIfDelivered(r, part, kSlotKeyDown, e);
  QueueIfDelivered(r, part, kSlotKeyUp, e);
}

void UserKeyEdge(TRakuBase& r, TObjNode& part, int code, const std::string& shift, bool up) {
  PartEvent e = KeyEvent(code, shift);
  int slot = up ? kSlotKeyUp : kSlotKeyDown;
  if (TObjNode* form = PreviewingForm(r, part)) QueueIfDelivered(r, *form, slot, e);
  QueueIfDelivered(r, part, slot, e);
}

void UserMouse(TRakuBase& r, TObjNode& part, int slot, int x, int y, const std::string& shift) {
  PartEvent e;
  e.x = x;
  e.y = y;
  e.shift = ShiftStateText(shift);
  QueueIfDelivered(r, part, slot, std::move(e));
}

// A part that is disabled or not editable ignores typing. The old text goes onto the undo stack,
// and the caret ends up after the new text.
void UserText(TRakuBase& r, TObjNode& part, const std::string& text) {
  if (!part.editable || !part.enabled) return;
  part.undo.push_back(part.text);
  part.text = text;
  part.selStart = text.size();
  part.selLength = 0;
  PartChanged(r, part);
  QueueIfDelivered(r, part, kSlotChange);
}

// An index out of range, or a kind not listed, does nothing. A grid index must be at least 1. A
// multi-select list marks only the chosen item. The change slot is used where the kind delivers
// it, otherwise click; a list therefore queues a click and a combo a change.
void UserSelect(TRakuBase& r, TObjNode& part, int index) {
  if (!part.enabled) return;
  switch (part.kind) {
    case kPartList:
    case kPartCombo:
    case kPartRadio:
    case kPartTabs:
      if (index < 0 || index >= static_cast<int>(part.items.size())) return;
      part.selected = index;
      if (part.kind == kPartList && part.multiSelect) {
        part.marked.assign(part.items.size(), false);
        part.marked[index] = true;
      }
      if (part.kind == kPartCombo) part.text = part.items[index];
      break;
    case kPartTree:
      if (index < 0 || index >= static_cast<int>(part.tree.size())) return;
      part.selected = index;
      break;
    case kPartGrid:
      if (index < 1 || index >= static_cast<int>(part.cells.size())) return;
      part.selected = index;
      break;
    default:
      return;
  }
  PartChanged(r, part);
  PartEvent e;
  if (part.kind == kPartTree) e.value = part.tree[index].path;
  int slot = KindDelivers(part.kind, kSlotChange) ? kSlotChange : kSlotClick;
  QueueIfDelivered(r, part, slot, std::move(e));
}

// Names are trimmed and blank ones skipped. A relative name is made absolute and normalized, and
// the names are joined by CRLF. The event is queued whatever the kind, because every kind delivers
// drops.
void UserDrop(TRakuBase& r, TObjNode& part, const std::vector<std::string>& files) {
  if (!part.dropTarget) return;
  PartEvent e;
  for (const auto& f : files) {
    std::string name = TrimBlankStr(f);
    if (name.empty()) continue;
    std::filesystem::path p(ToOsPath(name));
    if (p.is_relative()) name = FromOsPath(std::filesystem::absolute(p).lexically_normal().string());
    e.value += (e.value.empty() ? "" : "\r\n") + name;
  }
  QueuePartEvent(r, part.number, kSlotDrop, std::move(e));
}

// A width or height below 1 is ignored. Part 0 also resizes the main window's client area. Only
// forms, track bars and splitters queue a change event.
void UserResize(TRakuBase& r, TObjNode& part, int width, int height) {
  if (width < 1 || height < 1) return;
  if (part.number == 0) {
    MainWindowOf(r).SetClientSize(width, height);
    MainWindowOf(r).Changed();
  }
  part.width = width;
  part.height = height;
  PartChanged(r, part);
  if (part.kind == kPartForm || part.kind == kPartTrack || part.kind == kPartSplitter)
    QueueIfDelivered(r, part, kSlotChange);
}

// The part is looked up by number when the posted event runs, and again after the handler, because
// the handler may remove the part. ブラウザURL移動許可 is not reset here, so a 0 left by an earlier
// handler still cancels.
void UserNavigate(TRakuBase& r, TObjNode& browser, const std::string& address) {
  int number = browser.number;
  r.PostEvent([number, address](TRakuBase& r) {
    TObjNode* part = PartsOf(r).At(number);
    if (!part) return;
    // The handler runs to its end before the address is opened: it may
    // cancel by setting ブラウザURL移動許可 to 0.
    SetVariable(r, "ブラウザ移動先URL", address, "s");
    RunPartEventNow(r, *part, kSlotClick);
    part = PartsOf(r).At(number);
    THashNode* allow = r.Words.FindAny(Sj("ブラウザURL移動許可"), false);
    if (!part || (allow && TrimBlankStr(allow->Value()) == "0")) return;
    OpenBrowserAddress(*part, address);
    PartChanged(r, *part);
  });
}

// A form is hidden and PartChanged is called before the close event is queued, so its handler sees
// the form already hidden. Kinds other than forms ignore the request.
void UserClose(TRakuBase& r, TObjNode& part) {
  if (part.number == 0) {
    // The main window: the close request, as おわり makes it.
    r.PostEvent([](TRakuBase& r) { r.Quit(); });
    return;
  }
  if (part.kind != kPartForm) return;
  part.visible = false;
  PartChanged(r, part);
  QueuePartEvent(r, part.number, kSlotClose);
}

// Names are found as substrings and given in fixed order, each once, joined by CRLF. For example,
// "Ctrl Shift" gives "Shift\r\nCtrl".
std::string ShiftStateText(const std::string& names) {
  static const char* kOrder[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
  std::string out;
  for (const char* n : kOrder) {
    std::string_view name(n);
    std::size_t at = names.find(name);
    if (at == std::string::npos) continue;
    out += (out.empty() ? "" : "\r\n") + std::string(name);
  }
  return out;
}

namespace {

// Each row gives the name, the initial value and a description whose last character is the type
// letter that SetVariable replaces.
const VariableRow kVariables[] = {
    {"マウスX", "0", "最後のマウスイベントのX座標e", false},
    {"マウスY", "0", "最後のマウスイベントのY座標e", false},
    {"押されたキー", "0", "最後のキーイベントの仮想キーコードe", false},
    {"押された特殊キー", "", "最後のマウス・キーイベントのShift,Alt,Ctrl,Left,Right,Middle,Doubles", false},
    {"イベントオブジェクト", "", "イベントが起きた部品s", false},
    {"イベントの値", "", "ツリーのパス、ドロップされたファイルの一覧s", false},
    {"ブラウザURL移動許可", "1", "ブラウザのクリックした時で0にすると移動を取り消すs", false},
    {"ブラウザ移動先URL", "", "ブラウザが開こうとしているURLs", false},
};

}  // namespace

const Family kPartEventFamily = {"part events", {}, kVariables};

}  // namespace raku
