// DDE送信 and DDEサーバー作成 between Rakupo processes of one user.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kDdeFamily;

}  // namespace raku
