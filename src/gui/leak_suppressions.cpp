// Fontconfig keeps its caches through offsets rather than pointers, which
// the leak checker of the sanitizer build cannot follow: it would report the
// whole font list as lost at every exit. The checker asks the program itself
// for its suppressions, so this lives in the executable, not in the canvas
// module that calls fontconfig.
#if defined(__SANITIZE_ADDRESS__)
#define RAKUPO_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAKUPO_LEAK_CHECKER 1
#endif
#endif
#ifdef RAKUPO_LEAK_CHECKER
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
