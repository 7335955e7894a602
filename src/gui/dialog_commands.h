// The dialogs that ask the user a question: 尋ねる, 二択, 三択, the list and
// button choices, メモ記入, 項目記入, and the dialog variables.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kDialogFamily;

}  // namespace raku
