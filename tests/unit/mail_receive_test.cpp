/*
 * Tests the mail receiving code. HeaderText must decode encoded words, raw UTF-8 and raw JIS into
 * one Shift-JIS line. HeaderParameter must read quoted, continued and percent-encoded values.
 * AttachmentFileName must cut a stated name down to a usable last component. The save functions
 * must write beside existing files and never over them. ReadMail must choose the plain-text
 * alternative and keep a forwarded message as one attachment. Expected texts are written in UTF-8
 * and converted with S, and each saving test works in its own TempFolder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "base/encoding.h"
#include "net/mail_reader.h"
#include "net/mail_store.h"
#include "net/mail_text.h"

namespace raku {
namespace {

namespace fs = std::filesystem;

// The mail functions return Shift-JIS, so expectations are written readably in UTF-8 and converted
// here.
std::string S(const char* utf8) { return Utf8ToSjis(utf8); }

TEST(MailText, HeaderTextDecodesWordsAndRawTextIntoOneLine) {
  struct Case {
    std::string raw, expected;
  } cases[] = {
      // Two ISO-2022-JP words folded over two lines: the blanks between them go.
      {" =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=\r\n =?iso-2022-jp?b?GyRCLSEbKEI=?= x\r\n", S("会議① x")},
      {"=?UTF-8?Q?a_b=E3=81=82?= =?shift_jis?B?g2WDWINn?=", S("a bあテスト")},
      {"=?UTF-8?B?44E=?= =?utf-8?B?gg==?= x", S("あ x")},  // a character split between two words
      {"=?EUC-JP?B?xvzL3A==?= and text", S("日本 and text")},
      {"\xE6\x97\xA5\xE6\x9C\xAC", S("日本")},                     // raw UTF-8
      {"\x1B$B$R$+$j\x1B(B!", S("ひかり!")},                       // raw JIS
      {"=?x-unknown-set?B?YWJj?=", "abc"},                         // an unknown set is detected
      {"=?ISO-2022-JP?B?!!?= kept", "=?ISO-2022-JP?B?!!?= kept"},  // not a word
      // A line break inside a word never starts a line of the summary.
      {"=?UTF-8?B?eA0KQmNjOiB5?=", "x  Bcc: y"},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderText(c.raw), c.expected) << c.raw;
}

TEST(MailText, HeaderParameterReadsQuotedAndContinuedValues) {
  struct Case {
    const char* raw;
    const char* name;
    std::string expected;  // "-" for a parameter that is not there
  } cases[] = {
      {"attachment; filename=\"a \\\"q\\\".txt\"", "filename", "a \"q\".txt"},
      {"text/plain; charset=x; NAME=report.txt", "name", "report.txt"},
      {"attachment;\r\n filename*0*=ISO-2022-JP''%1B%24%42%3B%71%4E%41%2D%21%1B%28%42;\r\n filename*1=\".dat\"",
       "filename", S("資料①.dat")},
      {"attachment; filename*=UTF-8''%E3%81%82.txt", "filename", S("あ.txt")},
      {"text/plain; name=\"=?ISO-2022-JP?B?GyRCSnM5cD1xGyhC?=.txt\"", "name", S("報告書.txt")},
      {"attachment; size=3", "filename", "-"},
      {"attachment; note=\"a;filename=x\"", "filename", "-"},  // inside a quoted value
  };
  for (const Case& c : cases) {
    std::string out;
    // The result is compared with "-" when nothing is found, so absence and value are checked in
    // one expectation.
    bool found = HeaderParameter(c.raw, c.name, out);
    EXPECT_EQ(found ? out : "-", c.expected) << c.raw;
  }
}

TEST(MailStore, AttachmentNamesKeepOnlyASafeLastComponent) {
  struct Case {
    std::string stated, expected;
  } cases[] = {
      {"a.bin", "a.bin"},
      {"../../evil.bin", "evil.bin"},
      {"..\\..\\.hidden", "hidden"},
      {"dir/sub\\x.txt", "x.txt"},
      {S("表ソ.txt"), S("表ソ.txt")},  // their second bytes are 0x5C, no separator
      {"a\x01"
       "b\x1F"
       "c.txt",
       "abc.txt"},
      {"a..b", "ab"},
      {". .x", "x"},
      {"old report.doc", "report.doc"},  // the text after the first blank
      {"trailing ", "trailing"},
      {"....", "noname"},
      {"", "noname"},
  };
  for (const Case& c : cases) EXPECT_EQ(AttachmentFileName(c.stated), c.expected) << c.stated;
  // A name too long for the file system is shortened, its extension kept.
  std::string longName;
  // Each あ is three bytes in UTF-8, so 300 of them make 900 bytes, far beyond the 200-byte limit
  // checked below.
  for (int i = 0; i < 300; ++i) longName += S("あ");
  std::string shortened = AttachmentFileName(longName + ".txt");
  EXPECT_LE(SjisToUtf8(shortened).size(), 200u);
  // The shortened name must still end with a whole あ followed by ".txt". This shows the cut falls
  // between characters and keeps the extension.
  EXPECT_TRUE(shortened.ends_with(S("あ") + ".txt"));
}

// Creates a fresh directory under the system temp path and removes it with everything in it on
// destruction. path ends with "/", so file names are appended directly.
struct TempFolder {
  TempFolder() {
    // mkdtemp rewrites the six X's in place, so it is given the string's writable buffer.
    std::string pattern = (fs::temp_directory_path() / "rakupo-mail-XXXXXX").string();
    path = std::string(mkdtemp(pattern.data())) + "/";
  }
  ~TempFolder() { fs::remove_all(path); }
  void Put(const std::string& name, const std::string& bytes) {
    FILE* f = fopen((path + name).c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  std::string Get(const std::string& name) {
    std::string out;
    // A missing file reads as an empty string.
    if (FILE* f = fopen((path + name).c_str(), "rb")) {
      char buffer[256];
      while (size_t n = fread(buffer, 1, sizeof buffer, f)) out.append(buffer, n);
      fclose(f);
    }
    return out;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Sorting makes the listing independent of directory iteration order.
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string path;
};

TEST(MailStore, SavedFilesNeverReplaceOneThatExists) {
  TempFolder folder;
  // The existing a.bin and _a.bin force the new attachment to __a.bin, one more leading underscore
  // for each name already taken.
  folder.Put("a.bin", "old");
  folder.Put("_a.bin", "older");
  folder.Put("1.txt", "summary");
  folder.Put("2.eml", "raw");
  ASSERT_TRUE(SaveAttachment(folder.path, "a.bin", "new"));
  // 1.txt and 2.eml exist, so numbers 1 and 2 are both taken even though each has only one of its
  // pair. The mail is saved as 3 and next becomes 4.
  int next = 1;
  ASSERT_TRUE(SaveNumberedMail(folder.path, "text", "message", next));
  EXPECT_EQ(next, 4);
  // The second call starts at 4, which is free, and writes 4.txt and 4.eml.
  ASSERT_TRUE(SaveNumberedMail(folder.path, "text 4", "message 4", next));
  EXPECT_EQ(folder.Get("a.bin"), "old");
  EXPECT_EQ(folder.Get("_a.bin"), "older");
  EXPECT_EQ(folder.Get("__a.bin"), "new");
  EXPECT_EQ(folder.Get("3.txt"), "text");
  EXPECT_EQ(folder.Get("3.eml"), "message");
  EXPECT_EQ(folder.Get("4.eml"), "message 4");
  // No temporary file is left behind.
  std::vector<std::string> expected = {"1.txt", "2.eml",   "3.eml",  "3.txt", "4.eml",
                                       "4.txt", "__a.bin", "_a.bin", "a.bin"};
  // Exactly these nine names must remain, so any file left by the saving would show up here.
  EXPECT_EQ(folder.Names(), expected);
}

TEST(MailReader, TakesThePlainFormAndKeepsForwardedMailWhole) {
  // The raw mail uses bare LF line ends, while the body is expected back with CRLF.
  std::string raw =
      "Subject: $B$R$+$j\x1B(B\n"
      "Content-Type: multipart/mixed; boundary=b\n\n"
      "--b\n"
      "Content-Type: multipart/alternative; boundary=alt\n\n"
      "--alt\nContent-Type: text/html\n\n<p>html</p>\n"
      "--alt\nContent-Type: text/plain; charset=utf-8\n\nplain \xE3\x81\x82\nsecond\n"
      "--alt--\n"
      "--b\nContent-Type: message/rfc822\n\nSubject: inner\n\ninner body\n"
      "--b--\n";
  // The HTML alternative comes first, yet the plain-text one must become the body.
  ReceivedMail mail = ReadMail(raw);
  EXPECT_EQ(mail.subject, S("ひかり"));  // JIS that lost its first escape byte
  // No Date header gives an empty date.
  EXPECT_EQ(mail.date, "");
  EXPECT_EQ(mail.body, S("plain あ\r\nsecond"));
  ASSERT_EQ(mail.attachments.size(), 1u);
  // The forwarded message states no file name, so the attachment is unnamed and holds the inner
  // header and body.
  EXPECT_EQ(mail.attachments[0].name, "");
  EXPECT_NE(mail.attachments[0].bytes.find("Subject: inner"), std::string::npos);
  EXPECT_NE(mail.attachments[0].bytes.find("inner body"), std::string::npos);
}

}  // namespace
}  // namespace raku
