// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The named-option store of a job: every option name the transcoder's own
// table does not know goes to the media libraries' option system.
//
// It holds one default codec context per media type, a format context and a
// scaler context on which the names are set, and the names in the order they
// were set, so they can be copied onto the real contexts later. A name that
// only an encoder, decoder, muxer or demuxer of its own knows (libx264's
// "preset", the mpeg muxer's "muxrate", ...) is kept aside and handed to that
// object when it is opened.

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

#include "engine/runtime/LibraryHandles.h"

namespace quib {

// Option flags of the libraries, combined for ApplyLibraryOptions.
enum TOptionFlag {
  ofEncoding = AV_OPT_FLAG_ENCODING_PARAM,
  ofDecoding = AV_OPT_FLAG_DECODING_PARAM,
  ofAudio = AV_OPT_FLAG_AUDIO_PARAM,
  ofVideo = AV_OPT_FLAG_VIDEO_PARAM,
  ofSubtitle = AV_OPT_FLAG_SUBTITLE_PARAM,
};

inline constexpr int kMediaTypeCount = 5;  // video, audio, data, subtitle, attachment

class TLibraryOptions {
public:
  // Makes the default contexts; raises EEngineError when the libraries cannot.
  void Create(int swsFlags);
  void Clear();
  bool IsCreated() const { return FormatDefaults != nullptr; }

  // Sets an option by name (after translating names and values of older
  // library generations); false when nobody knows the name or the value is
  // refused.
  bool Set(const std::string& name, const std::string& value);

  // Copies every name set so far whose option in source carries all of flags
  // onto target (both objects of the libraries' option system).
  void Apply(void* target, void* source, int flags) const;

  AVCodecContext* CodecDefaults(AVMediaType type) const { return Codec[type].get(); }
  AVFormatContext* FormatContextDefaults() const { return FormatDefaults.get(); }
  SwsContext* ScalerDefaults() const { return Scaler.get(); }
  // The value of the scaler option "sws_flags".
  int ScalerFlags() const;

  // Copies of the private options kept for codecs of a media type, and for
  // muxers and demuxers.
  TDictionaryPtr PrivateCodecOptions(AVMediaType type) const;
  TDictionaryPtr PrivateFormatOptions() const;

  const std::vector<std::string>& OptionNames() const { return Names; }

private:
  bool SetOne(const std::string& name, const std::string& value);
  bool SetPrivate(const std::string& name, const std::string& value);
  void NoteSet(const std::string& name);

  TCodecContextPtr Codec[kMediaTypeCount];
  TFormatContextPtr FormatDefaults;
  TScalerPtr Scaler;
  TDictionaryPtr PrivateCodec[kMediaTypeCount];
  TDictionaryPtr PrivateFormat;
  std::vector<std::string> Names;
};

// Copies what is left in options after an object was opened with them into
// a warning, naming what refused them.
void WarnUnusedOptions(const void* sender, AVDictionary* options, const char* what);

}  // namespace quib
