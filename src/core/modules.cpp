#include "core/modules.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "core/errors.h"
#include "core/messages.h"

// The modules the executable carries, written by the build into a table of
// byte ranges of its own read-only data. A program built without them (a
// test driver) finds the table missing and no module loads.
struct RakupoEmbeddedModule {
  const char* name;
  const unsigned char* begin;
  const unsigned char* end;
};
extern "C" {
extern const RakupoEmbeddedModule rakupo_embedded_modules[] __attribute__((weak));
extern const unsigned rakupo_embedded_module_count __attribute__((weak));
}

namespace raku {
namespace {

bool WriteAll(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// RAKUPO_MODULE_DIR names a folder to load rakupo-<name>.so files from
// instead: for a debugger or a profiler, which read symbols from a file.
void* LoadFromFolder(const char* folder, const std::string& file, std::string& error) {
  std::string path = std::string(folder) + "/" + file;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) error = dlerror();
  return handle;
}

// The carried copy goes into an anonymous memory file and is loaded from
// there: nothing is written to disk and nothing can be swapped under us.
void* LoadEmbedded(const std::string& name, const std::string& file, std::string& error) {
  const RakupoEmbeddedModule* found = nullptr;
  if (&rakupo_embedded_module_count != nullptr && rakupo_embedded_modules != nullptr) {
    for (unsigned i = 0; i < rakupo_embedded_module_count; ++i) {
      if (name == rakupo_embedded_modules[i].name) found = &rakupo_embedded_modules[i];
    }
  }
  if (!found) {
    error = file + " is not part of this executable";
    return nullptr;
  }
  int fd = memfd_create(file.c_str(), MFD_CLOEXEC);
  if (fd < 0) {
    error = std::string("memfd_create: ") + std::strerror(errno);
    return nullptr;
  }
  void* handle = nullptr;
  if (!WriteAll(fd, found->begin, static_cast<std::size_t>(found->end - found->begin))) {
    error = std::string("write: ") + std::strerror(errno);
  } else {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) error = dlerror();
  }
  // A loaded module keeps its descriptor open: the loader knows objects by
  // their path, and a second module given the same descriptor number (and so
  // the same /proc/self/fd path) would be taken for the first one.
  if (!handle) close(fd);
  return handle;
}

}  // namespace

void* TryOpenModule(const char* name, std::string& error) {
  static std::mutex lock;
  static std::map<std::string, void*> loaded;
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  std::string file = std::string("rakupo-") + name + ".so";
  const char* folder = std::getenv("RAKUPO_MODULE_DIR");
  void* handle = folder && *folder ? LoadFromFolder(folder, file, error) : LoadEmbedded(name, file, error);
  if (handle) loaded.emplace(name, handle);
  return handle;
}

void* OpenModule(const char* name) {
  std::string error;
  void* handle = TryOpenModule(name, error);
  if (!handle) Fail(Msg::ModuleUnavailable, {name, error});
  return handle;
}

void* ModuleSymbol(void* module, const char* symbol) {
  dlerror();
  void* p = dlsym(module, symbol);
  if (!p) {
    const char* why = dlerror();
    Fail(Msg::ModuleUnavailable, {symbol, why ? why : "no such symbol"});
  }
  return p;
}

}  // namespace raku
