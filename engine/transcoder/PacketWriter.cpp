// SPDX-License-Identifier: GPL-2.0-or-later
// Encoding frames and writing packets: the bitstream filters of a stream, the
// interleaved write, and the quality figures encoders attach to packets.

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/TranscodeRun.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace quib {

// Sends a frame (null: the end) and writes every packet that comes out;
// returns the bytes written.
int TTranscodeRun::Encode(TStreamEncoding& out, const AVFrame* frame) {
  AVCodecContext* encoder = out.Encoder;
  const bool video = encoder->codec_type == AVMEDIA_TYPE_VIDEO;
  const char* failure = video ? "Video encoding failed" : "Audio encoding failed";
  // An encoder that took no frame has nothing to give back.
  if (!frame && !out.Fed) return 0;
  const int sent = ff::avcodec_send_frame(encoder, frame);
  if (sent < 0 && !(frame == nullptr && sent == AVERROR_EOF)) throw FFmpegException(failure);
  out.Fed = true;
  int bytes = 0;
  for (;;) {
    const int received = ff::avcodec_receive_packet(encoder, Encoded.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    if (received < 0) throw FFmpegException(failure);
    TakeQualityStats(out, Encoded.get());
    if (out.LogFile && encoder->stats_out) std::fprintf(out.LogFile, "%s", encoder->stats_out);
    if (video && Encoded->duration == 0 && encoder->framerate.num)
      Encoded->duration = ff::av_rescale_q(1, av_inv_q(encoder->framerate), encoder->time_base);
    (video ? Job.Counters.VideoBytes : Job.Counters.AudioBytes) += Encoded->size;
    bytes += Encoded->size;
    WriteFrame(out, Encoded.get());
  }
  return bytes;
}

void TTranscodeRun::TakeQualityStats(TStreamEncoding& out, const AVPacket* packet) {
  std::size_t size = 0;
  const std::uint8_t* stats = ff::av_packet_get_side_data(packet, AV_PKT_DATA_QUALITY_STATS, &size);
  if (!stats || size < 8) return;
  out.Quality = static_cast<int>(AV_RL32(stats));
  out.PictType = stats[4];
  const int errors = std::min<int>(stats[5], 4);
  for (int i = 0; i < errors && 8 + 8 * (i + 1) <= static_cast<int>(size); ++i) out.Error[i] = AV_RL64(stats + 8 + 8 * i);
}

// Passes a packet (in the encoder's time base; null: the end) through the
// stream's bitstream filters, in order, and writes what comes out.
void TTranscodeRun::WriteFrame(TStreamEncoding& out, AVPacket* packet) { FilterAndWrite(out, 0, packet); }

void TTranscodeRun::FilterAndWrite(TStreamEncoding& out, std::size_t level, AVPacket* packet) {
  if (level == out.Bitstream.size()) {
    if (packet) WriteFiltered(out, packet);
    return;
  }
  AVBSFContext* filter = out.Bitstream[level].get();
  const int sent = ff::av_bsf_send_packet(filter, packet);
  if (sent < 0) {
    FailOrSkip(BitstreamFailure(out, filter->filter->name, sent));
    if (packet) WriteFiltered(out, packet);
    return;
  }
  AVPacket* filtered = out.BitstreamPackets[level].get();
  while (ff::av_bsf_receive_packet(filter, filtered) >= 0) FilterAndWrite(out, level + 1, filtered);
  if (!packet) FilterAndWrite(out, level + 1, nullptr);
}

std::string TTranscodeRun::BitstreamFailure(const TStreamEncoding& out, const char* filter, int code) const {
  const char* codec = out.Setup->StreamCopy || !out.Encoder->codec ? "copy" : out.Encoder->codec->name;
  return ErrorText(Format("%s failed for stream %d, codec %s", filter, out.Stream->index, codec), code);
}

void TTranscodeRun::WriteFiltered(TStreamEncoding& out, AVPacket* packet) {
  packet->stream_index = out.Stream->index;
  ff::av_packet_rescale_ts(packet, out.Encoder->time_base, out.Stream->time_base);
  const std::int64_t start = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
  if (start != AV_NOPTS_VALUE)
    out.EndTime = std::max(out.EndTime, ff::av_rescale_q(start + packet->duration, out.Stream->time_base,
                                                        AVRational{1, AV_TIME_BASE}));
  out.Written = true;
  const int code = ff::av_interleaved_write_frame(out.File->Context.get(), packet);
  if (code < 0) throw FFmpegException(ErrorText("av_interleaved_write_frame()", code));
}

}  // namespace quib
