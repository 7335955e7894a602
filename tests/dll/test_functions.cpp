// The functions that the golden scripts of the DLL commands import: one per
// case the call layer must get right. Built as a plain shared library next
// to the interpreter, without the sanitizers (their handlers would see the
// deliberate crash first).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

// Five texts joined with "|": a text argument is a pointer to its bytes.
const char* join5(const char* a, const char* b, const char* c, const char* d, const char* e) {
  static char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%s|%s|%s|%s|%s", a, b, c, d, e);
  return buffer;
}

// The sum of two texts read as numbers, to show they arrive as texts.
int add_texts(const char* a, const char* b) { return std::atoi(a) + std::atoi(b); }

// More than a word holds: the caller keeps the low 16 bits.
std::uint32_t wide_word(void) { return 74565; }

int always_true(void) { return 1; }

// The arguments as the callee sees them, typed.
const char* describe(std::uint16_t w, std::uint32_t d, int b, int i, const char* text) {
  static char buffer[256];
  std::snprintf(buffer, sizeof buffer, "w=%u d=%u b=%d i=%d p=%s", static_cast<unsigned>(w), static_cast<unsigned>(d),
                b, i, text);
  return buffer;
}

std::uint32_t echo_dword(std::uint32_t d) { return d; }

int minus_one(void) { return -1; }

const char* null_text(void) { return nullptr; }

int counter(void) {
  static int calls = 0;
  return ++calls;
}

// Reads a non-null address that nothing maps.
int crash(void) {
  volatile int* bad = reinterpret_cast<volatile int*>(static_cast<std::uintptr_t>(16));
  return *bad;
}

}  // extern "C"
