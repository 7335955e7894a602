// Making and unmaking parts: 作成 and 作る, destruction, and the commands
// that move a part among its siblings and parents (注目, 最前面, 乗せ換える...).
#include "gui/part_creation.h"

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/coordinates.h"
#include "gui/main_window.h"
#include "gui/part_common.h"
#include "gui/part_menus.h"
#include "gui/part_properties.h"
#include "gui/part_surfaces.h"
#include "gui/text_style.h"

namespace raku {

namespace {

// The caption a part gets from its name: the name less the kind's name
// when it ends with it (OKボタン: OK).
std::string DefaultCaption(const std::string& name, int kind) {
  const std::string& k = KindName(kind);
  if (name.size() > k.size() && EndsWithChar(name, k)) return name.substr(0, name.size() - k.size());
  return name;
}

// The width of "W" in the main window's text font times the caption's
// bytes, as a button widens for a long caption.
int CaptionRoom(TRakuBase& r, const std::string& caption) {
  MainWindow& w = MainWindowOf(r);
  ResolvedFont f = CurrentFont(r).Resolve();
  return w.TheCanvas().TextExtent("W", f).width * static_cast<int>(caption.size());
}

void AddPartWord(TRakuBase& r, const TObjNode& part) {
  auto word = std::make_unique<THashNode>(part.name, "", "", KindName(part.kind), part.number, KindObject, false);
  r.Words.Add(std::move(word));
}

}  // namespace

TObjNode& CreatePart(TRakuBase& r, const std::string* coordinates, const std::string& name,
                     const std::string& kindName) {
  if (r.Words.FindAny(name, false)) Fail(Msg::ObjectExists, {name});
  MainWindow& w = MainWindowOf(r);
  int x = 0, y = 0;
  if (!coordinates) {
    x = w.TextX();
    y = w.TextY();
  } else {
    std::vector<std::int64_t> v;
    try {
      v = CoordinatesOfText(r, *coordinates);
    } catch (const EPlain&) {
    }
    if (v.size() != 2) Fail(Msg::PartCoordinates, {name, *coordinates});
    x = static_cast<int>(v[0]);
    y = static_cast<int>(v[1]);
  }
  int kind = KindOfName(kindName);
  if (kind < 0 || kind == kPartMenu) Fail(Msg::PartKindUndefined, {kindName});

  TObjNode& part = PartsOf(r).Add(name, kind);
  DefaultSize(kind, part.width, part.height);
  part.fontName = CurrentFont(r).description;
  part.fontColour = CurrentTextColour(r);
  if (kind == kPartButton || kind == kPartLabel || kind == kPartCheck || kind == kPartForm)
    part.text = DefaultCaption(name, kind);
  if (kind == kPartEdit || kind == kPartMemo || kind == kPartEditor || kind == kPartRich) part.undo.clear();
  if (kind == kPartGrid) part.cells.assign(2, std::vector<std::string>(1));
  if (kind == kPartLabel) part.transparent = true;
  if (kind == kPartForm) part.background = 0xFFFFFF;
  part.layout = Sj("なし");

  int nextY = y;
  if (kind == kPartForm) {
    part.left = (r.host.ScreenWidth() - part.width) / 2;
    part.top = (r.host.ScreenHeight() - part.height) / 2;
  } else if (kind != kPartPopup) {
    part.left = w.centring ? (w.ClientWidth() - part.width) / 2 : x;
    part.top = y;
    nextY = y + part.height + PartSpacing(r);
  }
  if (kind == kPartButton) {
    int room = CaptionRoom(r, part.text);
    if (room > part.width) part.width = room;
  }
  if (kind == kPartPopup) part.visible = false;
  AddPartWord(r, part);
  r.host.RealisePart(part);
  w.Draw([nextY](MainWindow& w) { w.CursorY() = nextY; });
  SetThat(r, part);
  return part;
}

namespace {

void CmdCreate(TRakuBase& r, Args& a) {
  std::string name = a.RawIsLiteral(1) ? a.Text(1) : a.Raw(1);
  std::string coordinates = a.Raw(0);
  bool atCursor = a.Omitted() || coordinates.empty();
  CreatePart(r, atCursor ? nullptr : &coordinates, name, a.Text(2));
}

// The kind whose name ends the part's name; the longest such name wins, so
// that a name ending in Tエディタ or リッチエディタ makes that kind and not a
// one-line edit. -1 when none does.
int KindFromSuffix(const std::string& name) {
  int best = -1;
  for (int k = 0; k < kPartKinds; ++k) {
    const std::string& kn = KindName(k);
    if (EndsWithChar(name, kn) && (best < 0 || kn.size() > KindName(best).size())) best = k;
  }
  return best;
}

void CmdMake(TRakuBase& r, Args& a) {
  static const char* kCommand = "作る";
  std::string name = TrimBlankStr(a.Text(0));
  if (name.empty()) Fail(Msg::MakeNoName, {Sj(kCommand)});
  if (THashNode* word = r.Words.FindAny(name, false)) {
    if (word->Kind != KindVariable) Fail(Msg::MakeNameUsed, {Sj(kCommand), name});
    // A plain variable of the name gives way, as it does to a menu item;
    // otherwise 作成 would refuse the name.
    if (word->Reserved) Fail(Msg::ReadOnly, {name});
    r.Words.Delete(name, false);
  }
  int kind = KindFromSuffix(name);
  try {
    if (kind == kPartMenu)
      CreateTopMenu(r, name);
    else
      CreatePart(r, nullptr, name, KindName(kind < 0 ? kPartButton : kind));
  } catch (const EPlain& e) {
    Fail(Msg::MakeFailed, {e.message});
  }
}

void CmdDestroy(TRakuBase& r, Args& a) {
  std::string name = a.RawIsLiteral(0) ? a.Text(0) : a.Raw(0);
  THashNode* word = r.Words.FindAny(name, false);
  if (!word || word->Kind != KindObject) Fail(Msg::ObjectNotFound, {name});
  if (word->Tag == 0) return;
  TObjNode* part = PartOfWord(r, word);
  if (!part) {
    r.Words.Delete(name, false);
    return;
  }
  DestroyPart(r, *part);
}

void CmdDestroyAll(TRakuBase& r, Args&) {
  TObjList& parts = PartsOf(r);
  for (int n = 1; n < parts.Count(); ++n)
    if (TObjNode* p = parts.At(n)) DestroyPart(r, *p);
}

void CmdPinWord(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  THashNode* word = r.Words.FindAny(name, false);
  if (!word) Fail(Msg::ObjectNotCreated, {name});
  r.ThatWord->CopyFrom(word);
  r.ThatWord->Reserved = false;
}

// The commands that search the part list by the exact name: as written
// first, then evaluated.
TObjNode& PartByExactName(TRakuBase& r, Args& a, std::size_t i) {
  TObjList& parts = PartsOf(r);
  if (TObjNode* p = parts.Find(a.Raw(i))) return *p;
  std::string name = a.Text(i);
  if (TObjNode* p = parts.Find(name)) return *p;
  Fail(Msg::ObjectNotCreated, {name});
}

void CmdFocus(TRakuBase& r, Args& a) {
  TObjNode& part = PartByExactName(r, a, 0);
  static const int kNoFocus[] = {kPartImage, kPartLabel, kPartMenu, kPartPopup, kPartSplitter, kPartAnime};
  for (int k : kNoFocus)
    if (part.kind == k) Fail(Msg::CannotFocus, {part.name});
  if (!part.visible || !part.enabled) Fail(Msg::CannotFocus, {part.name});
  FocusPart(r).focused = part.number;
  PartChanged(r, part);
}

// The highest z order among the siblings, so a raised part goes above it.
int SiblingOrder(TRakuBase& r, const TObjNode& part, bool highest) {
  TObjList& parts = PartsOf(r);
  int edge = 0;
  for (int n = 1; n < parts.Count(); ++n)
    if (TObjNode* p = parts.At(n); p && p != &part && p->parent == part.parent)
      edge = highest ? std::max(edge, p->zOrder) : std::min(edge, p->zOrder);
  return edge;
}

void CmdRaise(TRakuBase& r, Args& a) {
  TObjNode& part = PartByExactName(r, a, 0);
  if (part.kind == kPartForm) {
    part.topmost = true;
    if (part.number == 0) MainWindowOf(r).topmost = true;
  } else {
    part.zOrder = SiblingOrder(r, part, true) + 1;
  }
  PartChanged(r, part);
}

void CmdLower(TRakuBase& r, Args& a) {
  TObjNode& part = PartByExactName(r, a, 0);
  if (part.kind == kPartForm) {
    part.topmost = false;
    if (part.number == 0) MainWindowOf(r).topmost = false;
  }
  part.zOrder = SiblingOrder(r, part, false) - 1;
  PartChanged(r, part);
}

void CmdCentre(TRakuBase& r, Args& a) {
  TObjNode& part = PartByExactName(r, a, 0);
  auto half = [](int a, int b) { return (b - a) / 2; };
  if (part.kind == kPartForm) {
    int width = part.number == 0 ? MainWindowOf(r).ClientWidth() : part.width;
    int height = part.number == 0 ? MainWindowOf(r).ClientHeight() : part.height;
    part.left = half(width, r.host.ScreenWidth());
    part.top = half(height, r.host.ScreenHeight());
    if (part.number == 0) {
      MainWindowOf(r).left = part.left;
      MainWindowOf(r).top = part.top;
      MainWindowOf(r).Changed();
    }
  } else {
    int pw = 0, ph = 0;
    if (part.parent == 0) {
      pw = MainWindowOf(r).ClientWidth();
      ph = MainWindowOf(r).ClientHeight();
    } else if (TObjNode* parent = PartsOf(r).At(part.parent);
               parent && (parent->kind == kPartPanel || parent->kind == kPartForm)) {
      pw = parent->width;
      ph = parent->height;
    } else {
      return;  // on a scroll box or a page: stays
    }
    part.left = half(part.width, pw);
    part.top = half(part.height, ph);
  }
  PartChanged(r, part);
}

void CmdReparent(TRakuBase& r, Args& a) {
  auto resolve = [&](std::size_t i) -> TObjNode& {
    std::string name = a.RawIsLiteral(i) ? a.Text(i) : a.Raw(i);
    THashNode* word = r.Words.FindAny(name, false);
    if (!word) Fail(Msg::BadArguments, {Sj("乗せ換える")});
    if (word->Kind != KindObject) Fail(Msg::NotAnObject, {name});
    TObjNode* part = PartOfWord(r, word);
    if (!part) Fail(Msg::ObjectNotCreated, {name});
    return *part;
  };
  TObjNode& child = resolve(0);
  TObjNode& parent = resolve(1);
  MovePartOnto(r, child, parent);
}

void CmdRound(TRakuBase& r, Args& a) {
  int n = static_cast<int>(a.Int(0));
  TObjNode& part = PartArgument(r, a, 1);
  part.roundCorner = n;
  PartChanged(r, part);
}

// Window messages carry pointers and handles of one process to another's
// windows; a script's text must never be handed out so. The command stays
// for the scripts that call it, and does nothing.
void CmdSendMessage(TRakuBase& r, Args& a) {
  std::string name = a.RawIsLiteral(0) ? a.Text(0) : a.Raw(0);
  THashNode* word = r.Words.FindAny(name, false);
  if (!word || word->Kind != KindObject || !PartOfWord(r, word)) Fail(Msg::ObjectNotFound, {name});
  a.Text(1);
  r.SetResultInt(0);
}

const CommandRow kCommands[] = {
    {"作成", "?に,?を,?として", "(X,Y)に、名前Aを、種類Bとして部品を作る", CmdCreate},
    {"作る", "?を", "名前の末尾の種類(ボタン,エディタ…)で部品Aを作る", CmdMake},
    {"オブジェクト破壊", "?の", "部品Aを破壊する", CmdDestroy},
    {"部品破壊", "?の", "部品Aを破壊する", CmdDestroy},
    {"オブジェクト全破壊", "", "母艦以外の部品を全て破壊する", CmdDestroyAll},
    {"部品全破壊", "", "母艦以外の部品を全て破壊する", CmdDestroyAll},
    {"その単語に特定", "?を", "単語Aを「そ」に覚える", CmdPinWord},
    {"注目", "?に", "部品Aにキーボードの入力を向ける", CmdFocus},
    {"最前面", "?を", "部品Aを一番手前に出す", CmdRaise},
    {"最背面", "?を", "部品Aを一番奥へやる", CmdLower},
    {"中央へ移動", "?を", "部品Aを親の中央に移す", CmdCentre},
    {"乗せ換える", "?を,?の上へ", "部品Aをパネルやフォームなど部品Bの上に移す", CmdReparent},
    {"乗せる", "?を,?へ", "部品Aをパネルやフォームなど部品Bの上に移す", CmdReparent},
    {"オブジェクト丸く", "?で,?の", "部品Bの角を直径Aで丸く切る", CmdRound},
    {"メッセージ送信", "?に,?と", "部品Aにウィンドウメッセージを送る(何もせず0を返す)", CmdSendMessage},
};

const VariableRow kVariables[] = {
    {"部品配置間隔", "8", "部品を続けて作る時の上下の間隔e", false},
};

void SetUpParts(TRakuBase& r) {
  // 母艦 is part 0 from the start; its word carries the main window's kind.
  auto word = std::make_unique<THashNode>(Sj("母艦"), "", "", Sj("メインフォーム"), 0, KindObject, true);
  r.Words.Add(std::move(word));
  InstallPartAccess(r);
  InstallPartSurfaces(r);
}

}  // namespace

const Family kPartCreationFamily = {"parts", kCommands, kVariables, nullptr, SetUpParts};

}  // namespace raku
