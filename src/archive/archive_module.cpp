// The archive module: every archive format, with libarchive and libgcab.
#include "archive/archive_commands.h"

RAKUPO_MODULE_FAMILIES(archive, &raku::kArchiveFamily)
