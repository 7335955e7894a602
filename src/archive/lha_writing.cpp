// The -lh5- coder follows the LHA block layout: each block holds the number
// of codes, the code lengths of its literal-and-length alphabet (themselves
// coded with a small tree), the lengths of the position alphabet, then the
// codes. Code lengths are at most 16 bits and every tree is complete, as
// the readers require.
#include "archive/lha_writing.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <queue>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/errors.h"
#include "os/file_ops.h"
#include "os/ospath.h"

namespace raku {

namespace {

constexpr int kWindowBits = 13;  // -lh5-: 8 KiB
constexpr std::size_t kMaxDistance = (1u << kWindowBits) - 1;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 256;
constexpr int kLiteralAlphabet = 256 + kMaxMatch + 1 - kMinMatch;  // NC = 510
constexpr int kPositionAlphabet = kWindowBits + 1;                 // NP = 14
constexpr int kLengthAlphabet = 19;                                // NT
constexpr int kLengthAlphabetBits = 5;                             // TBIT
constexpr int kLiteralCountBits = 9;                               // CBIT
constexpr int kPositionCountBits = 4;                              // PBIT
constexpr int kMaxCodeBits = 16;
constexpr std::size_t kBlockCodes = 16384;

class BitWriter {
 public:
  void Put(int count, unsigned value) {
    for (int i = count - 1; i >= 0; --i) {
      acc_ = static_cast<unsigned char>((acc_ << 1) | ((value >> i) & 1u));
      if (++bits_ == 8) {
        out_.push_back(static_cast<char>(acc_));
        acc_ = 0;
        bits_ = 0;
      }
    }
  }
  std::string Finish() {
    if (bits_ > 0) Put(8 - bits_, 0);
    return std::move(out_);
  }

 private:
  std::string out_;
  unsigned char acc_ = 0;
  int bits_ = 0;
};

// One Huffman tree: lengths and canonical codes. With fewer than two
// symbols in use the block stores the one symbol itself and its code is
// empty (`single` >= 0).
struct Tree {
  std::vector<int> length;
  std::vector<unsigned> code;
  int single = -1;
};

Tree BuildTree(const std::vector<std::uint32_t>& freq) {
  int n = static_cast<int>(freq.size());
  Tree t;
  t.length.assign(n, 0);
  t.code.assign(n, 0);
  std::vector<int> used;
  for (int i = 0; i < n; ++i)
    if (freq[i] > 0) used.push_back(i);
  if (used.size() < 2) {
    t.single = used.empty() ? 0 : used[0];
    return t;
  }
  // Huffman depths from a heap of (weight, node); nodes >= n are inner.
  using Item = std::pair<std::uint64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
  std::vector<int> parent(2 * n, -1);
  for (int s : used) heap.push({freq[s], s});
  int next = n;
  while (heap.size() > 1) {
    Item a = heap.top();
    heap.pop();
    Item b = heap.top();
    heap.pop();
    parent[a.second] = parent[b.second] = next;
    heap.push({a.first + b.first, next++});
  }
  std::array<int, kMaxCodeBits + 2> count{};
  for (int s : used) {
    int depth = 0;
    for (int p = s; parent[p] >= 0; p = parent[p]) ++depth;
    ++count[std::min(depth, kMaxCodeBits)];
  }
  // Too deep leaves were put at the limit: make the tree complete again by
  // moving leaves down from shorter lengths (each step takes one unit of
  // 2^-16 from the sum).
  std::uint64_t sum = 0;
  for (int d = 1; d <= kMaxCodeBits; ++d) sum += static_cast<std::uint64_t>(count[d]) << (kMaxCodeBits - d);
  while (sum > (1u << kMaxCodeBits)) {
    --count[kMaxCodeBits];
    for (int d = kMaxCodeBits - 1; d > 0; --d) {
      if (count[d] != 0) {
        --count[d];
        count[d + 1] += 2;
        break;
      }
    }
    --sum;
  }
  // The rarest symbols take the longest codes.
  std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return freq[a] < freq[b]; });
  std::size_t k = 0;
  for (int d = kMaxCodeBits; d > 0; --d)
    for (int c = 0; c < count[d]; ++c) t.length[used[k++]] = d;
  // Canonical codes: by length, then by symbol.
  std::array<unsigned, kMaxCodeBits + 2> start{};
  std::array<int, kMaxCodeBits + 1> perLength{};
  for (int s = 0; s < n; ++s) ++perLength[t.length[s]];
  for (int d = 1; d <= kMaxCodeBits; ++d) start[d + 1] = (start[d] + perLength[d]) << 1;
  for (int s = 0; s < n; ++s)
    if (t.length[s] > 0) t.code[s] = start[t.length[s]]++;
  return t;
}

