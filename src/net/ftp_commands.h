#pragma once
#include "core/registry.h"

namespace raku {

// One FTP session: connect, transfers, folders, listings.
extern const Family kFtpFamily;

}  // namespace raku
