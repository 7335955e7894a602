// The media module: sound and music through SDL2_mixer.
#include "media/media_commands.h"

RAKUPO_MODULE_FAMILIES(media, &raku::kMediaFamily)
