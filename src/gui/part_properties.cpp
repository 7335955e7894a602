// The 64 properties of the parts. Each property has a set rule and a read
// rule per kind; what is set lives in the part's record, and a read is
// answered from it after the host has brought it up to date. Some sets also
// keep the value as the part word's own value, which some reads return.
#include "gui/part_properties.h"

#include <algorithm>
#include <array>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/colour.h"
#include "gui/coordinates.h"
#include "gui/main_window.h"
#include "gui/part_common.h"
#include "gui/part_events.h"
#include "gui/part_grid.h"
#include "gui/part_surfaces.h"
#include "gui/part_tree.h"
#include "gui/picture_files.h"
#include "gui/text_style.h"

namespace raku {

namespace {

// Each value is an index into kNames. The gaps (16 to 22, 38, 48 and 63) are the event properties,
// which are only handled by name through EventSlotOfProperty.
enum Property {
  kX = 0,
  kY = 1,
  kWidth = 2,
  kHeight = 3,
  kText = 4,
  kItems = 5,
  kValue = 6,
  kPicture = 7,
  kStretch = 8,
  kMaximum = 9,
  kMinimum = 10,
  kTitle = 11,
  kOrientation = 12,
  kButtonStyle = 13,
  kVisible = 14,
  kEvent = 15,
  kEditable = 23,
  kTransparent = 24,
  kBackground = 25,
  kSize = 26,
  kName = 27,
  kScrollBars = 28,
  kFontName = 29,
  kFontSize = 30,
  kFontColour = 31,
  kDropTarget = 32,
  kResizable = 33,
  kShortcut = 34,
  kIme = 35,
  kRepeat = 36,
  kSound = 37,
  kMoreFrames = 39,
  kSelectedText = 40,
  kHandle = 41,
  kEnabled = 42,
  kSelStart = 43,
  kSelLength = 44,
  kUrl = 45,
  kRightSide = 46,
  kBelow = 47,
  kStyle = 49,
  kW = 50,
  kH = 51,
  kPosition = 52,
  kColumn = 53,
  kRow = 54,
  kSort = 55,
  kKind = 56,
  kLayout = 57,
  kMultiSelect = 58,
  kPocket = 59,
  kPopup = 60,
  kHint = 61,
  kWrap = 62,
};

// The position of each name is its property number, shared with the enum and with
// EventSlotOfProperty, so entries must not be reordered.
constexpr std::array<const char*, 64> kNames = {
    "X",
    "Y",
    "幅",
    "高さ",
    "テキスト",
    "アイテム",
    "値",
    "画像",
    "拡大機能",
    "最大値",
    "最小値",
    "タイトル",
    "向き",
    "ボタン機能",
    "可視",
    "イベント",
    "クリックした時",
    "ダブルクリックした時",
    "マウス押した時",
    "マウス離した時",
    "キー押した時",
    "キー離した時",
    "変更した時",
    "編集",
    "透過処理",
    "背景色",
    "サイズ",
    "名前",
    "スクロールバー",
    "フォント書体",
    "フォントサイズ",
    "フォント色",
    "ファイルドロップ",
    "リサイズ",
    "ショートカットキー",
    "IME",
    "繰り返し回数",
    "効果音",
    "マウス動かした時",
    "追加画像",
    "選択文字列",
    "ハンドル",
    "有効",
    "選択位置",
    "選択文字数",
    "URL",
    "右側",
    "下側",
    "ファイルドロップした時",
    "スタイル",
    "W",
    "H",
    "位置",
    "列",
    "行",
    "ソート",
    "種類",
    "レイアウト",
    "複数選択",
    "ポケット",
    "ポップアップ",
    "ヒント",
    "折り返し",
    "閉じた時",
};

// The property's number after the dictionary's key normalisation of both
// names; -1 when it is none.
int PropertyNumber(const std::string& name) {
  // The normalised names are built once, on the first call.
  static const std::vector<std::string> normalised = [] {
    std::vector<std::string> v;
    for (const char* n : kNames) v.push_back(StripOkurigana(Sj(n)));
    return v;
  }();
  // The given name is trimmed and normalised the same way, so spellings that normalise alike match
  // the same property. The lookup is a linear scan over 64 entries.
  std::string key = StripOkurigana(TrimBlankStr(name));
  for (std::size_t i = 0; i < normalised.size(); ++i)
    if (normalised[i] == key) return static_cast<int>(i);
  return -1;
}

// Event handlers (a label's name is not to be called for a value) and
// coordinates (a pair is no expression) take the value as written.
bool TakesRawValue(int p) { return p >= 0 && (EventSlotOfProperty(p) >= 0 || p == kPosition || p == kSize); }

bool OneOf(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A set failure reports only the part's name; an unknown property also reports the kind's name and
// the property as written.
[[noreturn]] void SetUndefined(const TObjNode& part) { Fail(Msg::PropertySetUndefined, {part.name}); }
[[noreturn]] void Undefined(const TObjNode& part, const std::string& property) {
  Fail(Msg::PropertyUndefined, {part.name, KindName(part.kind), property});
}

// A number the text denotes, truncated toward zero.
int Num(const std::string& v) { return static_cast<int>(TruncInt(ToNumber(v))); }
// An integer written in decimal; any other text counts as `otherwise`.
int Whole(const std::string& v, int otherwise = 0) { return static_cast<int>(StrictInteger(TrimBlank(v), otherwise)); }
// StrictInteger's fallback of INT64_MIN serves as the mark of text that is not a decimal integer.
bool IsWhole(const std::string& v) { return StrictInteger(TrimBlank(v), INT64_MIN) != INT64_MIN; }

// Formats a coordinate pair, e.g. 10 and 20 give "(10,20)".
std::string Pair(int a, int b) { return "(" + std::to_string(a) + "," + std::to_string(b) + ")"; }

// When the part has no word, the value is not kept anywhere.
void KeepWordValue(TRakuBase& r, const TObjNode& part, const std::string& value) {
  if (THashNode* w = WordOfPart(r, part)) w->SetValue(value);
}
std::string WordValue(TRakuBase& r, const TObjNode& part) {
  THashNode* w = WordOfPart(r, part);
  return w ? w->Value() : std::string();
}

// Part number 0 is the main window.
bool IsMain(const TObjNode& part) { return part.number == 0; }

// The width of the part's parent that centring uses: the full width of a
// panel, scroll box or page control, else the client width.
int ParentWidth(TRakuBase& r, const TObjNode& part) {
  // A top-level part centres in the main window's client width. When the parent part no longer
  // exists the width is 0.
  if (part.parent == 0) return MainWindowOf(r).ClientWidth();
  TObjNode* p = PartsOf(r).At(part.parent);
  return p ? p->width : 0;
}

void Recentre(TRakuBase& r, TObjNode& part) {
  // This runs only while the main window's centring is on. For example, parent width 640 and part
  // width 100 give left 270. A part wider than its parent gets a negative left.
  if (MainWindowOf(r).centring) part.left = static_cast<int>((ParentWidth(r, part) - part.width) * 0.5);
}

void MoveCursorTo(TRakuBase& r, int x, int y) {
  // The cursor set here is where the next placement starts, changed through the window's Draw
  // callback.
  MainWindowOf(r).Draw([x, y](MainWindow& w) {
    w.CursorX() = x;
    w.CursorY() = y;
  });
}

// The main window's record follows the window model.
void SyncMainFromWindow(TRakuBase& r, TObjNode& part) {
  // Only part 0 mirrors the window. Sets and reads call this first, so the record sees moves and
  // resizes made on the window itself.
  if (!IsMain(part)) return;
  MainWindow& w = MainWindowOf(r);
  part.left = w.left;
  part.top = w.top;
  part.width = w.ClientWidth();
  part.height = w.ClientHeight();
  part.text = w.caption;
  part.visible = w.visible;
  part.background = w.background;
}

// The background is not copied back here; the 背景色 set clears the main window itself.
void SyncWindowFromMain(TRakuBase& r, TObjNode& part) {
  if (!IsMain(part)) return;
  MainWindow& w = MainWindowOf(r);
  w.left = part.left;
  w.top = part.top;
  w.caption = part.text;
  w.visible = part.visible;
  w.SetClientSize(part.width, part.height);
  w.Changed();
}

// The button widens to its caption plus 10 when the caption is wider.
void FitButton(TRakuBase& r, TObjNode& part) {
  // The button is measured in the current font, not its own font settings. For example, a caption
  // 80 wide on a width of 60 gives width 90. A button is never narrowed.
  ResolvedFont f = CurrentFont(r).Resolve();
  int need = MainWindowOf(r).TheCanvas().TextExtent(part.text, f).width;
  if (need > part.width) part.width = need + 10;
}

// Loads a picture for a part; its size when it loads.
bool PictureSize(TRakuBase& r, const std::string& file, int& width, int& height) {
  // The width and height are written whether or not the picture loaded, and the return value tells
  // which.
  Picture p = LoadPicture(r, file);
  width = p.width;
  height = p.height;
  return !p.Empty();
}

std::string Selected(const TObjNode& part) {
  // A selection of -1 or past the end reads as empty text.
  if (part.selected < 0 || part.selected >= static_cast<int>(part.items.size())) return std::string();
  return part.items[part.selected];
}

void SetItems(TObjNode& part, std::vector<std::string> items) {
  part.items = std::move(items);
  // A sorted part re-sorts on every item set. All marks are cleared. A selection past the new end
  // becomes -1, while one in range keeps its index even if sorting moved a different item there.
  if (part.sorted) std::sort(part.items.begin(), part.items.end());
  part.marked.assign(part.items.size(), false);
  if (part.selected >= static_cast<int>(part.items.size())) part.selected = -1;
}

// The rectangle of サイズ: a variable stands for its value, more than four
// values fail, missing ones are 0.
// A coordinate value as written: a literal gives its text.
std::string CoordinateText(TRakuBase& r, const std::string& raw) {
  std::string t = TrimBlankStr(raw);
  // Only a value starting with a quote or backquote is evaluated; anything else stays as written,
  // e.g. "(1,2,3,4)".
  if (!t.empty() && (t[0] == '"' || t[0] == '`')) t = r.EvalValue(t);
  return t;
}

std::array<int, 4> RectOfText(TRakuBase& r, const std::string& text) {
  std::string t = CoordinateText(r, text);
  // A word that names a variable is replaced by that variable's text before the coordinates are
  // parsed.
  if (THashNode* v = r.Words.FindAny(TrimBlankStr(t), false); v && v->Kind == KindVariable) t = v->Value();
  return RectOfCoordinates(CoordinatesOfText(r, t));
}

// The only values accepted for レイアウト, compared after Sj conversion.
const char* const kLayouts[] = {"なし", "上", "下", "左", "右", "全体"};

// The text of a part as the テキスト property reads it.
std::string PartText(TRakuBase& r, TObjNode& part) {
  switch (part.kind) {
    case kPartButton:
    case kPartEdit:
    case kPartCombo:
    case kPartMemo:
    case kPartForm:
    case kPartLabel:
    case kPartCheck:
    case kPartPanel:
    case kPartRich:
    case kPartEditor:
    case kPartMenu:
      return part.text;
    case kPartList:
      // A multi-select list reads its marked items, each followed by CRLF, so a non-empty result
      // ends in CRLF. A single-select list reads its selected item.
      if (part.multiSelect) {
        std::string out;
        for (std::size_t i = 0; i < part.items.size(); ++i)
          if (i < part.marked.size() && part.marked[i]) out += part.items[i] + "\r\n";
        return out;
      }
      return Selected(part);
    case kPartRadio:
      return Selected(part);
    case kPartGrid:
      return GridCsv(part);
    case kPartBrowser:
      // A browser reads its current history entry, or empty text before any address was opened.
      return part.historyAt >= 0 ? part.history[part.historyAt] : std::string();
    case kPartTabs:
      return LinesText(part.items);
    default:
      // Other kinds answer with the text the word last kept.
      return WordValue(r, part);
  }
}

void SetText(TRakuBase& r, TObjNode& part, const std::string& v) {
  switch (part.kind) {
    case kPartButton:
      part.text = v;
      FitButton(r, part);
      break;
    case kPartEdit:
    case kPartCombo:
    case kPartMemo:
    case kPartLabel:
    case kPartCheck:
    case kPartPanel:
    case kPartRich:
    case kPartEditor:
      // The case list includes kinds IsTextKind may reject. Only the kinds it accepts keep the old
      // text for undo. The caret goes back to the start with no selection.
      if (IsTextKind(part.kind)) part.undo.push_back(part.text);
      part.text = v;
      part.selStart = part.selLength = 0;
      break;
    case kPartList:
    case kPartRadio:
      // A list or radio rewrites the text of its selected item. With nothing selected it changes
      // nothing, but the word value is still kept below.
      if (part.selected >= 0 && part.selected < static_cast<int>(part.items.size())) part.items[part.selected] = v;
      break;
    case kPartForm:
    case kPartMenu:
      part.text = v;
      break;
    case kPartGrid:
      LoadGrid(part, v);
      break;
    case kPartTabs: {
      std::vector<std::string> lines = LinesOf(v);
      // The tab pages come from the lines. Existing pages keep their enabled flags and new pages
      // are enabled. A selection past the end moves to the last page, e.g. 4 with three lines
      // gives 2. No lines gives -1, and -1 with some lines gives 0.
      part.items = lines;
      part.pageEnabled.resize(lines.size(), true);
      if (part.selected >= static_cast<int>(lines.size())) part.selected = static_cast<int>(lines.size()) - 1;
      if (part.selected < 0 && !lines.empty()) part.selected = 0;
      break;
    }
    default:
      // SetUndefined fails, so other kinds never reach KeepWordValue.
      SetUndefined(part);
  }
  // Every kind handled above keeps the value text as the word's value, which some reads return.
  KeepWordValue(r, part, v);
}

std::string PartItems(TRakuBase& r, TObjNode& part) {
  switch (part.kind) {
    case kPartCombo:
    case kPartList:
    case kPartRadio:
      return LinesText(part.items);
    case kPartGrid:
      return GridCsv(part);
    case kPartTree: {
      std::vector<std::string> paths;
      // A tree reads as each node's path, one per line.
      for (const auto& n : part.tree) paths.push_back(n.path);
      return LinesText(paths);
    }
    case kPartForm:
    case kPartPanel:
    case kPartScroll:
    case kPartTabs: {
      std::string out;
      TObjList& parts = PartsOf(r);
      // Containers list the names of their child parts, each followed by CRLF. The scan starts at
      // 1, so the main window is never listed.
      for (int n = 1; n < parts.Count(); ++n)
        if (TObjNode* p = parts.At(n); p && p->parent == part.number && p != &part) out += p->name + "\r\n";
      return out;
    }
    default:
      return std::string();
  }
}

void SetItemsProperty(TRakuBase& r, TObjNode& part, const std::string& v) {
  switch (part.kind) {
    case kPartCombo: {
      std::vector<std::string> lines;
      // A combo drops empty lines, while a list or radio keeps them as empty items.
      for (auto& l : LinesOf(v))
        if (!l.empty()) lines.push_back(l);
      SetItems(part, std::move(lines));
      break;
    }
    case kPartList:
    case kPartRadio:
      SetItems(part, LinesOf(v));
      break;
    case kPartGrid:
      LoadGrid(part, v);
      break;
    case kPartTree:
      // The tree is rebuilt from scratch, and its selection is cleared before the lines are added.
      part.tree.clear();
      part.selected = -1;
      AddTreeLines(r, part, v);
      break;
    case kPartForm:
    case kPartPanel:
    case kPartScroll:
    case kPartTabs:
      // Each named part is moved onto this container and blank lines are skipped. A name that is
      // not a part fails, and parts named on earlier lines stay moved.
      for (const auto& line : LinesOf(v)) {
        std::string name = TrimBlankStr(line);
        if (name.empty()) continue;
        THashNode* word = r.Words.FindAny(name, false);
        TObjNode* child = PartOfWord(r, word);
        if (!child) Fail(Msg::NotAnObject, {name});
        MovePartOnto(r, *child, part);
      }
      break;
    default:
      SetUndefined(part);
  }
}

void SetValue(TRakuBase& r, TObjNode& part, const std::string& v) {
  switch (part.kind) {
    case kPartBar: {
      // A non-integer or negative value is ignored, and the return skips KeepWordValue. With
      // minimum 0 and maximum 100, "150" gives position 100. When the maximum is below the
      // minimum, the position becomes the minimum.
      if (!IsWhole(v)) return;
      int n = Whole(v);
      if (n < 0) return;
      part.position = std::clamp(n, part.minimum, std::max(part.minimum, part.maximum));
      break;
    }
    case kPartCombo:
    case kPartList:
    case kPartRadio: {
      if (!IsWhole(v)) return;
      int n = Whole(v);
      // An index out of range changes nothing but is still kept as the word value. A combo's text
      // follows the chosen item, and a multi-select part marks only that item.
      if (n >= 0 && n < static_cast<int>(part.items.size())) {
        part.selected = n;
        if (part.kind == kPartCombo) part.text = part.items[n];
        if (part.multiSelect) {
          part.marked.assign(part.items.size(), false);
          part.marked[n] = true;
        }
      }
      break;
    }
    case kPartGrid: {
      if (!IsWhole(v)) return;
      int n = Whole(v);
      // An in-range index of 0 selects row 1, so the header row is never selected.
      if (n >= 0 && n < static_cast<int>(part.cells.size())) part.selected = std::max(n, 1);
      break;
    }
    case kPartCheck:
      // Whole gives 0 for text that is not an integer, so such text unchecks.
      part.checked = Whole(v) != 0;
      break;
    case kPartAnime:
      // An animation's value is its interval, as a number truncated toward zero.
      part.interval = Num(v);
      break;
    case kPartMenu:
      part.checked = Whole(v) != 0;
      break;
    case kPartTabs: {
      // No integer check here, so any non-integer text selects page 0 when pages exist.
      int n = Whole(v);
      if (n >= 0 && n < static_cast<int>(part.items.size())) part.selected = n;
      break;
    }
    default:
      SetUndefined(part);
  }
  KeepWordValue(r, part, v);
}

// The number 値 reads; kinds without one read 0.
int ValueOf(const TObjNode& part) {
  switch (part.kind) {
    case kPartBar:
      return part.position;
    case kPartCombo:
    case kPartList:
    case kPartRadio:
    case kPartGrid:
    case kPartTabs:
      return part.selected;
    case kPartCheck:
    case kPartMenu:
      return part.checked ? 1 : 0;
    case kPartAnime:
      return part.interval;
    default:
      return 0;
  }
}

void SetPicture(TRakuBase& r, TObjNode& part, const std::string& v, bool adding) {
  int w = 0, h = 0;
  switch (part.kind) {
    case kPartButton:
      // A non-empty picture turns the button into a bitmap button. An empty one only clears the
      // path.
      part.picture = v;
      if (!v.empty()) {
        PictureSize(r, v, w, h);
        part.bitmapButton = true;
      }
      break;
    case kPartImage:
    case kPartForm:
      LoadPartPicture(r, part, v);
      part.picture = v;
      break;
    case kPartAnime:
      // The animation is stopped while its frames change. 追加画像 appends instead of replacing. Each
      // non-blank line becomes a frame, even one that fails to load. The part takes the size of
      // the last frame that loads, and runs again if any frame exists.
      part.running = false;
      if (!adding) part.frames.clear();
      for (const auto& f : LinesOf(v)) {
        if (TrimBlank(f).empty()) continue;
        if (PictureSize(r, f, w, h)) {
          part.width = w;
          part.height = h;
        }
        part.frames.push_back(f);
      }
      part.running = !part.frames.empty();
      break;
    case kPartMenu:
      part.picture = v;
      break;
    default:
      SetUndefined(part);
  }
  KeepWordValue(r, part, v);
}

// 列 and 行 of the text kinds, from the caret's byte offset.
void CaretOf(const TObjNode& part, int& row, int& column) {
  // The row counts '\n' before the caret, and the column is the number of bytes since the last
  // one. In "ab\ncd" with the caret at 4, row is 1 and column is 1. A caret past the end counts as
  // the end.
  row = column = 0;
  std::size_t end = std::min(part.selStart, part.text.size());
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < end; ++i)
    if (part.text[i] == '\n') {
      ++row;
      lineStart = i + 1;
    }
  column = static_cast<int>(end - lineStart);
}

// The byte offset of the start of line `row`.
std::size_t LineStart(const std::string& text, int row) {
  std::size_t at = 0;
  for (int r = 0; r < row; ++r) {
    std::size_t nl = text.find('\n', at);
    // A row past the last line gives the text's length.
    if (nl == std::string::npos) return text.size();
    at = nl + 1;
  }
  return at;
}

// A byte offset at a character boundary (a double-byte character is never
// split).
std::size_t AtBoundary(const std::string& text, std::size_t offset) {
  // Any offset at or past the end becomes the end of the text.
  if (offset >= text.size()) return text.size();
  return BoundaryAtOrBefore(text, offset);
}

}  // namespace

// The focus record is per interpreter and is created on first use.
PartFocus& FocusPart(TRakuBase& r) { return r.FamilyState<PartFocus>(); }

void MovePartOnto(TRakuBase& r, TObjNode& child, TObjNode& parent) {
  bool container =
      parent.kind == kPartForm || parent.kind == kPartPanel || parent.kind == kPartScroll || parent.kind == kPartTabs;
  // Only forms, panels, scroll boxes and tab controls take children, and a part cannot be put onto
  // itself.
  if (!container) Fail(Msg::NotAContainer, {parent.name});
  if (&child == &parent) FailText(child.name + Sj("を、") + parent.name + Sj("へ、親変更に失敗。"));
  child.parent = parent.number;
  // On a tab control the child joins the selected page, or page 0 when none is selected.
  child.parentPage = parent.kind == kPartTabs ? std::max(parent.selected, 0) : 0;
  PartChanged(r, child);
}

void SetProperty(TRakuBase& r, TObjNode& part, const std::string& property, const std::string& value) {
  int p = PropertyNumber(property);
  // An unknown property fails before the part or the window is touched.
  if (p < 0) Undefined(part, property);
  SetThat(r, part);
  // The record is refreshed from the window first, so a set starts from the window's real
  // geometry.
  SyncMainFromWindow(r, part);
  int slot = EventSlotOfProperty(p);
  // Event properties only bind handlers and return here. They skip the copy back to the window and
  // PartChanged at the end.
  if (slot == 0) {
    BindGenericEvent(r, part, value);
    return;
  }
  if (slot > 0) {
    BindEvent(r, part, slot, value);
    return;
  }
  const std::string& v = value;
  const int k = part.kind;
  switch (p) {
    case kX:
    case kY:
      // A menu has no position. X and Y take the value truncated toward zero, and a negative value
      // is allowed.
      if (k == kPartMenu) SetUndefined(part);
      (p == kX ? part.left : part.top) = Num(v);
      break;
    case kWidth:
    case kW:
      if (k == kPartMenu) SetUndefined(part);
      // A negative width becomes 0. Parts other than forms re-centre when centring is on.
      part.width = std::max(0, Num(v));
      if (k != kPartForm) Recentre(r, part);
      break;
    case kHeight:
    case kH:
      if (k == kPartMenu) SetUndefined(part);
      part.height = std::max(0, Num(v));
      // Setting a non-form's height moves the placement cursor below it: top 10, height 30 and
      // spacing 5 put the cursor at y 45.
      if (k != kPartForm) MoveCursorTo(r, part.left, part.top + part.height + PartSpacing(r));
      break;
    case kSize: {
      if (k == kPartMenu) SetUndefined(part);
      // The rectangle holds left, top, right and bottom.
      std::array<int, 4> rect = RectOfText(r, v);
      // Missing values or a right edge left of the left one give no negative size.
      part.left = rect[0];
      part.top = rect[1];
      part.width = std::max(0, rect[2] - rect[0]);
      part.height = std::max(0, rect[3] - rect[1]);
      if (k != kPartForm) {
        Recentre(r, part);
        // The next placement starts under the rectangle's bottom edge, at its left.
        MoveCursorTo(r, rect[0], rect[3] + PartSpacing(r));
      }
      break;
    }
    case kPosition: {
      std::vector<std::int64_t> xy = CoordinatesOfText(r, CoordinateText(r, v));
      // 位置 needs exactly two numbers, as in "(10,20)".
      if (xy.size() != 2) Fail(Msg::BadCoordinate);
      part.left = static_cast<int>(xy[0]);
      part.top = static_cast<int>(xy[1]);
      break;
    }
    case kRightSide:
    case kBelow:
    case kName:
    case kKind:
    case kHandle:
      // Properties that are derived or fixed at creation cannot be set.
      Fail(Msg::ReadOnly, {property});
    case kText:
      SetText(r, part, v);
      break;
    case kTitle:
      // For these kinds the title is the caption itself. Other kinds route it through SetText, so
      // on an edit, for example, it replaces the text.
      if (k == kPartForm || k == kPartMenu || k == kPartButton || k == kPartLabel || k == kPartCheck || k == kPartPanel)
        part.text = v;
      else
        SetText(r, part, v);
      KeepWordValue(r, part, v);
      break;
    case kItems:
      SetItemsProperty(r, part, v);
      break;
    case kValue:
      SetValue(r, part, v);
      break;
    case kPicture:
      SetPicture(r, part, v, false);
      break;
    case kMoreFrames:
      // 追加画像 is only defined for animations and appends frames.
      if (k != kPartAnime) SetUndefined(part);
      SetPicture(r, part, v, true);
      break;
    case kStretch:
      if (!OneOf(k, {kPartImage, kPartForm, kPartAnime})) SetUndefined(part);
      part.stretch = Whole(v) != 0;
      break;
    case kMaximum:
    case kMinimum:
      if (k != kPartBar) SetUndefined(part);
      (p == kMaximum ? part.maximum : part.minimum) = Whole(v);
      // After either bound changes, the position is clamped again: minimum 10, maximum 5 and
      // position 7 give 10.
      part.position = std::clamp(part.position, part.minimum, std::max(part.minimum, part.maximum));
      KeepWordValue(r, part, v);
      break;
    case kOrientation:
      if (k != kPartBar) SetUndefined(part);
      // Any text but 縦 makes the bar horizontal.
      part.vertical = TrimBlankStr(v) == Sj("縦");
      break;
    case kButtonStyle:
      if (k != kPartAnime) SetUndefined(part);
      // Out-of-range styles are clamped to 0 to 2.
      part.buttonStyle = std::clamp(Whole(v), 0, 2);
      break;
    case kVisible:
      part.visible = Whole(v) != 0;
      // Hiding an animation stops it. Showing it restarts it only when it has frames.
      if (k == kPartAnime) part.running = part.visible && !part.frames.empty();
      break;
    case kEnabled:
      part.enabled = Num(v) != 0;
      break;
    case kEditable:
      if (OneOf(k, {kPartEdit, kPartMemo, kPartRich, kPartEditor}))
        part.editable = Num(v) != 0;
      else if (k == kPartCombo)
        part.editable = Num(v) != 0;
      else if (k == kPartGrid) {
        // On a grid, editing and whole-row selection exclude each other. Num truncates, so 0.5
        // counts as 0 and turns editing off.
        part.editable = Num(v) >= 1;
        part.rowSelect = !part.editable;
      } else if (k == kPartTree)
        part.editable = Num(v) >= 1;
      else
        SetUndefined(part);
      KeepWordValue(r, part, v);
      break;
    case kTransparent:
      if (!OneOf(k, {kPartImage, kPartForm, kPartLabel, kPartAnime})) SetUndefined(part);
      part.transparent = Num(v) != 0;
      KeepWordValue(r, part, v);
      break;
    case kBackground: {
      if (!OneOf(k, {kPartEdit, kPartCombo, kPartList, kPartMemo, kPartGrid, kPartLabel, kPartCheck, kPartPanel,
                     kPartEditor, kPartRadio, kPartScroll, kPartRich, kPartForm, kPartTrack, kPartAnime}))
        SetUndefined(part);
      std::string t = TrimBlankStr(v);
      // Text starting with # or $, or a plain number, is a colour. Any other text stores -1.
      bool colour = (!t.empty() && t[0] == '#') || IsPlainNumberText(t) || (!t.empty() && t[0] == '$');
      part.background = colour ? static_cast<std::int64_t>(ColourNumber(t)) : -1;
      // Only a colour value clears the main window's canvas.
      if (IsMain(part) && colour) MainWindowOf(r).Clear(ColourNumber(t));
      // A form's canvas starts over in the new colour, at its client size.
      if (k == kPartForm && !IsMain(part)) part.canvas.reset();
      break;
    }
    case kFontName:
    case kFontSize:
    case kFontColour: {
      if (!OneOf(k, {kPartButton, kPartEdit, kPartCombo, kPartList, kPartMemo, kPartGrid, kPartLabel, kPartCheck,
                     kPartRich}))
        SetUndefined(part);
      if (p == kFontName) {
        part.fontName = v;
        std::vector<std::string> pieces;
        std::size_t cursor = 0;
        // フォント書体 takes name｜style｜size, so "A｜B｜12" gives name A, style B and size 12. The
        // assignment of the whole value above is overwritten by the name.
        std::string name = ReadUntil(Sj("｜"), v, cursor);
        std::string style = ReadUntil(Sj("｜"), v, cursor);
        std::string size = ReadUntil(Sj("｜"), v, cursor);
        part.fontName = name;
        part.fontStyle = style;
        int points = Whole(size, 0);
        // A missing or non-positive size falls back to the 文字サイズ variable, or to 9 when that is
        // not an integer.
        part.fontSize = points > 0 ? points : Whole(VariableText(r, "文字サイズ"), 9);
      } else if (p == kFontSize) {
        // A size that is not an integer becomes 9.
        part.fontSize = Whole(v, 9);
      } else {
        part.fontColour = ColourNumber(v);
        // Giving a button a font colour also turns it into a bitmap button.
        if (k == kPartButton) part.bitmapButton = true;
      }
      break;
    }
    case kScrollBars: {
      if (!OneOf(k, {kPartMemo, kPartRich})) SetUndefined(part);
      std::string t = TrimBlankStr(v);
      // Only 縦, 横 and 両方 are kept; any other value stores empty text.
      part.scrollBars = (t == Sj("縦") || t == Sj("横") || t == Sj("両方")) ? t : std::string();
      break;
    }
    case kWrap:
      if (OneOf(k, {kPartMemo, kPartRich, kPartEditor})) {
        part.wrap = Whole(v) >= 1;
        // Turning wrap on leaves only vertical scrolling, and turning it off gives both. On tabs,
        // only exactly 1 turns wrap on.
        part.scrollBars = part.wrap ? Sj("縦") : Sj("両方");
      } else if (k == kPartTabs) {
        part.wrap = Whole(v) == 1;
      } else {
        SetUndefined(part);
      }
      break;
    case kLayout: {
      std::string t = TrimBlankStr(v);
      bool known = false;
      for (const char* l : kLayouts) known = known || t == Sj(l);
      // The trimmed value must match one of kLayouts exactly, and it is stored as that text.
      if (!known) Fail(Msg::LayoutValues);
      part.layout = t;
      break;
    }
    case kStyle:
      if (!OneOf(k, {kPartEdit, kPartMemo, kPartForm, kPartPanel})) SetUndefined(part);
      part.style = Num(v);
      // The main window's border style follows part 0's style.
      if (IsMain(part)) MainWindowOf(r).borderStyle = part.style;
      break;
    case kResizable:
      if (k != kPartForm) SetUndefined(part);
      part.resizable = Num(v) >= 1;
      break;
    case kIme: {
      if (!OneOf(k, {kPartEdit, kPartMemo, kPartEditor, kPartRich, kPartCombo})) SetUndefined(part);
      int mode = Num(v);
      // Modes 1 to 4 are kept and anything else becomes 0, the same numbers as the IME constants
      // in kVariables.
      part.ime = mode >= 1 && mode <= 4 ? mode : 0;
      KeepWordValue(r, part, v);
      break;
    }
    case kShortcut:
      if (k != kPartMenu) SetUndefined(part);
      part.shortcut = v;
      KeepWordValue(r, part, v);
      break;
    case kSelectedText:
      if (IsTextKind(k)) {
        // Both ends of the selection are snapped to character boundaries before replacing.
        // "abcdef" with start 2 and length 2, set to "Z", gives "abZef" with the caret at 3 and no
        // selection. The old text is kept for undo.
        std::size_t start = AtBoundary(part.text, part.selStart);
        std::size_t end = AtBoundary(part.text, start + part.selLength);
        part.undo.push_back(part.text);
        part.text.replace(start, end - start, v);
        part.selStart = start + v.size();
        part.selLength = 0;
      } else if (k == kPartList) {
        // A list rewrites its selected item and a tree renames its selected node. Other kinds
        // ignore the set without failing.
        if (part.selected >= 0 && part.selected < static_cast<int>(part.items.size())) part.items[part.selected] = v;
      } else if (k == kPartTree) {
        RenameTreeNode(part, v);
      }
      break;
    case kSelStart:
      if (IsTextKind(k)) {
        // A negative offset becomes 0. The selection length is cut so it never passes the end of
        // the text.
        part.selStart = AtBoundary(part.text, static_cast<std::size_t>(std::max(0, Num(v))));
        part.selLength = std::min(part.selLength, part.text.size() - part.selStart);
      } else if (k == kPartTree) {
        int n = Num(v);
        // On a tree, 選択位置 selects a node by index; an out-of-range index is ignored.
        if (n >= 0 && n < static_cast<int>(part.tree.size())) part.selected = n;
      } else {
        SetUndefined(part);
      }
      break;
    case kSelLength:
      if (!IsTextKind(k)) SetUndefined(part);
      // The end is snapped to a character boundary, and the length is measured back from the
      // caret.
      part.selLength =
          AtBoundary(part.text, part.selStart + static_cast<std::size_t>(std::max(0, Num(v)))) - part.selStart;
      break;
    case kColumn:
    case kRow: {
      int n = Whole(v);
      // On a grid, 列 sets the current column and 行 selects a row, with no range check.
      if (k == kPartGrid) {
        if (p == kColumn)
          part.gridColumn = n;
        else
          part.selected = n;
      } else if (k == kPartMemo || k == kPartEditor) {
        int row = 0, column = 0;
        // On a memo or editor, one coordinate changes and the other comes from the caret. The
        // column is capped at the line's end, before \r or \n. In "ab\ncdef" with the caret at row
        // 0, column 1, setting 行 to 1 puts the caret at offset 4.
        CaretOf(part, row, column);
        if (p == kColumn)
          column = n;
        else
          row = n;
        std::size_t start = LineStart(part.text, std::max(0, row));
        std::size_t lineEnd = part.text.find_first_of("\r\n", start);
        if (lineEnd == std::string::npos) lineEnd = part.text.size();
        part.selStart = AtBoundary(part.text, std::min(lineEnd, start + static_cast<std::size_t>(std::max(0, column))));
        part.selLength = 0;
      } else if (k == kPartRich) {
        // On a rich edit, 列 moves the caret forward from where it is, and 行 moves it to the start
        // of that line.
        if (p == kColumn)
          part.selStart = AtBoundary(part.text, part.selStart + static_cast<std::size_t>(std::max(0, n)));
        else
          part.selStart = LineStart(part.text, std::max(0, n));
        part.selLength = 0;
      } else {
        SetUndefined(part);
      }
      break;
    }
    case kSort:
      if (k == kPartCombo || k == kPartList) {
        part.sorted = Whole(v) != 0;
        // Turning sorting on re-sorts the current items at once; turning it off leaves their order
        // as it is.
        if (part.sorted) SetItems(part, part.items);
      } else if (k == kPartGrid) {
        // On a grid, ソート only switches header-click sorting.
        part.headerSort = Whole(v) != 0;
      } else {
        SetUndefined(part);
      }
      break;
    case kMultiSelect:
      if (k != kPartList) SetUndefined(part);
      // Only "1" enables multi-select. The marks are cleared either way.
      part.multiSelect = TrimBlankStr(v) == "1";
      part.marked.assign(part.items.size(), false);
      break;
    case kUrl:
      if (k != kPartBrowser) SetUndefined(part);
      OpenBrowserAddress(part, v);
      break;
    case kDropTarget:
      // Any text but "0" turns dropping on, for any kind.
      part.dropTarget = TrimBlankStr(v) != "0";
      break;
    case kPopup: {
      if (!OneOf(k, {kPartButton, kPartEdit, kPartImage, kPartCombo, kPartList, kPartMemo, kPartForm, kPartGrid,
                     kPartLabel, kPartPanel, kPartEditor, kPartTabs, kPartTree}))
        SetUndefined(part);
      TObjNode* menu = PartsOf(r).Find(v);
      // The pop-up is looked up by part name first, then through a word. It must be of the pop-up
      // kind, and the part keeps its name, not a pointer.
      if (!menu) menu = PartOfWord(r, r.Words.FindAny(v, false));
      if (!menu || menu->kind != kPartPopup) Fail(Msg::NotAPopup, {v});
      part.popup = menu->name;
      break;
    }
    case kHint:
      part.hint = v;
      break;
    case kRepeat:
      if (k != kPartAnime) SetUndefined(part);
      part.repeat = Whole(v);
      break;
    case kSound:
      if (k != kPartAnime) SetUndefined(part);
      part.sound = v;
      break;
    case kPocket:
      part.pocket = v;
      break;
    default:
      Undefined(part, property);
  }
  // After every non-event set, the main window takes the record's values, then PartChanged runs.
  SyncWindowFromMain(r, part);
  PartChanged(r, part);
}

std::string ReadProperty(TRakuBase& r, TObjNode& part, const std::string& property) {
  int p = PropertyNumber(property);
  if (p < 0) Undefined(part, property);
  SyncMainFromWindow(r, part);
  // The record is refreshed from the window and through PullPart before anything is read.
  PullPart(r, part);
  const int k = part.kind;
  // Each read marks r.ValueType, "e" for a number and "s" for text; 得る reads that mark right after
  // the call.
  auto number = [&r](std::int64_t n) {
    r.ValueType = "e";
    return IntText(n);
  };
  auto text = [&r](std::string s) {
    r.ValueType = "s";
    return s;
  };
  if (p == kEvent) {
    // Reading イベント runs the generic handler and yields empty text.
    RunPartEventNow(r, part, kSlotGeneric);
    return text(std::string());
  }
  // Event handlers, ソート and ポップアップ cannot be read; each gives a warning and empty text.
  if (EventSlotOfProperty(p) > 0 || p == kSort || p == kPopup) {
    r.Warn(Text(Msg::PropertyNoRead, {part.name, property}));
    return text(std::string());
  }
  switch (p) {
    case kX:
    case kY:
      if (k == kPartMenu) SetUndefined(part);
      return number(p == kX ? part.left : part.top);
    case kWidth:
    case kW:
      return number(part.width);
    case kHeight:
    case kH:
      return number(part.height);
    case kSize:
      // Reads as left, top, right and bottom, the form サイズ sets take: left 10, top 20, width 100
      // and height 30 give (10,20,110,50).
      return text("(" + std::to_string(part.left) + "," + std::to_string(part.top) + "," +
                  std::to_string(part.left + part.width) + "," + std::to_string(part.top + part.height) + ")");
    case kPosition:
      return text(Pair(part.left, part.top));
    case kRightSide:
      // The point after the part's right edge plus the spacing, at the same top: left 10, width
      // 100 and spacing 8 give (118,top).
      return text(Pair(part.left + part.width + PartSpacing(r), part.top));
    case kBelow:
      return text(Pair(part.left, part.top + part.height + PartSpacing(r)));
    case kText:
      return text(PartText(r, part));
    case kTitle:
      // A form's title is its caption; other kinds read back the text their word last kept.
      return text(k == kPartForm ? part.text : WordValue(r, part));
    case kItems:
      return text(PartItems(r, part));
    case kValue:
      return number(ValueOf(part));
    case kPicture:
    case kMoreFrames:
      // Reads the text last set, not anything from the loaded picture.
      return text(WordValue(r, part));
    case kStretch:
      if (!OneOf(k, {kPartImage, kPartForm, kPartAnime})) SetUndefined(part);
      return number(part.stretch);
    case kMaximum:
      // Kinds other than bars read 0 instead of failing.
      return number(k == kPartBar ? part.maximum : 0);
    case kMinimum:
      return number(k == kPartBar ? part.minimum : 0);
    case kOrientation:
      if (k != kPartBar) SetUndefined(part);
      return text(Sj(part.vertical ? "縦" : "横"));
    case kButtonStyle:
      if (k != kPartAnime) SetUndefined(part);
      return number(part.buttonStyle);
    case kVisible:
      return number(part.visible);
    case kEnabled:
      return number(part.enabled);
    case kEditable:
      if (!OneOf(k, {kPartEdit, kPartMemo, kPartRich, kPartEditor, kPartCombo, kPartGrid, kPartTree}))
        SetUndefined(part);
      return number(part.editable);
    case kTransparent:
      // Kinds without transparency read 0 whatever the flag holds.
      return number(OneOf(k, {kPartImage, kPartForm, kPartLabel, kPartAnime}) && part.transparent);
    case kBackground:
      return number(part.background);
    case kFontName:
      return text(OneOf(k, {kPartButton, kPartEdit, kPartCombo, kPartList, kPartMemo, kPartGrid, kPartLabel, kPartCheck,
                            kPartRich})
                      ? part.fontName
                      : std::string());
    case kFontSize:
      return number(OneOf(k, {kPartButton, kPartEdit, kPartCombo, kPartList, kPartMemo, kPartGrid, kPartLabel,
                              kPartCheck, kPartRich})
                        ? part.fontSize
                        : 0);
    case kFontColour:
      return number(OneOf(k, {kPartButton, kPartEdit, kPartCombo, kPartList, kPartMemo, kPartGrid, kPartLabel,
                              kPartCheck, kPartRich})
                        ? part.fontColour
                        : 0);
    case kScrollBars:
      if (!OneOf(k, {kPartMemo, kPartRich})) SetUndefined(part);
      return text(part.scrollBars);
    case kWrap:
      if (!OneOf(k, {kPartMemo, kPartRich, kPartEditor, kPartTabs})) SetUndefined(part);
      return number(part.wrap);
    case kLayout:
      return text(part.layout);
    case kStyle:
      if (!OneOf(k, {kPartEdit, kPartMemo, kPartForm, kPartPanel})) SetUndefined(part);
      return number(part.style);
    case kResizable:
      return number(k == kPartForm && part.resizable);
    case kIme:
      if (!OneOf(k, {kPartEdit, kPartMemo, kPartEditor, kPartRich, kPartCombo})) SetUndefined(part);
      return number(part.ime);
    case kShortcut:
      return text(k == kPartMenu ? part.shortcut : std::string());
    case kSelectedText:
      if (IsTextKind(k)) {
        std::size_t start = AtBoundary(part.text, part.selStart);
        return text(part.text.substr(start, AtBoundary(part.text, start + part.selLength) - start));
      }
      if (k == kPartList) return text(Selected(part));
      if (k == kPartTree)
        return text(part.selected >= 0 && part.selected < static_cast<int>(part.tree.size())
                        ? part.tree[part.selected].text
                        : std::string());
      return text(std::string());
    case kSelStart:
      if (IsTextKind(k)) return number(static_cast<std::int64_t>(part.selStart));
      if (k == kPartTree) return number(part.selected);
      return number(0);
    case kSelLength:
      return number(IsTextKind(k) ? static_cast<std::int64_t>(part.selLength) : 0);
    case kColumn:
    case kRow: {
      // The mark of the read before stays.
      std::string keep = r.ValueType;
      std::string out;
      if (k == kPartGrid) {
        // The value is returned without changing r.ValueType.
        out = std::to_string(p == kColumn ? part.gridColumn : part.selected);
      } else if (OneOf(k, {kPartMemo, kPartRich, kPartEditor})) {
        int row = 0, column = 0;
        CaretOf(part, row, column);
        out = std::to_string(p == kColumn ? column : row);
      } else {
        SetUndefined(part);
      }
      r.ValueType = keep;
      return out;
    }
    case kMultiSelect:
      return number(k == kPartList && part.multiSelect);
    case kUrl:
      return text(k == kPartBrowser && part.historyAt >= 0 ? part.history[part.historyAt] : std::string());
    case kDropTarget:
      return std::string();
    case kHint:
      return text(part.hint);
    case kRepeat:
      return number(k == kPartAnime ? part.repeat : 0);
    case kSound:
      return text(k == kPartAnime ? part.sound : std::string());
    case kHandle:
      // The number the host gives for the part.
      return number(static_cast<std::int64_t>(r.host.PartHandle(part)));
    // 名前, 種類 and ポケット are texts, whatever was read before them.
    case kPocket:
      return text(part.pocket);
    case kName:
      return text(part.name);
    case kKind:
      return text(KindName(k));
    default:
      Undefined(part, property);
  }
}

void AssignMainValue(TRakuBase& r, TObjNode& part, const std::string& value) {
  // Assigning to the part's word itself: the kind decides what the value means, and the record is
  // refreshed from the window before it changes.
  SyncMainFromWindow(r, part);
  switch (part.kind) {
    case kPartButton:
    case kPartEdit:
    case kPartCombo:
    case kPartMemo:
    case kPartLabel:
    case kPartPanel:
    case kPartRich:
    case kPartEditor:
      // Text kinds keep the old text for undo, and the caret goes back to the start.
      if (IsTextKind(part.kind)) part.undo.push_back(part.text);
      part.text = value;
      part.selStart = part.selLength = 0;
      break;
    case kPartImage:
      LoadPartPicture(r, part, value);
      part.picture = value;
      break;
    case kPartBar:
      // Bars, lists and radios take the value as 値 would, an index or a position.
      SetValue(r, part, value);
      break;
    case kPartList:
    case kPartRadio:
      SetValue(r, part, value);
      break;
    case kPartForm:
    case kPartMenu:
      part.text = value;
      break;
    case kPartGrid:
      LoadGrid(part, value);
      break;
    case kPartCheck:
      // A check is checked only when the truncated number is above 0, so "0.9" and "-1" both
      // uncheck. The 値 rule, by contrast, checks on any non-zero integer.
      part.checked = TruncInt(ToNumber(value)) > 0;
      break;
    default:
      break;
  }
  // Every kind, the unhandled ones included, keeps the text as its word's value. Then the window
  // follows part 0, PartChanged runs, and the part becomes the current one.
  KeepWordValue(r, part, value);
  SyncWindowFromMain(r, part);
  PartChanged(r, part);
  SetThat(r, part);
}

namespace {

// The engine reaches the parts through their words.
class WordPartAccess : public PartAccess {
 public:
  std::string ReadProperty(TRakuBase& r, THashNode* word, const std::string& property) override {
    TObjNode* part = PartOfWord(r, word);
    // A word whose part no longer exists fails with the word's name.
    if (!part) Fail(Msg::ObjectNotCreated, {word->Name});
    return raku::ReadProperty(r, *part, property);
  }
  void WriteProperty(TRakuBase& r, THashNode* word, const std::string& property, const std::string& value) override {
    TObjNode* part = PartOfWord(r, word);
    if (!part) Fail(Msg::ObjectNotCreated, {word->Name});
    SetProperty(r, *part, property, value);
  }
  void AssignMainValue(TRakuBase& r, THashNode* word, const std::string& value) override {
    TObjNode* part = PartOfWord(r, word);
    if (!part) Fail(Msg::ObjectNotCreated, {word->Name});
    raku::AssignMainValue(r, *part, value);
  }
  // Tells the engine which properties take their value unevaluated.
  bool WantsRawValue(const std::string& property) override { return TakesRawValue(PropertyNumber(property)); }
  bool NamesProperty(const std::string& text) override { return PropertyNumber(text) >= 0; }
  bool ClearEventStatement(TRakuBase& r, const std::string& word) override {
    int slot = EventSlotOfProperty(PropertyNumber(word));
    // Dropped files and closing have no such statement form.
    if (slot < kSlotGeneric || slot > kSlotMouseMove || r.ArgStack.Empty()) return false;
    // The last pushed argument names the part, with a trailing の removed, so "Aの" gives the word
    // A.
    std::string name = r.ArgStack.Items().back();
    const std::string& no = Sj("の");
    if (EndsWithChar(name, no)) name.resize(name.size() - no.size());
    THashNode* w = r.Words.FindAny(name, false);
    TObjNode* part = w && w->Kind == KindObject ? PartOfWord(r, w) : nullptr;
    // When it names no part, the stack is left as it was and false is returned.
    if (!part) return false;
    r.ArgStack.Pop();
    // The property is set to empty text, which binds an empty handler.
    SetProperty(r, *part, word, "");
    return true;
  }
};

// 設定: the part, the property and the value.
void CmdSet(TRakuBase& r, Args& a) {
  TObjNode& part = PartArgument(r, a, 0);
  // A literal names the property by its text; otherwise the raw word is the name.
  std::string property = a.RawIsLiteral(1) ? a.Text(1) : a.Raw(1);
  // Event and coordinate properties get the raw argument, so a label's name or a pair is not
  // evaluated.
  std::string value = TakesRawValue(PropertyNumber(property)) ? a.Raw(2) : a.Text(2);
  SetProperty(r, part, property, value);
}

// 得る: into a variable, made at the current level when missing.
void CmdGet(TRakuBase& r, Args& a) {
  std::string name = a.RawIsLiteral(0) ? a.Text(0) : a.Raw(0);
  THashNode* word = r.Words.FindAny(name, false);
  if (!word) Fail(Msg::WordNotDefined, {name});
  if (word->Kind != KindObject) Fail(Msg::NotAnObject, {name});
  TObjNode* part = PartOfWord(r, word);
  if (!part) Fail(Msg::ObjectNotCreated, {name});
  std::string property = a.RawIsLiteral(1) ? a.Text(1) : a.Raw(1);
  std::string value = ReadProperty(r, *part, property);
  // The type mark is copied right after the read, before making a variable could change it.
  std::string type = r.ValueType;
  std::string target = a.Raw(2);
  THashNode* v = r.Words.FindAny(target, false);
  // A missing target is made as a new variable, and a reserved variable fails as read-only.
  if (!v) v = r.NewVariable(target);
  if (v->Kind == KindVariable && v->Reserved) Fail(Msg::ReadOnly, {target});
  r.StoreWhole(v, target, value, type);
}

const CommandRow kCommands[] = {
    {"設定", "?の,?を,?に", "部品Aの設定項目Bを値Cにする", CmdSet},
    {"得る", "?の,?を,?に", "部品Aの設定項目Bの値を変数Cに得る", CmdGet},
};

// Named constants for 向き, スクロールバー and IME. The IME numbers fall in the range the IME set keeps.
const VariableRow kVariables[] = {
    {"縦", "縦", "部品の向き・スクロールバーs", false},
    {"横", "横", "部品の向き・スクロールバーs", false},
    {"両方", "両方", "スクロールバーs", false},
    {"IMEオン", "1", "IMEの状態e", false},
    {"IMEオフ", "0", "IMEの状態e", false},
    {"IMEひらがな", "2", "IMEの状態e", false},
    {"IMEカタカナ", "3", "IMEの状態e", false},
    {"IME半角カタカナ", "4", "IMEの状態e", false},
};

}  // namespace

void InstallPartAccess(TRakuBase& r) {
  // The access object lives in the interpreter's family state, and r.Parts points at it.
  auto& access = r.FamilyState<WordPartAccess>();
  r.Parts = &access;
}

const Family kPartPropertyFamily = {"part properties", kCommands, kVariables};

}  // namespace raku
