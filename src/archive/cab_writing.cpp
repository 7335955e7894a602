/*
 * Builds a CAB cabinet holding a single MSZIP folder with one file per entry, then writes it over
 * the target through a GIO output stream. Each GObject sits in a GRef that releases its reference
 * when the scope ends. FailGError copies the GError message before freeing it and then raises it.
 */
#include "archive/cab_writing.h"

#include <libgcab.h>

#include "base/encoding.h"
#include "core/errors.h"

namespace raku {

namespace {

// Owns one GObject reference.
template <class T>
struct GRef {
  explicit GRef(T* p = nullptr) : ptr(p) {}
  ~GRef() {
    if (ptr) g_object_unref(ptr);
  }
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
  T* ptr;
};

[[noreturn]] void FailGError(GError* error) {
  // The message is copied first because g_error_free releases its text.
  std::string message = error ? error->message : "CAB error";
  if (error) g_error_free(error);
  FailText(Utf8ToSjis(message));
}

bool IsAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

void WriteCab(const std::string& osTarget, const std::vector<PackEntry>& entries) {
  GError* error = nullptr;
  GRef<GCabCabinet> cabinet(gcab_cabinet_new());
  GRef<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
  for (const PackEntry& item : entries) {
    // CAB separates folders with "\"; a name outside ASCII is flagged as UTF-8.
    std::string name = SjisToUtf8(item.name);
    for (char& c : name)
      if (c == '/') c = '\\';
    GRef<GFile> source(g_file_new_for_path(item.osPath.c_str()));
    GRef<GCabFile> file(gcab_file_new_with_file(name.c_str(), source.ptr));
    guint32 attributes = GCAB_FILE_ATTRIBUTE_ARCH;
    // Example: a name of ASCII letters only gets just the archive attribute. A name with any byte
    // at or above 0x80 is also marked as UTF-8.
    if (!IsAscii(name)) attributes |= GCAB_FILE_ATTRIBUTE_NAME_IS_UTF;
    gcab_file_set_attributes(file.ptr, attributes);
    if (!gcab_folder_add_file(folder.ptr, file.ptr, FALSE, nullptr, &error)) FailGError(error);
  }
  if (!gcab_cabinet_add_folder(cabinet.ptr, folder.ptr, &error)) FailGError(error);
  GRef<GFile> target(g_file_new_for_path(osTarget.c_str()));
  // An existing target file is replaced rather than appended to.
  GRef<GFileOutputStream> out(g_file_replace(target.ptr, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &error));
  if (!out.ptr) FailGError(error);
  if (!gcab_cabinet_write_simple(cabinet.ptr, G_OUTPUT_STREAM(out.ptr), nullptr, nullptr, nullptr, &error))
    FailGError(error);
  // The write counts as finished only when the stream also closes without error.
  if (!g_output_stream_close(G_OUTPUT_STREAM(out.ptr), nullptr, &error)) FailGError(error);
}

}  // namespace raku
