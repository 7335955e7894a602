#include "net/ftp_listing.h"

#include <gtest/gtest.h>

namespace raku {
namespace {

TEST(FtpListing, KeepsFolderLinesByTheirLastWordAndTheFilter) {
  const char* listing =
      "total 12\r\n"
      "drwxr-xr-x   2 u g 4096 Jan 01 00:00 docs\r\n"
      "-rw-r--r--   1 u g   10 Jan 01 00:00 file.txt\r\n"
      "drwxr-xr-x   2 u g 4096 Jan 01 00:00 my pics\r\n"
      "lrwxrwxrwx   1 u g    4 Jan 01 00:00 link -> docs\r\n"
      "TOTAL 3\r\n"
      "drwxr-xr-x   2 u g 4096 Jan 01 00:00 data1\r\n";
  struct Case {
    const char* filter;
    const char* expected;
  } cases[] = {
      {"", "docs\r\npics\r\ndata1"},  // a name with blanks is cut to its last word
      {"d*", "docs\r\ndata1"},
      {"*1", "data1"},
      {"none", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderNamesOfListing(listing, c.filter), c.expected) << c.filter;
  // pyftpdlib writes no "total" line; a listing without folders gives nothing.
  EXPECT_EQ(FolderNamesOfListing("-rw-r--r-- 1 u g 1 Jan 01 00:00 a\r\n", ""), "");
}

}  // namespace
}  // namespace raku
