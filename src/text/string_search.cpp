// Counting, searching, comparing and replacing text. Searches match only at
// character starts, so the trail byte of a two-byte character is never found
// on its own.
#include <vector>

#include "core/args.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/string_search.h"
#include "text/string_args.h"

namespace raku {

namespace {

// No single text value grows beyond this by repetition.
constexpr std::size_t kMaxTextBytes = std::size_t{1} << 30;

// CharCount counts a two-byte character once; LENB below counts its bytes.
void CmdCharCount(TRakuBase& r, Args& a) { r.SetResultInt(static_cast<std::int64_t>(CharCount(a.TextRef(0)))); }

void CmdByteCount(TRakuBase& r, Args& a) { r.SetResultInt(static_cast<std::int64_t>(a.TextRef(0).size())); }

void CmdLineCount(TRakuBase& r, Args& a) {
  // The argument names a variable rather than giving a text. A missing variable fails with
  // VariableNotFound, and its value is split with SplitLines.
  std::string name = NameArg(a, 0);
  THashNode* n = r.Words.FindAny(name, false);
  if (!n) Fail(Msg::VariableNotFound, {name});
  std::vector<std::string> lines;
  SplitLines(n->Value(), lines);
  SetResultKeepType(r, std::to_string(lines.size()));
}

void CmdBytePos(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::string needle = a.Text(1);
  // BytePos takes the needle first, the reverse of the command's argument order, and searches from
  // position 1.
  r.SetResultInt(static_cast<std::int64_t>(BytePos(needle, text, 1)));
}

void CmdOccurrences(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::string word = a.Text(1);
  r.SetResultInt(static_cast<std::int64_t>(CountOccurrences(text, word)));
}

void CmdCompare(TRakuBase& r, Args& a) {
  std::string x = a.Text(0);
  std::string y = a.Text(1);
  // This is exact byte equality, giving 1 or 0.
  r.SetResultInt(x == y ? 1 : 0);
}

void CmdReplace(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::string find = a.Text(1);
  std::string repl = a.Text(2);
  r.SetResult(ReplaceAll(text, find, repl), "s");
}

void CmdReplaceNth(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t n = a.Int(1);
  std::string find = a.Text(2);
  std::string repl = a.Text(3);
  r.SetResult(ReplaceNth(text, find, repl, n), "s");
}

void CmdRefrain(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t n = IntArg(a, 1, 0);
  std::string out;
  if (n > 0 && !text.empty()) {
    // The limit is checked by dividing, so the product cannot overflow. A 3-byte text repeated
    // 400,000,000 times fails: 3 > 2^30/4e8 = 2. A count of zero or less, or an empty text, gives
    // an empty result.
    if (text.size() > kMaxTextBytes / static_cast<std::size_t>(n)) Fail(Msg::TextTooLarge);
    out.reserve(text.size() * static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) out += text;
  }
  r.SetResult(std::move(out), "s");
}

const CommandRow kCommands[] = {
    {"文字数", "?の", "文字列の文字数を数える", CmdCharCount},
    {"LEN", "?", "文字列の文字数を数える", CmdCharCount},
    {"バイト数", "?の", "文字列のバイト数を数える", CmdByteCount},
    {"LENB", "?", "文字列のバイト数を数える", CmdByteCount},
    {"行数", "?の", "変数の値の行数を数える", CmdLineCount},
    {"何文字目", "?の中で,?が", "文字列の中で探す文字列が何バイト目にあるか調べる", CmdBytePos},
    {"POS", "?,?", "文字列の中で探す文字列が何バイト目にあるか調べる", CmdBytePos},
    {"出現回数", "?で,?の", "文字列の中に語が何回現れるか数える", CmdOccurrences},
    {"文比較", "?と,?で", "二つの文字列が等しければ1を返す", CmdCompare},
    {"置換", "?の,?を,?に", "文字列の中の語をすべて置き換える", CmdReplace},
    {"単置換", "?で,?個目の,?を,?に", "文字列の中のn個目の語だけを置き換える", CmdReplaceNth},
    {"リフレイン", "?を,?度", "文字列をn回繰り返した文字列を返す", CmdRefrain},
};

}  // namespace

const Family kStringSearchFamily = {"strings.search", kCommands, {}};

}  // namespace raku
