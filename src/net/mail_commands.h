#pragma once
#include "core/registry.h"

namespace raku {

// メール送信 and メール受信 with the mail variables.
extern const Family kMailFamily;

}  // namespace raku
