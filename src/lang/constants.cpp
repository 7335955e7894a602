// Constants and system variables: truth values, colours, folders, the
// command line, the OS. Registered after every other family.
#include "lang/constants.h"

#include "base/encoding.h"
#include "core/raku.h"
#include "core/version.h"
#include "os/ospath.h"
#include "os/platform.h"

namespace raku {

namespace {

// Picks one field of the queried special folders through a pointer to member, so each row below
// names its folder. The OS path comes back in the script's encoding.
std::string Folder(std::string SpecialFolders::*field) { return FromOsPath(QuerySpecialFolders().*field); }

std::string CommandLineArgs(TRakuBase& r) {
  const auto& argv = r.Start.argv;
  // Starts at the script's own argument, which is included. With no script argument (scriptArg
  // negative) the start is past the end and the result is empty. For example, four arguments with
  // scriptArg 1 give argv[1], argv[2] and argv[3].
  std::size_t i = r.Start.scriptArg < 0 ? argv.size() : static_cast<std::size_t>(r.Start.scriptArg);
  // When the default script runs, every argument from index 0 is listed.
  if (r.Start.defaultScript) i = 0;
  std::string out;
  for (std::size_t k = i; k < argv.size(); ++k) {
    // CR LF goes only between arguments, so there is no trailing break.
    if (k > i) out += "\r\n";
    out += argv[k];
  }
  return out;
}

// Light-theme colours as the platform reports them: red in the low byte.
constexpr const char* kWindowColour = "15790320";    // F0F0F0
// Like the row above, these are decimal text, so scripts read the colours as numbers.
constexpr const char* kDesktopColour = "10824234";   // 3A6EA5
constexpr const char* kActiveColour = "13743257";    // 99B4D1
constexpr const char* kInactiveColour = "14405055";  // BFCDDB
constexpr const char* kSelectedColour = "14120960";  // 0078D7

// Each row is a name, an initial value, a type letter or note ("e" and "s" as in the Info of words
// elsewhere), a flag and an optional function. Rows with a function take their value from the
// interpreter or the OS (the command line, folders, screen size) instead of fixed text.
const VariableRow kVariables[] = {
    {"オン", "1", "e", false},
    {"はい", "1", "e", false},
    {"オフ", "0", "e", false},
    {"いいえ", "0", "e", false},
    {"キャンセル", "2", "e", false},
    {"それ", "", "命令の返却値として利用", false},
    {"そ", "", "「その」前回利用した部品オブジェクトを覚えておく", false},
    {"赤色", "#FF0000", "s", false},
    {"青色", "#0000FF", "s", false},
    {"黒色", "#000000", "s", false},
    {"白色", "#FFFFFF", "s", false},
    {"黄色", "#FFFF00", "s", false},
    {"緑色", "#00FF00", "s", false},
    {"紫色", "#FF00FF", "s", false},
    {"灰色", "#CCCCCC", "s", false},
    {"水色", "#00FFFF", "s", false},
    {"茶色", "#993300", "s", false},
    {"オレンジ色", "#FF3300", "s", false},
    {"肌色", "#FFCC99", "s", false},
    {"ウィンドウ色", kWindowColour, "ウィンドウズのシステムカラー(BtnFace)", false},
    {"ウインドウ色", kWindowColour, "ウィンドウズのシステムカラー", false},
    {"デスクトップ色", kDesktopColour, "ウィンドウズのシステムカラー", false},
    {"アクティブ色", kActiveColour, "ウィンドウズのシステムカラー", false},
    {"非アクティブ色", kInactiveColour, "ウィンドウズのシステムカラー", false},
    {"選択色", kSelectedColour, "ウィンドウズのシステムカラー", false},
    {"コマンドライン引数", "", "", true, CommandLineArgs},
    {"母艦のパス", "", "s", true, [](TRakuBase& r) { return r.ScriptDir; }},
    {"ランタイムのパス", "", "s", true, [](TRakuBase&) { return FromOsPath(ExecutableFolder()); }},
    {"デスクトップのパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::desktop); }},
    {"SENDTOのパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::sendTo); }},
    {"スタートアップのパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::startup); }},
    {"スタートメニューのパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::startMenu); }},
    {"マイドキュメントのパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::documents); }},
    {"ゴミ箱のパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::trash); }},
    {"お気に入りのパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::favourites); }},
    {"WINDOWSのパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::windows); }},
    {"SYSTEMのパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::system); }},
    {"TEMPのパス", "", "s", true, [](TRakuBase&) { return Folder(&SpecialFolders::temp); }},
    {"OS", "", "s", true, [](TRakuBase&) { return FromOsPath(QueryOsName()); }},
    {"デスクトップの幅", "", "e", false, [](TRakuBase& r) { return std::to_string(r.host.ScreenWidth()); }},
    {"デスクトップの高さ", "", "e", false, [](TRakuBase& r) { return std::to_string(r.host.ScreenHeight()); }},
    {"らくぽバージョン", kRakupoVersion, "s", false},
    {"らくぽ最終更新日", kRakupoDate, "s", false},
};

}  // namespace

// The family has only variable rows and no commands.
const Family kConstantsFamily = {"constants", {}, kVariables};

}  // namespace raku
