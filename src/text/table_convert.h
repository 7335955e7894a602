// The table (表) commands: TSV, CSV and HTML table texts.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kTableConvertFamily;

}  // namespace raku
