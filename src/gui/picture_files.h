// Pictures by name, as the drawing commands load and save them: a file by
// its extension (bmp, ico, jpg/jpeg, png, the first icon of an exe), a part's
// picture, or the clipboard.
#pragma once
#include <string>

#include "gui/picture.h"

namespace raku {

class TRakuBase;
struct Surface;

// Loads a picture; every failure is a script error "画像ファイル…が読込め
// ません。" followed by what went wrong. A name without extension that is
// no part gives an empty picture.
Picture LoadPicture(TRakuBase& r, const std::string& name);
// The same without the file search: a file's bytes decoded by extension.
// False with the reason (a message text, Shift-JIS).
bool DecodePictureFile(const std::string& path, Picture& out, std::string& why);

// Saves a picture under `path` (or on the clipboard for "クリップボード")
// after the write check; the extension chooses the format.
void SavePicture(TRakuBase& r, const Picture& p, const std::string& path);
// The bytes of a picture in the format of an extension (".png"...); false
// when the extension names none. `quality` is for JPEG.
bool EncodePicture(const Picture& p, const std::string& lowerExtension, int quality, std::string& bytes);

// The picture of the clipboard (empty when it holds none), and a new one.
Picture ClipboardPicture(TRakuBase& r);
void SetClipboardPicture(TRakuBase& r, const Picture& p);

// The extension of a path from its last dot, in lower case ("" without one).
std::string LowerExtension(const std::string& path);

}  // namespace raku
