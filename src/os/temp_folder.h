// The process's own temporary folder: made on first use (mode 0700, under
// $TMPDIR or /tmp) and removed with everything in it when the process ends.
// Extracted packed files and other temporary files live there, so no other
// user or process can plant or read them.
#pragma once
#include <string>

namespace raku {

// The folder (UTF-8, ending in "/"); empty when it cannot be made.
const std::string& PrivateTempFolder();
// A new file in it named after `pattern` with a number before its
// extension ("TMP.TMP": TMP1.TMP, TMP2.TMP, ...), created empty with
// O_EXCL; empty when none can be made.
std::string NewNumberedTempFile(const std::string& pattern);

}  // namespace raku
