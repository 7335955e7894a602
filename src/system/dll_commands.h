// DLL宣言, 文字型DLL宣言 and DLLを利用: a C function of a shared library
// becomes a command.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kDllFamily;

}  // namespace raku
