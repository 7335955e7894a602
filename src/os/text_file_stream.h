// A file opened by a script's handle: a file descriptor with a 4096-byte
// read-ahead buffer for reading lines. The position a script sees (where the
// next line read begins) is the logical position; the descriptor runs ahead
// of it by what the buffer still holds. Pipes, FIFOs and terminals work too:
// they read to their end and cannot be moved in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace raku {

class TTextFileStream {
 public:
  static constexpr std::size_t kBufferSize = 4096;
  // Open modes as scripts number them.
  static constexpr int kRead = 0, kWrite = 1, kReadWrite = 2, kCreate = 65535;

  TTextFileStream() = default;
  ~TTextFileStream();
  TTextFileStream(const TTextFileStream&) = delete;
  TTextFileStream& operator=(const TTextFileStream&) = delete;

  // Opens `osPath` (UTF-8). `mode` is 0, 1 or 2, each plus an optional
  // sharing value (16, 32, 48 or 64, accepted and not enforced: Linux has no
  // mandatory sharing), or 65535 to create (truncating an existing file).
  // Read and write on a file the user may only read, or on a FIFO, opens it
  // for reading: writing to it then fails, and a FIFO still sees its end.
  // False with errno set when the file cannot be opened.
  bool Create(const std::string& osPath, int mode);

  // The next line without its line end. CR, LF and CR LF end a line; with
  // `pairLeadBytes` (Shift-JIS text) the byte after a lead byte is never a
  // line end. A NUL byte also ends a line and is consumed, so a loop that
  // reads until IsEof always ends. At the end of the file: "".
  std::string ReadLine(bool pairLeadBytes = true);
  // Writes text + CR LF where the next line read would begin (at the end
  // once a line read has met the end), overwriting what stands there.
  bool WriteLine(std::string_view text);
  bool IsEof();
  // origin 0: from the start, 1: from the logical position, 2: from the end.
  // False (position unchanged) when the stream cannot move.
  bool Seek(std::int64_t offset, int origin);

  // Bytes read and written at the logical position; a read returns only
  // what the file holds.
  std::string ReadBytes(std::size_t count);
  bool WriteBytes(std::string_view bytes);

  // Lines returned by ReadLine since opening (for messages naming a line).
  std::int64_t LinesRead() const { return linesRead_; }

 private:
  // Loads the next part of the file; false at its end.
  bool Refill();
  void DropBuffer();
  std::int64_t LogicalPosition() const;
  // Moves the descriptor to the logical position, emptying the buffer.
  bool SyncDescriptor();

  int fd_ = -1;
  bool seekable_ = false;
  char buffer_[kBufferSize];
  std::size_t cursor_ = 0, limit_ = 0;
  // File offset just after the bytes in the buffer.
  std::int64_t fillPos_ = 0;
  // The last line read met the end of the file.
  bool eofMet_ = false;
  std::int64_t linesRead_ = 0;
};

}  // namespace raku
