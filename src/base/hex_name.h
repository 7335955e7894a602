// Names made from arbitrary bytes for objects of the system (shared memory,
// sockets), the same in every process.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace raku {

// Two lower-case hexadecimal digits per byte.
std::string HexOf(std::string_view bytes);
// FNV-1a over the bytes, 64 bits: stable across runs and builds, for names
// too long to spell out.
std::uint64_t StableHash(std::string_view bytes);

}  // namespace raku
