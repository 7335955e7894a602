// Creating, destroying and placing GUI parts.
#pragma once
#include <string>

#include "core/registry.h"
#include "gui/parts.h"

namespace raku {

extern const Family kPartCreationFamily;

// 作成: a part of the kind named, at the coordinates given as text, or at
// the text cursor when `coordinates` is null; placed by the part spacing
// rule and copied into そ.
TObjNode& CreatePart(TRakuBase& r, const std::string* coordinates, const std::string& name,
                     const std::string& kindName);

}  // namespace raku