void PutCode(BitWriter& w, const Tree& t, int symbol) {
  if (t.single < 0) w.Put(t.length[symbol], t.code[symbol]);
}

// A tree whose lengths are written with 3 bits each (7 and more as 3 ones
// and then ones ending in a zero); after the symbol `special` a 2-bit count
// of zero lengths that follow (up to symbol 6) is written.
void WriteLengths(BitWriter& w, const Tree& t, int countBits, int special) {
  if (t.single >= 0) {
    w.Put(countBits, 0);
    w.Put(countBits, static_cast<unsigned>(t.single));
    return;
  }
  int n = static_cast<int>(t.length.size());
  while (n > 0 && t.length[n - 1] == 0) --n;
  w.Put(countBits, static_cast<unsigned>(n));
  int i = 0;
  while (i < n) {
    int k = t.length[i++];
    if (k <= 6)
      w.Put(3, static_cast<unsigned>(k));
    else
      w.Put(k - 3, 0xFFFEu);
    if (i == special) {
      while (i < 6 && t.length[i] == 0) ++i;
      w.Put(2, static_cast<unsigned>(i - 3));
    }
  }
}

// The literal tree's lengths as symbols of the length tree: 0 one zero,
// 1 a run of 3 to 18 zeros (4 more bits), 2 a run of 20 or more (9 more
// bits), 3 + k a length k.
template <class F>
void WalkLiteralLengths(const Tree& c, F emit) {
  int n = kLiteralAlphabet;
  while (n > 0 && c.length[n - 1] == 0) --n;
  int i = 0;
  while (i < n) {
    int k = c.length[i++];
    if (k != 0) {
      emit(k + 2, -1, 0);
      continue;
    }
    int run = 1;
    while (i < n && c.length[i] == 0) {
      ++i;
      ++run;
    }
    if (run <= 2) {
      for (int j = 0; j < run; ++j) emit(0, -1, 0);
    } else if (run <= 18) {
      emit(1, 4, static_cast<unsigned>(run - 3));
    } else if (run == 19) {
      emit(0, -1, 0);
      emit(1, 4, 15);
    } else {
      emit(2, kLiteralCountBits, static_cast<unsigned>(run - 20));
    }
  }
}

struct Code {
  std::uint16_t symbol;    // literal byte, or 256 + length - 3
  std::uint16_t position;  // distance - 1, for a match
};

