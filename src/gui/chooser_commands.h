// The choosers: 色選択, フォント選択, the file and folder dialogs.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kChooserFamily;

}  // namespace raku
