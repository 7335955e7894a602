/*
 * Holds the interpreter's version text and its release date as compile-time constants.
 */
#pragma once

namespace raku {

inline constexpr const char* kRakupoVersion = "0.1.0";
inline constexpr const char* kRakupoDate = "2026/12/12";

}  // namespace raku
