// libarchive converts names through the C library's locale. While an
// archive is read or written the thread's character type is UTF-8, so names
// reach it and come back as UTF-8 whatever the process's locale is.
#pragma once
#include <locale.h>

namespace raku {

class Utf8Locale {
 public:
  Utf8Locale() {
    locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (locale_) previous_ = uselocale(locale_);
  }
  ~Utf8Locale() {
    if (!locale_) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  locale_t locale_ = static_cast<locale_t>(0);
  locale_t previous_ = static_cast<locale_t>(0);
};

}  // namespace raku
