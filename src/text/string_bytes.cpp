// Byte access to the value of a variable: reserving a length, and reading or
// writing bytes, little-endian integers and zero-terminated texts at a byte
// position. Every access stays within the value's bytes.
#include <cmath>

#include "core/args.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "core/raku.h"
#include "text/string_bytes.h"
#include "text/string_args.h"

namespace raku {

namespace {

// Sizes above 2^30 bytes make 確保 fail with TextTooLarge.
constexpr std::int64_t kMaxValueBytes = std::int64_t{1} << 30;

enum class Field { None, Char, Byte, Word, Dword, Int, CharZ };

// Names are compared after ASCII upper-casing, so "dword" and "Char*" work. Any other name gives
// None, on which both byte commands return without touching それ or the variable.
Field FieldOf(std::string format) {
  for (char& c : format)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (format == "CHAR") return Field::Char;
  if (format == "BYTE") return Field::Byte;
  if (format == "WORD") return Field::Word;
  if (format == "DWORD") return Field::Dword;
  if (format == "INT") return Field::Int;
  if (format == "CHAR*") return Field::CharZ;
  return Field::None;
}

// Bytes a field occupies. CharZ counts 1, which is only the byte that must exist at the position.
std::size_t FieldSize(Field f) {
  switch (f) {
    case Field::Word: return 2;
    case Field::Dword:
    case Field::Int: return 4;
    default: return 1;
  }
}

// The variable a byte command works on.
THashNode* ByteVariable(TRakuBase& r, const std::string& name) {
  THashNode* n = r.Words.FindAny(name, false);
  if (!n || n->Kind != KindVariable) Fail(Msg::ObjectNotFound, {name});
  return n;
}

// A 1-based byte position as an offset; positions below 2 mean the first byte.
std::size_t Offset(long double position) {
  // Position 5 gives offset 4; positions 1, 0 and negatives all give 0.
  std::int64_t p = TruncInt(position);
  return p < 2 ? 0 : static_cast<std::size_t>(p - 1);
}

// Fails unless `size` bytes at `offset` lie within the value.
void CheckInside(const std::string& value, std::size_t offset, std::size_t size, const char* command) {
  // The offset test comes first so that value.size() - offset cannot wrap. Comparing size against
  // the remainder avoids overflowing offset + size.
  if (offset >= value.size() || size > value.size() - offset) Fail(Msg::BadArguments, {Sj(command)});
}

std::uint32_t ReadLittle(const std::string& v, std::size_t at, std::size_t size) {
  std::uint32_t x = 0;
  // Bytes go from the highest down, each through unsigned char so none is sign-extended: bytes 34
  // 12 read as 0x1234.
  for (std::size_t k = size; k-- > 0;) x = (x << 8) | static_cast<unsigned char>(v[at + k]);
  return x;
}

void WriteLittle(std::string& v, std::size_t at, std::size_t size, std::uint32_t x) {
  // Lowest byte first, bits beyond size*8 dropped: 0x1234 in two bytes is written as 34 12.
  for (std::size_t k = 0; k < size; ++k, x >>= 8) v[at + k] = static_cast<char>(x & 0xFF);
}

// An unknown name creates a new string variable. A negative size gives an empty value; growing
// pads with zero bytes and shrinking truncates.
void CmdReserve(TRakuBase& r, Args& a) {
  std::string name = NameArg(a, 0);
  std::int64_t size = a.Int(1);
  if (size > kMaxValueBytes) Fail(Msg::TextTooLarge);
  THashNode* n = r.Words.FindAny(name, false);
  if (!n) {
    n = r.NewVariable(name);
    n->Info = "s";
  }
  if (n->Kind != KindVariable) Fail(Msg::BadArguments, {Sj("確保")});
  if (n->Reserved) Fail(Msg::ReadOnly, {name});
  n->MutableValue().resize(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
}

void CmdBinaryGet(TRakuBase& r, Args& a) {
  static const char* const kName = "バイナリ取得";
  std::string name = NameArg(a, 0);
  THashNode* n = ByteVariable(r, name);
  std::size_t at = Offset(a.Number(1));
  Field field = FieldOf(a.Text(2));
  if (field == Field::None) return;
  const std::string& v = n->Value();
  CheckInside(v, at, FieldSize(field), kName);
  switch (field) {
    case Field::Char:
      r.SetResult(v.substr(at, 1), "s");
      break;
    case Field::Byte:
    case Field::Word:
    case Field::Dword:
      // Byte, Word and Dword read unsigned, so FF FF FF FF gives 4294967295, while Int reads the
      // same bytes as -1.
      r.SetResultInt(ReadLittle(v, at, FieldSize(field)));
      break;
    case Field::Int:
      r.SetResultInt(static_cast<std::int32_t>(ReadLittle(v, at, 4)));
      break;
    case Field::CharZ: {
      // Reads up to the first zero byte at or after the position, or to the end of the value when
      // there is none, keeping それ's type letter.
      std::size_t end = v.find('\0', at);
      SetResultKeepType(r, v.substr(at, end == std::string::npos ? std::string::npos : end - at));
      break;
    }
    case Field::None:
      break;
  }
}

void CmdBinarySet(TRakuBase& r, Args& a) {
  static const char* const kName = "バイナリ設定";
  std::string value = a.Text(0);
  std::string name = NameArg(a, 1);
  THashNode* n = ByteVariable(r, name);
  std::size_t at = Offset(a.Number(2));
  Field field = FieldOf(a.Text(3));
  if (field == Field::None) return;
  if (n->Reserved) Fail(Msg::ReadOnly, {name});
  std::string& v = n->MutableValue();
  // Char writes only the first byte of the value, or a zero byte for an empty value. CharZ writes
  // the whole value plus a zero; either must fit inside the variable's current length.
  if (field == Field::Char || field == Field::CharZ) {
    std::string bytes = field == Field::Char ? value.substr(0, 1) : value;
    if (bytes.empty() || field == Field::CharZ) bytes.push_back('\0');
    CheckInside(v, at, bytes.size(), kName);
    v.replace(at, bytes.size(), bytes);
    return;
  }
  // Truncated toward zero first. Byte keeps the low 8 bits: 300 writes 44 and -1 writes 255. Int
  // takes the signed 32-bit range; Word and Dword take 0 to 4294967295, so Word stores 70000 as
  // 4464. A value outside its range, or not a number, fails.
  long double x = std::trunc(ToNumber(value));
  std::uint32_t bits;
  if (field == Field::Byte) {
    bits = static_cast<std::uint32_t>(TruncInt(x) & 0xFF);
  } else if (field == Field::Int) {
    if (!(x >= -2147483648.0L && x <= 2147483647.0L)) Fail(Msg::StrOutOfRange, {value});
    bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(x));
  } else {
    if (!(x >= 0 && x <= 4294967295.0L)) Fail(Msg::StrOutOfRange, {value});
    bits = static_cast<std::uint32_t>(x);
  }
  // Number ranges are checked before position, so a bad number fails with StrOutOfRange even at a
  // bad position.
  CheckInside(v, at, FieldSize(field), kName);
  WriteLittle(v, at, FieldSize(field), bits);
}

const CommandRow kCommands[] = {
    {"確保", "?に,?バイトを", "変数の値の長さをnバイトにする", CmdReserve},
    {"バイナリ取得", "?の,?を,?形式で", "変数の値のnバイト目から形式(CHAR BYTE WORD DWORD INT CHAR*)で読む", CmdBinaryGet},
    {"バイナリ設定", "?を,?の,?に,?形式で", "変数の値のnバイト目へ形式(CHAR BYTE WORD DWORD INT CHAR*)で書く", CmdBinarySet},
};

}  // namespace

const Family kStringByteFamily = {"strings.bytes", kCommands, {}};

}  // namespace raku