void WriteBlock(BitWriter& w, const std::vector<Code>& codes) {
  std::vector<std::uint32_t> cFreq(kLiteralAlphabet, 0), pFreq(kPositionAlphabet, 0);
  auto positionSymbol = [](unsigned p) {
    int bits = 0;
    while (p) {
      p >>= 1;
      ++bits;
    }
    return bits;
  };
  for (const Code& c : codes) {
    ++cFreq[c.symbol];
    if (c.symbol >= 256) ++pFreq[positionSymbol(c.position)];
  }
  Tree cTree = BuildTree(cFreq);
  w.Put(16, static_cast<unsigned>(codes.size()));
  if (cTree.single < 0) {
    std::vector<std::uint32_t> tFreq(kLengthAlphabet, 0);
    WalkLiteralLengths(cTree, [&](int sym, int, unsigned) { ++tFreq[sym]; });
    Tree tTree = BuildTree(tFreq);
    WriteLengths(w, tTree, kLengthAlphabetBits, 3);
    int n = kLiteralAlphabet;
    while (n > 0 && cTree.length[n - 1] == 0) --n;
    w.Put(kLiteralCountBits, static_cast<unsigned>(n));
    WalkLiteralLengths(cTree, [&](int sym, int extraBits, unsigned extra) {
      PutCode(w, tTree, sym);
      if (extraBits > 0) w.Put(extraBits, extra);
    });
  } else {
    w.Put(kLengthAlphabetBits, 0);
    w.Put(kLengthAlphabetBits, 0);
    w.Put(kLiteralCountBits, 0);
    w.Put(kLiteralCountBits, static_cast<unsigned>(cTree.single));
  }
  Tree pTree = BuildTree(pFreq);
  WriteLengths(w, pTree, kPositionCountBits, -1);
  for (const Code& c : codes) {
    PutCode(w, cTree, c.symbol);
    if (c.symbol < 256) continue;
    int bits = positionSymbol(c.position);
    PutCode(w, pTree, bits);
    if (bits > 1) w.Put(bits - 1, c.position);
  }
}

// Greedy LZSS over hash chains of three-byte prefixes.
std::vector<Code> FindMatches(std::string_view data) {
  constexpr int kHashBits = 15;
  constexpr int kChainLimit = 256;
  std::vector<std::int32_t> head(1u << kHashBits, -1), prev(data.size(), -1);
  auto hashAt = [&](std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(data[k])); };
    return ((b(i) << 10) ^ (b(i + 1) << 5) ^ b(i + 2)) & ((1u << kHashBits) - 1);
  };
  auto insert = [&](std::size_t i) {
    if (i + kMinMatch > data.size()) return;
    unsigned h = hashAt(i);
    prev[i] = head[h];
    head[h] = static_cast<std::int32_t>(i);
  };
  std::vector<Code> codes;
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t bestLength = 0, bestDistance = 0;
    if (i + kMinMatch <= data.size()) {
      std::size_t limit = std::min(kMaxMatch, data.size() - i);
      int chain = kChainLimit;
      for (std::int32_t j = head[hashAt(i)]; j >= 0 && chain-- > 0; j = prev[j]) {
        std::size_t distance = i - static_cast<std::size_t>(j);
        if (distance > kMaxDistance) break;
        std::size_t len = 0;
        while (len < limit && data[j + len] == data[i + len]) ++len;
        if (len > bestLength) {
          bestLength = len;
          bestDistance = distance;
          if (len == limit) break;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      codes.push_back(
          {static_cast<std::uint16_t>(256 + bestLength - kMinMatch), static_cast<std::uint16_t>(bestDistance - 1)});
      for (std::size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      codes.push_back({static_cast<unsigned char>(data[i]), 0});
      insert(i);
      ++i;
    }
  }
  return codes;
}

void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One extended header: type, data, and room for the size of the next.
void PutExtended(std::string& out, unsigned char type, std::string_view data) {
  out.push_back(static_cast<char>(type));
  out.append(data);
  PutLe(out, 0, 2);
}

// The level-2 header of one file. Names are Shift-JIS; folders are
// separated by 0xFF in the folder field.
std::string Header(const std::string& name, const char* method, std::size_t packed, std::size_t original,
                   std::uint32_t mtime, std::uint16_t crc) {
  std::size_t slash = name.rfind('/');
  // A "/" is always a separator here: the name was made with "/" only.
  std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::string file = name.substr(folder.size());
  for (char& c : folder)
    if (c == '/') c = static_cast<char>(0xFF);
  std::string h;
  PutLe(h, 0, 2);  // header size, filled in below
  h.append(method, 5);
  PutLe(h, packed, 4);
  PutLe(h, original, 4);
  PutLe(h, mtime, 4);
  h.push_back(0x20);
  h.push_back(2);  // level
  PutLe(h, crc, 2);
  h.push_back('M');
  std::vector<std::size_t> sizeFields = {h.size()};
  PutLe(h, 0, 2);
  std::size_t crcAt = h.size() + 1;
  auto extended = [&](unsigned char type, std::string_view data) {
    std::size_t start = h.size();
    PutExtended(h, type, data);
    std::size_t size = h.size() - start;
    h[sizeFields.back()] = static_cast<char>(size & 0xFF);
    h[sizeFields.back() + 1] = static_cast<char>(size >> 8);
    sizeFields.push_back(h.size() - 2);
  };
  extended(0x00, std::string(2, '\0'));  // the header's own CRC
  extended(0x01, file);
  if (!folder.empty()) extended(0x02, folder);
  extended(0x40, std::string("\x20\x00", 2));  // MS-DOS attribute: archive
  // A size whose low byte is 0 would read as the end of the archive.
  if ((h.size() & 0xFF) == 0) h.push_back(0);
  h[0] = static_cast<char>(h.size() & 0xFF);
  h[1] = static_cast<char>(h.size() >> 8);
  std::uint16_t headerCrc = LhaCrc16(h);
  h[crcAt] = static_cast<char>(headerCrc & 0xFF);
  h[crcAt + 1] = static_cast<char>(headerCrc >> 8);
  return h;
}

[[noreturn]] void FailPath(const std::string& osPath, int error) {
  FailText(Utf8ToSjis(osPath + ": " + std::strerror(error)));
}

}  // namespace

