// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/UnicodeProtocol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/WideUrl.h"

namespace quib {
namespace {

constexpr int kBufferSize = 32768;

// Owns the descriptor; OpenOwnFile makes it as the context's opaque, and CloseUrl frees it.
struct TWideFile {
  int Handle;
};

int WideRead(void* opaque, std::uint8_t* buffer, int size) {
  const ssize_t done = read(static_cast<TWideFile*>(opaque)->Handle, buffer, static_cast<std::size_t>(size));
  if (done < 0) return AVERROR(errno);
  // The end of the file is reported as AVERROR_EOF rather than as 0.
  return done == 0 ? AVERROR_EOF : static_cast<int>(done);
}

// The library takes any result that is not an error as "all written", so a
// short write (a full disk, a size limit) goes on until it fails.
int WideWrite(void* opaque, std::uint8_t* buffer, int size) {
  const int handle = static_cast<TWideFile*>(opaque)->Handle;
  for (int written = 0; written < size;) {
    const ssize_t done = write(handle, buffer + written, static_cast<std::size_t>(size - written));
    // An interrupted write is retried. A write that makes no progress counts as EIO, so the loop
    // cannot spin.
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return AVERROR(errno);
    if (done == 0) return AVERROR(EIO);
    written += static_cast<int>(done);
  }
  return size;
}

std::int64_t WideSeek(void* opaque, std::int64_t position, int whence) {
  const int handle = static_cast<TWideFile*>(opaque)->Handle;
  // AVSEEK_FORCE is stripped. AVSEEK_SIZE asks for the file size and leaves the position as it is.
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) {
    struct stat info;
    return fstat(handle, &info) == 0 ? info.st_size : AVERROR(errno);
  }
  const off_t at = lseek(handle, position, whence);
  return at < 0 ? AVERROR(errno) : at;
}

// Open flags and which callbacks the context gets. kAccessModes holds one row per TUrlAccess value
// in enum order, so the enum and the table must change together.
struct TAccessMode {
  int Flags;
  bool Reads, Writes;
};

// By TUrlAccess.
constexpr TAccessMode kAccessModes[] = {
    {O_RDONLY, true, false},
    {O_WRONLY | O_CREAT | O_TRUNC, false, true},
    {O_RDWR | O_CREAT | O_TRUNC, true, true},
    {O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, false, true},
};

int OpenOwnFile(const std::string& name, TUrlAccess access, AVIOContext*& context) {
  const TAccessMode& mode = kAccessModes[access];
  // New files get mode 0666 less the umask; O_CLOEXEC keeps the descriptor out of child processes.
  const int handle = open(name.c_str(), mode.Flags | O_CLOEXEC, 0666);
  if (handle < 0) return AVERROR(errno);

  auto* buffer = static_cast<std::uint8_t*>(ff::av_malloc(kBufferSize));
  auto* file = new TWideFile{handle};
  // A write-only mode gets no read callback, and a read-only mode gets no write callback. The seek
  // callback is always set, and CloseUrl relies on it to recognise these contexts.
  context = buffer ? ff::avio_alloc_context(buffer, kBufferSize, mode.Writes, file, mode.Reads ? WideRead : nullptr,
                                            mode.Writes ? WideWrite : nullptr, WideSeek)
                   : nullptr;
  // On failure the buffer, the holder and the descriptor are all released, and context stays null.
  if (!context) {
    ff::av_free(buffer);
    delete file;
    close(handle);
    return AVERROR(ENOMEM);
  }
  return 0;
}

// The local file a URL names: a wide name, or a plain name with or without "file:".
std::string LocalName(const std::string& url) {
  if (IsWideUrl(url)) return WideUrlToName(url);
  static const std::string kFilePrefix = "file:";
  // For example, "file:/tmp/a.mp4" gives "/tmp/a.mp4"; other text is returned as it is.
  return url.compare(0, kFilePrefix.size(), kFilePrefix) == 0 ? url.substr(kFilePrefix.size()) : url;
}

}  // namespace

int OpenUrl(const std::string& url, TUrlAccess access, AVIOContext*& context) {
  context = nullptr;
  // Wide URLs and creating new bypass the libraries' protocols. kFlags has rows only for the first
  // three modes, which are the only ones that reach it.
  if (IsWideUrl(url) || access == uaCreateNew) return OpenOwnFile(LocalName(url), access, context);
  static const int kFlags[] = {AVIO_FLAG_READ, AVIO_FLAG_WRITE, AVIO_FLAG_READ_WRITE};
  return ff::avio_open2(&context, url.c_str(), kFlags[access], nullptr, nullptr);
}

void CloseUrl(AVIOContext*& context) {
  if (!context) return;
  // Contexts of OpenOwnFile are told apart by their seek callback; all others came from
  // avio_open2.
  if (context->seek != WideSeek) {
    ff::avio_closep(&context);
    return;
  }
  // Buffered output is flushed while the descriptor is still open. The buffer is freed separately
  // because avio_context_free leaves it allocated.
  if (context->write_flag) ff::avio_flush(context);
  auto* file = static_cast<TWideFile*>(context->opaque);
  close(file->Handle);
  delete file;
  ff::av_freep(&context->buffer);
  ff::avio_context_free(&context);
}

int OpenInputUrl(AVFormatContext*& context, const std::string& url, const AVInputFormat* format,
                 AVDictionary** options) {
  AVIOContext* stream = nullptr;
  if (IsWideUrl(url)) {
    if (const int code = OpenUrl(url, uaRead, stream); code < 0) {
      // On a failed open the caller's context is freed, as the header promises.
      if (context) ff::avformat_free_context(context);
      context = nullptr;
      return code;
    }
    if (!context) context = ff::avformat_alloc_context();
    if (!context) {
      CloseUrl(stream);
      return AVERROR(ENOMEM);
    }
    // With pb preset, avformat_open_input reads through this stream and marks it as custom I/O,
    // which it then leaves open.
    context->pb = stream;
  }
  const int code = ff::avformat_open_input(&context, url.c_str(), format, options);
  // For plain URLs stream is null and CloseUrl does nothing.
  if (code < 0) CloseUrl(stream);
  return code;
}

void CloseInputUrl(AVFormatContext*& context) {
  if (!context) return;
  // The stream is taken before closing, which nulls context, and closed after, because the demuxer
  // does not close custom I/O.
  AVIOContext* stream = (context->flags & AVFMT_FLAG_CUSTOM_IO) ? context->pb : nullptr;
  ff::avformat_close_input(&context);
  CloseUrl(stream);
}

}  // namespace quib
