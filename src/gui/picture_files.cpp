/*
 * Turns picture names into pixels and back. A name is the clipboard, a file decoded by its
 * lower-case extension, or, when it has no extension and no such file exists, a part name. Saving
 * goes to the clipboard, or to a file encoded by extension after the write check. The clipboard
 * picture is kept in the interpreter's family state.
 */
#include "gui/picture_files.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/encoding.h"
#include "base/numbers.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "gui/codecs.h"
#include "gui/surfaces.h"
#include "os/ospath.h"
#include "text/width_case_kana.h"

namespace raku {

namespace {

struct PictureClipboard {
  Picture picture;
};

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string ReasonOf(DecodeError e) {
  return RawText(e == DecodeError::TooLarge ? Msg::PictureTooLarge : Msg::PictureBroken);
}

}  // namespace

// A dot before the last separator belongs to a directory name, so "a.b/c" gives "", while "X.PNG"
// gives ".png".
std::string LowerExtension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

Picture ClipboardPicture(TRakuBase& r) { return r.FamilyState<PictureClipboard>().picture; }
void SetClipboardPicture(TRakuBase& r, const Picture& p) { r.FamilyState<PictureClipboard>().picture = p; }

bool DecodePictureFile(const std::string& path, Picture& out, std::string& why) {
  std::string ext = LowerExtension(path);
  // A ".exe" path is decoded from its first icon.
  bool known = ext == ".bmp" || ext == ".ico" || ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".exe";
  if (!known) {
    why = Text(Msg::PictureUnreadable, {path}) + RawText(Msg::PictureFormatUnknown);
    return false;
  }
  std::string raw;
  if (!ReadFileBytes(path, raw)) {
    why.clear();  // the file itself cannot be read
    return false;
  }
  Bytes bytes = ToBytes(raw);
  // Starts as Broken, so an exe with no icon reports a broken picture.
  DecodeError e = DecodeError::Broken;
  if (ext == ".bmp") {
    e = DecodeBmp(bytes, out);
  } else if (ext == ".ico") {
    e = DecodeIco(bytes, out);
  } else if (ext == ".jpg" || ext == ".jpeg") {
    e = DecodeJpeg(bytes, out);
  } else if (ext == ".png") {
    e = DecodePng(bytes, out);
  } else {
    Bytes ico;
    if (ExtractPeIcon(bytes, 0, ico)) e = DecodeIco(ico, out);
  }
  if (e == DecodeError::None) return true;
  why = ReasonOf(e);
  return false;
}

Picture LoadPicture(TRakuBase& r, const std::string& name) {
  const std::string failHeader = Text(Msg::PictureFileUnreadable, {name});
  // The clipboard name is checked before any file search.
  if (name == Sj("クリップボード")) return ClipboardPicture(r);
  std::string path = FindFileOrPacked(r, name);
  if (LowerExtension(path).empty() && !FileExists(path)) {
    // The name is converted to half width before it is looked up as a part.
    std::string part = ToHalfWidth(name);
    Surface s = FindSurface(r, part);
    if (s.kind == SurfaceKind::None) return Picture();
    // A part that exists but holds no picture is an error, unlike a name that matches no part.
    if (!s.IsPicture()) FailText(failHeader + Text(Msg::PictureFromPart, {part}));
    return PictureOf(s);
  }
  // A missing file with an unknown extension falls through to DecodePictureFile, which reports the
  // format as unknown.
  if (!FileExists(path) && !LowerExtension(path).empty()) {
    // An unknown extension is reported as such even when the file is missing.
    std::string ext = LowerExtension(path);
    bool known = ext == ".bmp" || ext == ".ico" || ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".exe";
    if (known) Fail(Msg::PictureFileUnreadable, {name});
  }
  Picture p;
  std::string why;
  if (!DecodePictureFile(path, p, why)) {
    // An empty reason means the bytes could not be read, so only the plain unreadable-file message
    // is raised.
    if (why.empty()) Fail(Msg::PictureFileUnreadable, {name});
    FailText(failHeader + why);
  }
  return p;
}

bool EncodePicture(const Picture& p, const std::string& ext, int quality, std::string& bytes) {
  Bytes out;
  if (ext == ".bmp") {
    out = EncodeBmp(p);
  } else if (ext == ".ico") {
    out = EncodeIco(p);
  } else if (ext == ".png") {
    if (!EncodePng(p, out)) return false;
  } else if (ext == ".jpg" || ext == ".jpeg") {
    if (!EncodeJpeg(p, quality, out)) return false;
  } else {
    return false;
  }
  bytes.assign(out.begin(), out.end());
  return true;
}

void SavePicture(TRakuBase& r, const Picture& p, const std::string& path) {
  if (path == Sj("クリップボード")) {
    SetClipboardPicture(r, p);
    return;
  }
  // A true return from the write check ends the save without writing.
  if (r.CheckWriteAccess(path, Text(Msg::AskSavePicture, {path}))) return;
  std::string ext = LowerExtension(path);
  int quality = 100;
  if (ext == ".jpg" || ext == ".jpeg") {
    THashNode* q = r.Words.FindAny(Sj("JPEG圧縮率"), false);
    // The quality comes from the variable JPEG圧縮率, or 100 when it is not found; a value outside
    // 1–100 is an error.
    std::string text = q ? q->Value() : "100";
    std::int64_t v = TruncInt(ToNumber(text));
    if (v < 1 || v > 100) Fail(Msg::StrOutOfRange, {text});
    quality = static_cast<int>(v);
  } else if (ext != ".bmp" && ext != ".png" && ext != ".ico") {
    // Other extensions fail before encoding. The message names the extension without its dot, or
    // the whole path when there is no extension.
    Fail(Msg::PictureSaveUnsupported, {ext.empty() ? path : ext.substr(1)});
  }
  std::string bytes;
  // An empty picture or a failed encoding is reported as a file write failure.
  if (p.Empty() || !EncodePicture(p, ext, quality, bytes)) FailText(Text(Msg::FileReadWriteFailed, {path}));
  // The system's error text is appended, converted to Shift-JIS.
  if (!WriteFileBytes(path, bytes)) FailText(Text(Msg::FileReadWriteFailed, {path}) + Utf8ToSjis(std::strerror(errno)));
}

}  // namespace raku
