// CAB archives written through libgcab (MSZIP compression).
#pragma once
#include <string>
#include <vector>

#include "archive/archive_writing.h"

namespace raku {

void WriteCab(const std::string& osTarget, const std::vector<PackEntry>& entries);

}  // namespace raku
