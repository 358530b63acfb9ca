// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/PipeInput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"

namespace quib {

namespace {

constexpr int kBufferSize = 32768;
constexpr int kPollMs = 50;

struct TPipe {
  int Handle;
  const std::atomic<bool>& Abort;
};

// Polls in 50 ms slices rather than blocking in read, so Abort is seen within about 50 ms even
// when no writer ever sends data.
int ReadPipe(void* opaque, std::uint8_t* buffer, int size) {
  auto* pipe = static_cast<TPipe*>(opaque);
  for (;;) {
    if (pipe->Abort) return AVERROR_EXIT;
    pollfd wanted{pipe->Handle, POLLIN, 0};
    const int ready = poll(&wanted, 1, kPollMs);
    if (ready < 0 && errno != EINTR) return AVERROR(errno);
    // A poll timeout or an interrupted poll goes round again to recheck Abort.
    if (ready <= 0) continue;
    const ssize_t got = read(pipe->Handle, buffer, size);
    if (got > 0) return static_cast<int>(got);
    // Reading zero bytes is reported to the demuxer as end of file.
    if (got == 0) return AVERROR_EOF;
    // EAGAIN or EINTR after poll reported the handle ready means nothing was read, so the loop
    // polls again.
    if (errno != EAGAIN && errno != EINTR) return AVERROR(errno);
  }
}

}  // namespace

bool IsPipe(const std::string& fileName) {
  struct stat info {};
  // Anything that exists and is neither a regular file nor a directory counts, so devices and
  // sockets take this path too; a missing file gives false.
  return stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

AVIOContext* OpenPipeInput(const std::string& fileName, const std::atomic<bool>& abort) {
  // Non-blocking, so that opening does not wait for a writer either.
  const int handle = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) return nullptr;
  auto* buffer = static_cast<std::uint8_t*>(ff::av_malloc(kBufferSize));
  auto* pipe = new TPipe{handle, abort};
  AVIOContext* context =
      buffer ? ff::avio_alloc_context(buffer, kBufferSize, 0, pipe, ReadPipe, nullptr, nullptr) : nullptr;
  // Open succeeded, so a failure here is an allocation failure; everything made so far is released
  // and errno says ENOMEM.
  if (!context) {
    ff::av_free(buffer);
    delete pipe;
    close(handle);
    errno = ENOMEM;
  }
  return context;
}

void ClosePipeInput(AVIOContext*& context) {
  if (!context) return;
  auto* pipe = static_cast<TPipe*>(context->opaque);
  close(pipe->Handle);
  delete pipe;
  // Frees the buffer the context holds now; avio_context_free then sets the caller's pointer to
  // null, so a second call returns at once.
  ff::av_freep(&context->buffer);
  ff::avio_context_free(&context);
}

}  // namespace quib
