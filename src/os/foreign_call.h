// Calls into shared libraries that scripts declare: loading with dlopen and
// calling a C function through libffi in the system's C convention, with a
// crash inside the call turned into a failure the caller can report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace raku {

// One load of a library (dlopen counts the loads); unloaded when destroyed.
class ForeignLibrary {
 public:
  ForeignLibrary() = default;
  ~ForeignLibrary();
  ForeignLibrary(const ForeignLibrary&) = delete;
  ForeignLibrary& operator=(const ForeignLibrary&) = delete;

  // Loads a library by a UTF-8 name: one holding "/" is a path (relative
  // ones from the working folder); a bare name is looked for in
  // `ownFolder` first, then by the loader's own search (never in the
  // working folder). False when it cannot be loaded.
  bool Load(const std::string& name, const std::string& ownFolder);
  // The exported function of this exact name, or null.
  void* Function(const std::string& name) const;

 private:
  void* handle_ = nullptr;
};

// The kinds of argument and result, as C sees them.
enum class ForeignType { Void, Pointer, Word, Dword, Int };

struct ForeignArg {
  ForeignType type;
  std::uint64_t number = 0;    // Word, Dword, Int: the value's bits
  const char* text = nullptr;  // Pointer
};

// Calls `function` with the arguments; the result comes at full width in
// `result` (the returned pointer's bits for Pointer). False when the call
// crashed (a bad address, a bus error, an arithmetic or illegal-instruction
// fault): the process may be damaged afterwards.
bool CallForeign(void* function, const std::vector<ForeignArg>& args, ForeignType resultType, std::uint64_t& result);

}  // namespace raku
