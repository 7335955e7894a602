/*
 * Checks whole::ProgramOf, which decides whether the body of a label becomes a program of whole
 * numbers. Each case builds a script with the label 再, prepares it, looks the label up, and checks
 * whether ProgramOf gives a program or null. Some pairs of cases mark a limit: blocks nested eight
 * deep are taken, while nine deep are not.
 */
#include "core/whole_routine_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "base/encoding.h"
#include "core/raku.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "lang/functions.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

// Which label bodies become programs of whole numbers. A body the reading
// takes must mean the same as the reader's run of it; anything it is not
// sure of stays with the reader, so the cases here are mostly near misses.
struct Case {
  const char* what;
  // Text placed inside the parentheses of *再(...); the case without ? must be refused.
  const char* parameters;
  // Lines are split only at |, so a ; stays inside its line.
  const char* body;  // lines, each indented by the test
  // Whether ProgramOf must give a program rather than null.
  bool taken;
};

const Case kCases[] = {
    {"the plain form", "?の",
     "Nを ローカル変数|Nに 1番目の 引数得る|もし N<2 ならば (それは N;戻る)|それは 再(N-1)+再(N-2)|戻る", true},
    {"blocks over lines, else, scope", "?",
     "ここから|Nを ローカル変数|引数得る(N,1)|もし N<2 ならば(|それは N|)違えば(|それは N*2|)|ここまで|戻る", true},
    {"a counting loop, nested conditions on computed values", "?の",
     "Nを ローカル変数|Iを ローカル変数|Sを ローカル変数|Nに 1番目の 引数得る|Sは 0|Iを 1から Nまで 繰り返す(|もし "
     "S%2=0 ならば "
     "(もし 再(I)<S ならば (Sは S+I))|)|それは S|戻る",
     true},
    {"a count that is arithmetic", "?の",
     "Nを ローカル変数|Iを ローカル変数|Nに 1番目の 引数得る|Iを 1から N-1まで 繰り返す(|)|それは N|戻る", false},
    {"a counter that is not a local", "?の",
     "Nを ローカル変数|Nに 1番目の 引数得る|Iを 1から Nまで 繰り返す(|)|それは N|戻る", false},
    {"the counter read after a loop that may not run", "?の",
     "Nを ローカル変数|Iを ローカル変数|Nに 1番目の 引数得る|Iを 1から Nまで 繰り返す(|)|それは I|戻る", false},
    {"blocks nested eight deep", "?の",
     "Nを ローカル変数|Nに 1番目の 引数得る|もし N<2 ならば (もし N<2 ならば (もし N<2 ならば (もし N<2 ならば (もし "
     "N<2 ならば (もし N<2 ならば (もし N<2 ならば (もし N<2 ならば (それは 0;戻る))))))))|それは N|戻る",
     true},
    {"blocks nested nine deep", "?の",
     "Nを ローカル変数|Nに 1番目の 引数得る|もし N<2 ならば (もし N<2 ならば (もし N<2 ならば (もし N<2 ならば (もし "
     "N<2 ならば (もし N<2 ならば (もし N<2 ならば (もし N<2 ならば (もし N<2 ならば (それは 0;戻る)))))))))|それは "
     "N|戻る",
     false},
    {"ここから without ここまで", "?の", "ここから|Nを ローカル変数|Nに 1番目の 引数得る|それは N|戻る", false},
    {"a parameter without ?", "Nの", "Nを ローカル変数|Nに 1番目の 引数得る|それは N|戻る", false},
    {"no 戻る at the end", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは N", false},
    {"それ not set before 戻る", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|戻る", false},
    {"a local read before it is set", "?の", "Nを ローカル変数|それは N|Nに 1番目の 引数得る|戻る", false},
    {"a global read", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは N+G|戻る", false},
    {"a global set", "?の", "Nに 1番目の 引数得る|それは 1|戻る", false},
    {"それ read", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは それ+N|戻る", false},
    {"an argument beyond the parameters", "?の", "Nを ローカル変数|Nに 2番目の 引数得る|それは N|戻る", false},
    {"a name with hiragana", "?の", "数えるを ローカル変数|数えるに 1番目の 引数得る|それは 数える|戻る", false},
    {"unary minus", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは -N|戻る", false},
    {"a literal with a leading zero", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは N+01|戻る", false},
    {"a fraction", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは N*1.5|戻る", false},
    {"a power", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは N^2|戻る", false},
    {"a join", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは N&1|戻る", false},
    {"a text literal", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは 「1」|戻る", false},
    {"a group alone", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|それは (N)|戻る", false},
    {"a command in the body", "?の", "Nを ローカル変数|Nに 1番目の 引数得る|Nを 表示|それは N|戻る", false},
    {"a comparison joined by かつ", "?の",
     "Nを ローカル変数|Nに 1番目の 引数得る|もし N<2 かつ N>0 ならば (それは 0;戻る)|それは N|戻る", false},
    {"a comparison of texts", "?の",
     "Nを ローカル変数|Nに 1番目の 引数得る|もし N=&2 ならば (それは 0;戻る)|それは N|戻る", false},
    {"a group alone on the right of a comparison", "?の",
     "Nを ローカル変数|Nに 1番目の 引数得る|もし N<(N) ならば (それは 0;戻る)|それは N|戻る", false},
    {"an else-if chain", "?の",
     "Nを ローカル変数|Nに 1番目の 引数得る|もし N<2 ならば (それは 0) 違えば もし N<3 ならば (それは 1)|それは N|戻る",
     false},
    {"a local used after its scope", "?の", "ここから|Nを ローカル変数|Nに 1番目の 引数得る|ここまで|それは N|戻る",
     false},
    {"a second statement after ;", "?の", "Nを ローカル変数|Nに 1番目の 引数得る;それは N|戻る", false},
    {"a local declared twice", "?の", "Nを ローカル変数|Nを ローカル変数|Nに 1番目の 引数得る|それは N|戻る", false},
};

// Builds the script: おわり first, then the label line *再(parameters), then each piece of the body
// between | signs indented by two spaces, with every line ended by CR LF. For example, the body
// A|B gives two spaces then A, and two spaces then B.
std::string ScriptOf(const Case& c) {
  std::string text = "おわり\r\n*再(" + std::string(c.parameters) + ")\r\n";
  std::string body = c.body;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = body.find('|', start);
    // On the last piece bar is npos, and substr(start, npos) takes the rest of the body.
    text += "  " + body.substr(start, bar == std::string::npos ? bar : bar - start) + "\r\n";
    // Breaking after the append still writes the last piece, which has no | after it; an empty
    // body still gives one indented empty line.
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return text;
}

TEST(WholeRoutineReading, TakesOnlyBodiesItReadsAsTheReaderDoes) {
  for (const Case& c : kCases) {
    // Each case gets a fresh host, TRakuBase and table, so nothing from an earlier case can be
    // found.
    test::RecordingHost host;
    TRakuBase r{host, {&kCoreFamily, &kControlFamily, &kFunctionFamily}};
    r.SetSource("t.rkp", Utf8ToSjis(ScriptOf(c)));
    // A failing Prepare ends the whole test at that case, since ProgramOf is only asked about
    // scripts that prepared cleanly.
    ASSERT_TRUE(r.Prepare()) << c.what;
    THashNode* label = r.Words.Find(Sj("再"), false);
    ASSERT_NE(label, nullptr) << c.what;
    WholeRoutines table;
    EXPECT_EQ(whole::ProgramOf(r, table, label) != nullptr, c.taken) << c.what;
  }
}

}  // namespace
}  // namespace raku
