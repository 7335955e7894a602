// The desktop module: the windows of an X11 desktop, through Xlib and XTEST.
#include "desktop/window_commands.h"

RAKUPO_MODULE_FAMILIES(desktop, &raku::kWindowFamily)
