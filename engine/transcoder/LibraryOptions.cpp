// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/LibraryOptions.h"

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/EngineError.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SwScaleApi.h"
#include "engine/transcoder/LegacyOptions.h"

namespace quib {
namespace {

// The option flag that marks options of a media type; 0 (any) for data and attachments.
int TypeFlag(int type) {
  // Indexed by AVMediaType: video, audio, data, subtitle, attachment; type must be within
  // 0..kMediaTypeCount-1.
  static const int kFlags[kMediaTypeCount] = {ofVideo, ofAudio, 0, ofSubtitle, 0};
  return kFlags[type];
}

// Non-zero flags match only options carrying all of them; 0 matches any option of the object.
bool HasOption(void* object, const std::string& name, int flags = 0) {
  return ff::av_opt_find(object, name.c_str(), nullptr, flags, 0) != nullptr;
}

bool ClassHasOption(const AVClass* const* owner, const std::string& name) {
  // AV_OPT_SEARCH_FAKE_OBJ searches the class without an instance; a missing private class has no
  // options.
  return *owner && ff::av_opt_find2(const_cast<const AVClass**>(owner), name.c_str(), nullptr, 0,
                                    AV_OPT_SEARCH_FAKE_OBJ, nullptr);
}

}  // namespace

void TLibraryOptions::Create(int swsFlags) {
  // Clearing first drops earlier values and recorded names.
  Clear();
  for (int type = 0; type < kMediaTypeCount; ++type) {
    Codec[type].reset(ff::avcodec_alloc_context3(nullptr));
    if (!Codec[type]) throw EEngineError("avcodec_alloc_context3 failed");
    Codec[type]->codec_type = static_cast<AVMediaType>(type);
  }
  FormatDefaults.reset(ff::avformat_alloc_context());
  // The 16 by 16 scaler only carries the sws options, starting from swsFlags.
  Scaler.reset(ff::sws_getContext(16, 16, AV_PIX_FMT_YUV420P, 16, 16, AV_PIX_FMT_YUV420P, swsFlags, nullptr,
                                  nullptr, nullptr));
  if (!FormatDefaults || !Scaler) throw EEngineError("Cannot create the option defaults");
}

void TLibraryOptions::Clear() {
  for (int type = 0; type < kMediaTypeCount; ++type) {
    Codec[type].reset();
    PrivateCodec[type].reset();
  }
  FormatDefaults.reset();
  Scaler.reset();
  PrivateFormat.reset();
  Names.clear();
}

bool TLibraryOptions::Set(const std::string& name, const std::string& value) {
  const std::string trimmedName = Trim(name), trimmedValue = Trim(value);
  if (trimmedName.empty() || trimmedValue.empty()) return false;
  bool ok = true;
  // One older option may become several; each is attempted even after a failure, and any failure
  // makes the result false.
  for (const auto& [option, setting] : TranslateLegacyOption(trimmedName, trimmedValue)) ok &= SetOne(option, setting);
  return ok;
}

bool TLibraryOptions::SetOne(const std::string& name, const std::string& value) {
  std::string setName = name;
  bool found = false;
  int result = 0;
  for (int type = 0; type < kMediaTypeCount && result >= 0; ++type) {
    // All codec contexts share one option table, so the video context answers for each type's
    // flag; data and attachment, with flag 0, take every codec option, so "g" lands on video, data
    // and attachment. A failed set stops the loop.
    if (!HasOption(Codec[AVMEDIA_TYPE_VIDEO].get(), name, TypeFlag(type))) continue;
    found = true;
    result = ff::av_opt_set(Codec[type].get(), name.c_str(), value.c_str(), 0);
  }
  // Format and scaler defaults are tried only when no codec option matched, and the first having
  // the option takes it.
  for (void* object : {static_cast<void*>(FormatDefaults.get()), static_cast<void*>(Scaler.get())}) {
    if (found || !HasOption(object, name)) continue;
    found = true;
    result = ff::av_opt_set(object, name.c_str(), value.c_str(), 0);
  }
  // Failing that, a leading a, v or s picks audio, video or subtitle for the rest of the name:
  // "ab" sets "b" on audio only, and "b" is recorded.
  if (!found && name.size() > 1 && (name[0] == 'a' || name[0] == 'v' || name[0] == 's')) {
    AVCodecContext* target =
        Codec[name[0] == 'a' ? AVMEDIA_TYPE_AUDIO : name[0] == 'v' ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_SUBTITLE].get();
    setName = name.substr(1);
    if (HasOption(target, setName)) {
      found = true;
      result = ff::av_opt_set(target, setName.c_str(), value.c_str(), 0);
    }
  }
  // Names matched nowhere go to the private options and are not recorded in Names.
  if (!found) return SetPrivate(name, value);
  if (result < 0) return false;
  NoteSet(setName);
  return true;
}

bool TLibraryOptions::SetPrivate(const std::string& name, const std::string& value) {
  bool found = false;
  void* cursor = nullptr;
  while (const AVCodec* codec = ff::av_codec_iterate(&cursor)) {
    // Every codec whose private class has the option puts it in its media type's dictionary, so a
    // name known to audio and video codecs lands in both.
    if (codec->type < 0 || codec->type >= kMediaTypeCount || !ClassHasOption(&codec->priv_class, name)) continue;
    ff::av_dict_set(InOut(PrivateCodec[codec->type]), name.c_str(), value.c_str(), 0);
    found = true;
  }
  bool format = false;
  cursor = nullptr;
  while (const AVOutputFormat* muxer = ff::av_muxer_iterate(&cursor)) format |= ClassHasOption(&muxer->priv_class, name);
  cursor = nullptr;
  while (const AVInputFormat* demuxer = ff::av_demuxer_iterate(&cursor))
    format |= ClassHasOption(&demuxer->priv_class, name);
  if (format) ff::av_dict_set(InOut(PrivateFormat), name.c_str(), value.c_str(), 0);
  return found || format;
}

void TLibraryOptions::NoteSet(const std::string& name) {
  Names.push_back(name);
  // A non-zero debug option on the video or format defaults raises the log level to debug.
  if (Codec[AVMEDIA_TYPE_VIDEO]->debug || FormatDefaults->debug) GetLogger().SetLogLevel(llDebug);
}

void TLibraryOptions::Apply(void* target, void* source, int flags) const {
  // Only recorded names that the source has with the given flags are copied, as strings;
  // av_opt_get's allocation is freed after the set.
  for (const std::string& name : Names) {
    if (!HasOption(source, name, flags)) continue;
    std::uint8_t* value = nullptr;
    if (ff::av_opt_get(source, name.c_str(), 0, &value) < 0) continue;
    ff::av_opt_set(target, name.c_str(), reinterpret_cast<const char*>(value), 0);
    ff::av_free(value);
  }
}

int TLibraryOptions::ScalerFlags() const {
  std::int64_t flags = 0;
  ff::av_opt_get_int(Scaler.get(), "sws_flags", 0, &flags);
  return static_cast<int>(flags);
}

TDictionaryPtr TLibraryOptions::PrivateCodecOptions(AVMediaType type) const {
  // An out-of-range type yields nullptr.
  return type >= 0 && type < kMediaTypeCount ? CopyDictionary(PrivateCodec[type].get()) : nullptr;
}

TDictionaryPtr TLibraryOptions::PrivateFormatOptions() const { return CopyDictionary(PrivateFormat.get()); }

void WarnUnusedOptions(const void* sender, AVDictionary* options, const char* what) {
  const AVDictionaryEntry* entry = nullptr;
  // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, so each one still in the
  // dictionary is reported.
  while ((entry = ff::av_dict_get(options, "", entry, AV_DICT_IGNORE_SUFFIX)))
    GetLogger().LogFmt(sender, llWarning, "Option %s=%s is not used by %s", entry->key, entry->value, what);
}

}  // namespace quib
