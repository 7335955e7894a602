/*
 * Reads go through buffer_, while fillPos_ tracks the descriptor's offset just past the buffered
 * bytes, so the logical position is fillPos_ minus the bytes not yet consumed. Writes first call
 * SyncDescriptor to bring the descriptor back to that position, and ReadBytes drains the buffer
 * before reading directly. Create, Seek and SyncDescriptor empty the buffer and set fillPos_
 * together, which keeps that relation intact.
 */
#include "os/text_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/sjis.h"
#include "os/fd_io.h"

namespace raku {

TTextFileStream::~TTextFileStream() {
  if (fd_ >= 0) close(fd_);
}

bool TTextFileStream::Create(const std::string& osPath, int mode) {
  int flags;
  if (mode == kCreate) {
    flags = O_RDWR | O_CREAT | O_TRUNC;
  } else {
    // The low four bits choose the access and the rest the sharing value: 34 = 32 + 2 opens
    // read-write, while 20 = 16 + 4 fails with EINVAL.
    switch (mode & 0x0F) {
      case kRead:
        flags = O_RDONLY;
        break;
      case kWrite:
        flags = O_WRONLY;
        break;
      case kReadWrite:
        flags = O_RDWR;
        break;
      default:
        errno = EINVAL;
        return false;
    }
    int sharing = mode & ~0x0F;
    if (sharing != 0 && sharing != 16 && sharing != 32 && sharing != 48 && sharing != 64) {
      errno = EINVAL;
      return false;
    }
  }
  struct stat st;
  bool exists = stat(osPath.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // A FIFO opened for writing as well never sees its end: we would be a
  // writer ourselves.
  if (exists && S_ISFIFO(st.st_mode) && (flags & O_ACCMODE) == O_RDWR) flags = (flags & ~O_ACCMODE) | O_RDONLY;
  int fd = open(osPath.c_str(), flags | O_CLOEXEC, 0666);
  // The read-only fallback applies only to kReadWrite, so an open with kWrite on a read-only file
  // still fails.
  if (fd < 0 && mode != kCreate && (mode & 0x0F) == kReadWrite && (errno == EACCES || errno == EROFS))
    fd = open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  // lseek fails on pipes, FIFOs and terminals, which is how seekable_ is decided. fillPos_ starts
  // at the descriptor's current offset.
  seekable_ = lseek(fd_, 0, SEEK_CUR) >= 0;
  DropBuffer();
  fillPos_ = seekable_ ? lseek(fd_, 0, SEEK_CUR) : 0;
  eofMet_ = false;
  linesRead_ = 0;
  return true;
}

void TTextFileStream::DropBuffer() { cursor_ = limit_ = 0; }

// Example: after a 4096-byte fill from offset 0 with 100 bytes consumed, fillPos_ is 4096 and 3996
// bytes are unread, so the logical position is 100.
std::int64_t TTextFileStream::LogicalPosition() const { return fillPos_ - static_cast<std::int64_t>(limit_ - cursor_); }

bool TTextFileStream::Refill() {
  DropBuffer();
  if (fd_ < 0) return false;
  ssize_t n;
  do {
    n = read(fd_, buffer_, kBufferSize);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  limit_ = static_cast<std::size_t>(n);
  fillPos_ += n;
  return true;
}

std::string TTextFileStream::ReadLine(bool pairLeadBytes) {
  std::string line;
  eofMet_ = false;
  std::int64_t start = LogicalPosition();
  auto more = [&] {
    if (cursor_ < limit_) return true;
    if (Refill()) return true;
    eofMet_ = true;
    return false;
  };
  while (more()) {
    unsigned char c = static_cast<unsigned char>(buffer_[cursor_]);
    if (pairLeadBytes && IsLeadByte(c)) {
      line.push_back(static_cast<char>(c));
      ++cursor_;
      if (!more()) break;
      line.push_back(buffer_[cursor_++]);
      continue;
    }
    if (c == '\r') {
      ++cursor_;
      // A CR at the end of the buffer triggers a refill to look for its LF, and that refill may
      // set eofMet_. It is cleared because the line ended at its own CR, not at the end of the
      // file.
      if (more() && buffer_[cursor_] == '\n') ++cursor_;
      eofMet_ = false;
      break;
    }
    if (c == '\n' || c == '\0') {
      ++cursor_;
      break;
    }
    line.push_back(static_cast<char>(c));
    ++cursor_;
  }
  // A line is counted when any bytes were consumed, so an empty line between two line ends counts,
  // but a call made at the end of the file does not.
  if (LogicalPosition() != start || !line.empty()) ++linesRead_;
  return line;
}

bool TTextFileStream::SyncDescriptor() {
  if (fd_ < 0) return false;
  // A non-seekable stream cannot give buffered bytes back, so it can be written only when nothing
  // is buffered.
  if (!seekable_) return cursor_ == limit_;
  // When eofMet_ is set, the descriptor goes to the file's end; otherwise it seeks to the logical
  // position, which gives the unread buffered bytes back to the file.
  std::int64_t pos = eofMet_ ? lseek(fd_, 0, SEEK_END) : lseek(fd_, LogicalPosition(), SEEK_SET);
  if (pos < 0) return false;
  DropBuffer();
  fillPos_ = pos;
  eofMet_ = false;
  return true;
}

bool TTextFileStream::WriteLine(std::string_view text) {
  if (!SyncDescriptor()) return false;
  std::string line(text);
  line += "\r\n";
  if (!WriteAll(fd_, line.data(), line.size())) return false;
  fillPos_ += static_cast<std::int64_t>(line.size());
  return true;
}

bool TTextFileStream::WriteBytes(std::string_view bytes) {
  if (!SyncDescriptor()) return false;
  if (!WriteAll(fd_, bytes.data(), bytes.size())) return false;
  fillPos_ += static_cast<std::int64_t>(bytes.size());
  return true;
}

std::string TTextFileStream::ReadBytes(std::size_t count) {
  std::string out;
  // What the buffer holds comes first: it is what follows the logical position.
  std::size_t fromBuffer = std::min(count, limit_ - cursor_);
  out.append(buffer_ + cursor_, fromBuffer);
  cursor_ += fromBuffer;
  while (out.size() < count && fd_ >= 0) {
    // Reads past the buffer go straight into out in chunks of at most kBufferSize. fillPos_
    // follows them, and because the buffer is now empty the logical position stays equal to
    // fillPos_.
    std::size_t want = std::min(count - out.size(), kBufferSize);
    std::size_t old = out.size();
    out.resize(old + want);
    ssize_t n;
    do {
      n = read(fd_, out.data() + old, want);
    } while (n < 0 && errno == EINTR);
    out.resize(old + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n <= 0) break;
    fillPos_ += n;
  }
  eofMet_ = false;
  return out;
}

bool TTextFileStream::IsEof() {
  if (cursor_ < limit_) return false;
  if (fd_ < 0) return true;
  // For a pipe the end can only be found by trying to read; any bytes read stay in the buffer for
  // the next read.
  if (!seekable_) return !Refill();
  struct stat st;
  if (fstat(fd_, &st) != 0) return true;
  return fillPos_ >= static_cast<std::int64_t>(st.st_size);
}

bool TTextFileStream::Seek(std::int64_t offset, int origin) {
  if (fd_ < 0 || !seekable_) return false;
  std::int64_t pos;
  switch (origin) {
    case 0:
      pos = lseek(fd_, offset, SEEK_SET);
      break;
    case 1:
      // Origin 1 counts from the logical position, not from the descriptor's offset, which runs
      // ahead by the buffered bytes.
      pos = lseek(fd_, LogicalPosition() + offset, SEEK_SET);
      break;
    case 2:
      pos = lseek(fd_, offset, SEEK_END);
      break;
    default:
      return false;
  }
  if (pos < 0) {
    // The descriptor is set back to fillPos_, so the buffered bytes still follow the logical
    // position and the failed call leaves the stream as it was.
    lseek(fd_, fillPos_, SEEK_SET);
    return false;
  }
  DropBuffer();
  fillPos_ = pos;
  eofMet_ = false;
  return true;
}

}  // namespace raku
