// A zip package held whole in memory (a workbook is one: XML parts in a
// zip), read and written with libarchive. Paths are the OS's (UTF-8).
#pragma once
#include <string>
#include <vector>

namespace raku {

struct PackagePart {
  std::string name;  // the entry's name in the zip, e.g. "xl/workbook.xml"
  std::string data;
};

// Reads every file entry, in the zip's order. False with the library's
// reason in `error` when the file is no readable zip.
bool ReadZipPackage(const std::string& osPath, std::vector<PackagePart>& parts, std::string& error);

// Writes the parts (deflated) to a temporary file beside `osPath` and renames
// it over `osPath` only when all of it was written, so a failure leaves an
// existing file as it was.
bool WriteZipPackage(const std::string& osPath, const std::vector<PackagePart>& parts, std::string& error);

}  // namespace raku
