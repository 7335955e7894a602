// The GUI parts as a model: a record per part, kept in a list by part
// number. Part 0 is the main window (母艦). The commands change the model; a
// window host realises each part as a control of its toolkit and is told
// of changes through core/host.h, the console host keeps the model alone,
// so every property round-trips the same in both.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace raku {

class Canvas;

// The kinds, numbered as scripts see them through 種類.
enum PartKind {
  kPartButton = 0,
  kPartEdit = 1,
  kPartImage = 2,
  kPartBar = 3,
  kPartCombo = 4,
  kPartList = 5,
  kPartMemo = 6,
  kPartForm = 7,
  kPartGrid = 8,
  kPartLabel = 9,
  kPartCheck = 10,
  kPartTrack = 11,
  kPartAnime = 12,
  kPartMenu = 13,
  kPartBrowser = 14,
  kPartPanel = 15,
  kPartEditor = 16,  // Tエディタ
  kPartRadio = 17,
  kPartScroll = 18,
  kPartTabs = 19,
  kPartTree = 20,
  kPartRich = 21,
  kPartSplitter = 22,
  kPartPopup = 23,
};
constexpr int kPartKinds = 24;
constexpr int kEventSlots = 11;

// The event slots, numbered as the part record keeps them.
enum EventSlot {
  kSlotGeneric = 0,
  kSlotClick = 1,
  kSlotDoubleClick = 2,
  kSlotMouseDown = 3,
  kSlotMouseUp = 4,
  kSlotKeyDown = 5,
  kSlotKeyUp = 6,
  kSlotChange = 7,
  kSlotMouseMove = 8,
  kSlotDrop = 9,
  kSlotClose = 10,
};

// A node of a tree part: its path (node texts from the root joined by
// "\") and its depth; the nodes stand in display order.
struct TreeItem {
  std::string path;
  std::string text;
  int depth = 0;
  bool expanded = false;
};

// One part: its name as written at creation, kind, number, pocket text and
// event slots (a slot's handler text when it is inline program text; its
// start position when bound), and every property a script can set.
struct TObjNode {
  std::string name;
  int kind = 0;
  int number = 0;
  std::string pocket;
  std::array<std::string, kEventSlots> eventTexts;
  std::array<const char*, kEventSlots> eventPositions{};
  // The file a slot's handler stands in (for messages), by slot.
  std::array<std::string, kEventSlots> eventFiles;
  // Every inline handler text bound so far: a handler may rebind its own
  // slot while it runs, so a text lives as long as the part.
  std::vector<std::shared_ptr<const std::string>> handlerTexts;

  // Geometry, relative to the parent's client area. For a フォーム the
  // width and height are its client size.
  int left = 0, top = 0, width = 0, height = 0;
  int parent = 0;      // the container part's number (0: the main window)
  int parentPage = 0;  // the page of a タブページ parent
  bool visible = true;
  bool enabled = true;
  bool topmost = false;
  int zOrder = 0;  // higher is nearer the front among siblings
  int roundCorner = 0;

  // Texts and items.
  std::string text;  // caption, edit text, title, browser address
  std::vector<std::string> items;
  int selected = -1;         // selected item, active page, grid row
  std::vector<bool> marked;  // the selected items of a multiple-selection list
  bool multiSelect = false;
  bool sorted = false;
  // Selection and caret, in Shift-JIS bytes.
  std::size_t selStart = 0, selLength = 0;
  int caretRow = 0, caretColumn = 0;
  std::vector<std::string> undo;  // texts before each change, for 元に戻す実行

  // Values and flags.
  int position = 0, minimum = 0, maximum = 100;  // バー
  bool vertical = false;
  bool checked = false;
  bool editable = true;
  bool stretch = false;
  bool transparent = false;
  int buttonStyle = 0;  // アニメ: 0 plain, 1 button look, 2 play on hover
  int repeat = 0;       // アニメ: passes, -1 endless
  int interval = 300;   // アニメ: frame time in ms
  bool running = false;
  std::string sound;
  std::string picture;
  // The pixels of an イメージ, a フォーム's canvas, or what was drawn on a
  // リスト, グリッド, ラベル or アニメ; made on first use (gui/part_surfaces.h).
  // Shared: a drawing command keeps it should the part go meanwhile.
  std::shared_ptr<Canvas> canvas;
  std::vector<std::string> frames;
  std::string scrollBars;  // 縦, 横, 両方 or empty
  bool wrap = false;
  std::string layout;  // なし 上 下 左 右 全体 (Shift-JIS)
  int style = 0;
  bool resizable = true;
  int ime = 0;
  std::string shortcut;
  std::string hint;
  bool dropTarget = false;
  std::string popup;  // the name of the ポップアップ part opened on right click

  // Colours and font. A background of -1 is the toolkit's own.
  std::int64_t background = -1;
  std::uint32_t fontColour = 0;
  std::string fontName;
  std::string fontStyle;
  int fontSize = 9;
  bool bitmapButton = false;

  // グリッド: the cells by row, the current cell and the modes.
  std::vector<std::vector<std::string>> cells;
  int gridColumn = 0;
  bool rowSelect = true;
  bool headerSort = false;
  int sortColumn = -1;
  bool sortDescending = false;

  // ツリー: the nodes in display order; `selected` is the selected node.
  std::vector<TreeItem> tree;

  // タブページ: per page whether it is enabled, and where the tabs stand.
  std::vector<bool> pageEnabled;
  std::string tabPosition;

  // ブラウザ: the addresses opened, and the one shown.
  std::vector<std::string> history;
  int historyAt = -1;

  // Tエディタ: its settings as the settings file keeps them.
  std::string editorSettings;
  // リッチエディタ: the font runs applied to selections (start, length, font).
  struct Run {
    std::size_t start, length;
    std::string font;
    std::uint32_t colour;
  };
  std::vector<Run> runs;
};

class TObjList {
 public:
  // Starts with part 0, the main window, of kind フォーム.
  TObjList();
  // Appends a part with the next number (numbers are never reused).
  TObjNode& Add(std::string name, int kind);
  // The part of this number; null for an emptied entry or beyond the end.
  TObjNode* At(int number) const;
  // The first part whose name is exactly this one.
  TObjNode* Find(const std::string& name) const;
  // Empties the entry of a destroyed part; its number stays taken. The
  // record is kept until Release: its handler may be running.
  void Remove(int number);
  int Count() const { return static_cast<int>(parts_.size()); }
  // The destroyed parts whose records wait to be freed.
  std::vector<std::unique_ptr<TObjNode>>& Waiting() { return waiting_; }

 private:
  std::vector<std::unique_ptr<TObjNode>> parts_;
  std::vector<std::unique_ptr<TObjNode>> waiting_;
};

class TRakuBase;
TObjList& PartsOf(TRakuBase& r);

}  // namespace raku
