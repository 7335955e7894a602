// The properties of the GUI parts: set and read by name with the rules of
// each kind, and the main value a part takes when assigned through its name.
#pragma once
#include <string>

#include "core/registry.h"
#include "gui/parts.h"

namespace raku {

extern const Family kPartPropertyFamily;

// Makes the engine reach the parts through their words (TRakuBase::Parts).
void InstallPartAccess(TRakuBase& r);

// Sets a property by its name as a script writes it; `value` is evaluated.
void SetProperty(TRakuBase& r, TObjNode& part, const std::string& property, const std::string& value);
// Reads a property; sets r.ValueType to the read's mark (or leaves it).
std::string ReadProperty(TRakuBase& r, TObjNode& part, const std::string& property);
// The part's main value, by kind.
void AssignMainValue(TRakuBase& r, TObjNode& part, const std::string& value);

// Moves `child` onto the container `parent` (onto its active page for a
// タブページ).
void MovePartOnto(TRakuBase& r, TObjNode& child, TObjNode& parent);

// The part that has the keyboard focus.
struct PartFocus {
  int focused = 0;
};
PartFocus& FocusPart(TRakuBase& r);

}  // namespace raku
