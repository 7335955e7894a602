#include "os/foreign_call.h"

#include <dlfcn.h>
#include <ffi.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace raku {

namespace {

ffi_type* FfiType(ForeignType t) {
  switch (t) {
    case ForeignType::Void:
      return &ffi_type_void;
    case ForeignType::Pointer:
      return &ffi_type_pointer;
    case ForeignType::Word:
      return &ffi_type_uint16;
    case ForeignType::Dword:
      return &ffi_type_uint32;
    case ForeignType::Int:
      return &ffi_type_sint32;
  }
  return &ffi_type_void;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The crash guard: the signals a faulty call raises jump back to the
// caller. The handlers run on a stack of their own (the call's stack may be
// what broke) and are armed only for the length of the call.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer takes a jump out of a signal stack for a stack it does
// not know and warns; under it the handlers run on the call's own stack.
constexpr bool kOwnSignalStack = false;
#else
constexpr bool kOwnSignalStack = true;
#endif
sigjmp_buf gCrashJump;

extern "C" void OnCrash(int) { siglongjmp(gCrashJump, 1); }

class CrashGuard {
 public:
  CrashGuard() : stack_(std::make_unique<char[]>(kStackSize)) {
    if (kOwnSignalStack) {
      stack_t alt{};
      alt.ss_sp = stack_.get();
      alt.ss_size = kStackSize;
      sigaltstack(&alt, &oldStack_);
    }
    struct sigaction act {};
    act.sa_handler = OnCrash;
    act.sa_flags = (kOwnSignalStack ? SA_ONSTACK : 0) | SA_NODEFER;
    sigemptyset(&act.sa_mask);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &act, &old_[i]);
  }
  ~CrashGuard() {
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &old_[i], nullptr);
    if (kOwnSignalStack) sigaltstack(&oldStack_, nullptr);
  }
  CrashGuard(const CrashGuard&) = delete;
  CrashGuard& operator=(const CrashGuard&) = delete;

 private:
  static constexpr std::size_t kStackSize = 64 * 1024;
  std::unique_ptr<char[]> stack_;
  stack_t oldStack_{};
  struct sigaction old_[std::size(kCrashSignals)]{};
};

}  // namespace

ForeignLibrary::~ForeignLibrary() {
  if (handle_) dlclose(handle_);
}

bool ForeignLibrary::Load(const std::string& name, const std::string& ownFolder) {
  if (name.empty()) return false;
  std::string path = name;
  if (name.find('/') == std::string::npos) {
    // dlopen would look in the working folder for no bare name, but the
    // interpreter's own folder comes first.
    std::string own = ownFolder + name;
    if (IsFile(own)) path = own;
  }
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

void* ForeignLibrary::Function(const std::string& name) const {
  if (!handle_) return nullptr;
  dlerror();
  return dlsym(handle_, name.c_str());
}

bool CallForeign(void* function, const std::vector<ForeignArg>& args, ForeignType resultType, std::uint64_t& result) {
  std::vector<ffi_type*> types;
  std::vector<void*> values;
  // The argument values live here until the call returns.
  std::vector<std::uint64_t> numbers(args.size());
  std::vector<std::uint16_t> words(args.size());
  std::vector<std::uint32_t> dwords(args.size());
  std::vector<std::int32_t> ints(args.size());
  std::vector<const char*> pointers(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const ForeignArg& a = args[i];
    types.push_back(FfiType(a.type));
    switch (a.type) {
      case ForeignType::Pointer:
        pointers[i] = a.text;
        values.push_back(&pointers[i]);
        break;
      case ForeignType::Word:
        words[i] = static_cast<std::uint16_t>(a.number);
        values.push_back(&words[i]);
        break;
      case ForeignType::Dword:
        dwords[i] = static_cast<std::uint32_t>(a.number);
        values.push_back(&dwords[i]);
        break;
      case ForeignType::Int:
        ints[i] = static_cast<std::int32_t>(a.number);
        values.push_back(&ints[i]);
        break;
      case ForeignType::Void:
        types.pop_back();
        break;
    }
  }
  // Integers come back at full register width and are cut by the caller.
  ffi_type* rtype = resultType == ForeignType::Void      ? &ffi_type_void
                    : resultType == ForeignType::Pointer ? &ffi_type_pointer
                                                         : &ffi_type_uint64;
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), rtype, types.data()) != FFI_OK)
    return false;
  // ffi_call writes at least a full register's width.
  ffi_arg raw = 0;
  CrashGuard guard;
  if (sigsetjmp(gCrashJump, 1) != 0) return false;
  ffi_call(&cif, FFI_FN(function), &raw, values.data());
  result = static_cast<std::uint64_t>(raw);
  return true;
}

}  // namespace raku
