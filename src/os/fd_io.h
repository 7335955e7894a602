// Writing through a file descriptor: every byte, or a failure.
#pragma once
#include <cstddef>

namespace raku {

// Writes all `size` bytes, going on after short writes and interruptions;
// false (errno set) on the first real failure.
bool WriteAll(int fd, const char* data, std::size_t size);

}  // namespace raku
