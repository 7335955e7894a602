// LHA archives: level-2 headers, each file compressed with -lh5- (LZSS over
// an 8 KiB window, static Huffman blocks) or stored as -lh0- when that does
// not make it smaller, with the CRC-16 of its bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_writing.h"

namespace raku {

// The CRC-16 of LHA (polynomial 0xA001, reflected, starting at `crc`).
std::uint16_t LhaCrc16(std::string_view bytes, std::uint16_t crc = 0);

// The code lengths of a Huffman tree for these symbol counts: at most 16
// bits and a complete tree; all 0 when fewer than two symbols occur (the
// block then names its one symbol instead).
std::vector<int> LhaCodeLengths(const std::vector<std::uint32_t>& counts);

// The -lh5- compressed form of `data`.
std::string LhaCompress(std::string_view data);

void WriteLha(const std::string& osTarget, const std::vector<PackEntry>& entries);

}  // namespace raku
