// The HTML helpers: removing tags, cutting out the elements of one tag, and
// resolving a relative URL against a base. They scan Shift-JIS text as it is
// (character by character, no entity decoding).
#pragma once
#include <string>
#include <string_view>

#include "core/registry.h"

namespace raku {

// The text with everything from each "<" to the next ">" removed, trimmed; a
// "<" that no ">" follows stays with the rest of the text.
std::string RemoveTags(std::string_view text);

// Every element of the tag `tag` (written with or without "<" ">", ASCII case
// aside), from its start tag through its matching end tag, each followed by
// CR LF. An element without an end tag gives its start tag alone; a matched
// element is not searched again for inner elements of the same name.
std::string CutOutTags(std::string_view text, std::string_view tag);

// `relative` resolved against the folder `base`: a URL with a scheme is
// returned as it is, "//host/x" takes the base's scheme, "/x" the base's
// scheme and host, and leading "." and ".." segments are resolved (".."
// never removes the scheme or the host).
std::string ExpandUrl(std::string_view relative, std::string_view base);

extern const Family kHtmlFamily;

}  // namespace raku
