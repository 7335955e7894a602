// メール受信's session: every message of the mailbox is stored in the folder
// (its attachments, then n.eml and the summary n.txt) and only then marked
// for deletion; the deletions take effect when the session ends with QUIT.
#pragma once
#include <string>

#include "net/pop3_session.h"

namespace raku {

class TRakuBase;

// `folder`: an existing folder, ending in a separator. Raises the command's
// errors.
void ReceiveAllMail(TRakuBase& r, const std::string& folder, const Pop3Session::Login& login, bool deleteFromServer);

}  // namespace raku