std::uint16_t LhaCrc16(std::string_view bytes, std::uint16_t crc) {
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

std::vector<int> LhaCodeLengths(const std::vector<std::uint32_t>& counts) { return BuildTree(counts).length; }

std::string LhaCompress(std::string_view data) {
  std::vector<Code> codes = FindMatches(data);
  BitWriter w;
  for (std::size_t start = 0; start < codes.size(); start += kBlockCodes) {
    std::size_t end = std::min(codes.size(), start + kBlockCodes);
    WriteBlock(w, std::vector<Code>(codes.begin() + static_cast<std::ptrdiff_t>(start),
                                    codes.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  return w.Finish();
}

void WriteLha(const std::string& osTarget, const std::vector<PackEntry>& entries) {
  std::FILE* out = std::fopen(osTarget.c_str(), "wb");
  if (!out) FailPath(osTarget, errno);
  auto write = [&](std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
      int error = errno;
      std::fclose(out);
      FailPath(osTarget, error);
    }
  };
  for (const PackEntry& item : entries) {
    std::string data;
    if (!ReadFileBytes(FromOsPath(item.osPath), data)) {
      int error = errno;
      std::fclose(out);
      FailPath(item.osPath, error);
    }
    if (data.size() > 0xFFFFFFFFu) {
      std::fclose(out);
      FailPath(item.osPath, EFBIG);
    }
    FileFacts facts;
    std::uint32_t mtime = QueryFile(item.osPath, facts) ? static_cast<std::uint32_t>(facts.modified) : 0;
    std::string packed = data.empty() ? std::string() : LhaCompress(data);
    bool stored = packed.size() >= data.size();
    const std::string& body = stored ? data : packed;
    std::string name = item.name;
    if (name.size() > 0xF000) {
      std::fclose(out);
      FailPath(item.osPath, ENAMETOOLONG);
    }
    write(Header(name, stored ? "-lh0-" : "-lh5-", body.size(), data.size(), mtime, LhaCrc16(data)));
    write(body);
  }
  write(std::string(1, '\0'));
  if (std::fclose(out) != 0) FailPath(osTarget, errno);
}

}  // namespace raku
