// The commands of particular kinds of parts: the editors' clipboard and
// undo commands and the text editor's settings, tabs, the browser, and the
// rich editor.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kPartEditingFamily;
extern const Family kPartTabFamily;
extern const Family kPartBrowserFamily;
extern const Family kPartRichEditorFamily;

}  // namespace raku
