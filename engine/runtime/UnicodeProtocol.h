// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Opening the byte stream behind a URL for the engine's own open paths
// (transcoder outputs and inputs, prober, player): plain URLs through the
// libraries' protocols, wide-name URLs ("unicode:utf8:" + name) through a file
// of our own behind an AVIOContext.

#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

namespace quib {

enum TUrlAccess { uaRead = 0, uaWrite = 1, uaReadWrite = 2, uaCreateNew = 3 };

// Returns 0 and the context, or a negative library error code. Writing
// creates the file or replaces it; others may read it meanwhile. Creating new
// takes a local file name (plain or wide) and fails with EEXIST when anything,
// a symbolic link included, is already there, so two writers never share a name.
int OpenUrl(const std::string& url, TUrlAccess access, AVIOContext*& context);

// Flushes and closes a context of OpenUrl; sets it to null.
void CloseUrl(AVIOContext*& context);

// Opens a demuxer on a URL (avformat_open_input), reading wide-name URLs
// through OpenUrl. context is null or a context of avformat_alloc_context that
// the call takes over. Returns 0, or a negative library error with context
// freed and null.
int OpenInputUrl(AVFormatContext*& context, const std::string& url, const AVInputFormat* format,
                 AVDictionary** options);

// Closes a demuxer of OpenInputUrl and the stream it read from; sets it to null.
void CloseInputUrl(AVFormatContext*& context);

struct TInputUrlClose {
  void operator()(AVFormatContext* context) const { CloseInputUrl(context); }
};
// A demuxer of OpenInputUrl.
using TInputUrlPtr = std::unique_ptr<AVFormatContext, TInputUrlClose>;

}  // namespace quib
