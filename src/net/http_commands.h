#pragma once
#include "core/registry.h"

namespace raku {

// HTTPダウンロード, HTTPポスト and the progress dialog's switch.
extern const Family kHttpFamily;

}  // namespace raku
