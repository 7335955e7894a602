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
// SDL keeps per-thread error texts and its audio thread's buffers until the
// process ends, whatever SDL_Quit frees: the media module's libraries.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libSDL2\n"; }
// Without this the checker lists the suppressions it used on standard error
// at every exit that loaded fonts, which a script's own output would then
// carry.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
