// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/EngineTexts.h"

#include <cerrno>
#include <cstdlib>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Maps codes that share the engine's own wording; each errno code wrapped by AVERROR is grouped
// with the library's own tag of the same kind. nullptr sends ErrorText on to av_strerror.
const char* KnownErrorMeaning(int code) {
  switch (code) {
    case AVERROR_PATCHWELCOME:
    case AVERROR(ENOSYS):
      return "Not yet implemented in FFmpeg";
    case AVERROR(EPROTONOSUPPORT):
    case AVERROR_PROTOCOL_NOT_FOUND:
      return "Unsupported network protocol";
    case AVERROR(EILSEQ):
    case AVERROR_DEMUXER_NOT_FOUND:
      return "Unknown format";
    case AVERROR(EDOM):
      return "Number syntax expected in filename";
    case AVERROR(EPIPE):
    case AVERROR_EOF:
      return "End of file";
    case AVERROR(EINVAL):
    case AVERROR_INVALIDDATA:
      return "Invalid data found when processing input";
    case AVERROR(ENOMEM):
      return "Not enough memory";
    case AVERROR(EIO):
      return "I/O error";
    case AVERROR(ENOENT):
      return "No such file or directory";
    default:
      return nullptr;
  }
}

bool IsPrintable(unsigned byte) { return byte >= 32 && byte <= 126; }

// Reads the tag as four bytes, lowest first. If any byte is outside printable ASCII, the tag is
// shown only in hex; for example, tag 1 gives "0x0001".
std::string TagText(unsigned tag) {
  const unsigned bytes[] = {tag & 0xFF, (tag >> 8) & 0xFF, (tag >> 16) & 0xFF, tag >> 24};
  for (unsigned byte : bytes)
    if (!IsPrintable(byte)) return Format("0x%04x", tag);
  // A printable tag shows its four characters, lowest byte first, followed by the hex value.
  return Format("%c%c%c%c / 0x%04X", bytes[0], bytes[1], bytes[2], bytes[3], tag);
}

}  // namespace

std::string ErrorText(const std::string& name, int code) {
  if (const char* meaning = KnownErrorMeaning(code)) return name + ": " + meaning;
  char words[AV_ERROR_MAX_STRING_SIZE] = {};
  // A negative return means the library has no text for the code, so the bare number is shown
  // instead.
  if (ff::av_strerror(code, words, sizeof words) < 0) return name + ": " + Format("Error number %d occurred", code);
  return name + ": " + words;
}

std::string FormatTimestamp(std::int64_t microseconds) {
  if (microseconds == kNoTime) return "N/A";
  const std::int64_t seconds = microseconds / 1000000;
  // Millisecond part of the remainder, truncated. For example, 3723456789 µs gives seconds 3723
  // and millis 456, printed as "01:02:03.456".
  const std::int64_t millis = (microseconds % 1000000) * 1000 / 1000000;
  return Format("%.2lld:%.2d:%.2d.%.3d", static_cast<long long>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60), static_cast<int>(millis));
}

std::string FormatFileSize(std::int64_t bytes) {
  // The limits are inclusive: exactly 1024 bytes prints "1024 Byte", while 1025 prints "1.00 KB".
  if (bytes <= 1024) return Format("%d Byte", static_cast<int>(bytes));
  if (bytes <= 1048576) return Format("%.2f KB", bytes / 1024.0);
  if (bytes <= 1073741824) return Format("%.2f MB", bytes / 1048576.0);
  return Format("%.2f GB", bytes / 1073741824.0);
}

std::string MediaTypeName(int mediaType) {
  static const char* const kNames[] = {"Video", "Audio", "Data", "Subtitle", "Attachment"};
  // The index follows the library's media type numbers 0 to 4. Anything else, including -1, reads
  // "Unknown".
  return mediaType >= 0 && mediaType <= 4 ? kNames[mediaType] : "Unknown";
}

std::string CodecDescription(const AVCodecContext* context, bool encoder) {
  // Looks up the encoder or the decoder registered for the context's codec id, as requested;
  // either may be missing.
  const AVCodec* codec = encoder ? ff::avcodec_find_encoder(context->codec_id)
                                 : ff::avcodec_find_decoder(context->codec_id);
  if (codec) {
    const std::string longName = Trim(codec->long_name ? codec->long_name : "");
    // long_name may be null or blank, and in that case the short name stands alone.
    return longName.empty() ? codec->name : Format("%s(%s)", codec->name, longName.c_str());
  }
  if (context->codec_id == AV_CODEC_ID_MPEG2TS) return "mpeg2ts";
  if (const AVCodecDescriptor* descriptor = ff::avcodec_descriptor_get(context->codec_id))
    return descriptor->name;
  // Last resort when neither a codec nor a descriptor is known: the raw codec tag.
  return TagText(context->codec_tag);
}

}  // namespace quib
