// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/MediaReader.h"

#include <stdexcept>

#include "engine/runtime/LibraryHandles.h"
#include "tests/support/LibraryCheck.h"

namespace quib::test {
namespace {

// Walks every entry of a stream's or container's metadata into a sorted map. The empty key with
// AV_DICT_IGNORE_SUFFIX matches any key, and passing the previous entry back resumes the walk
// after it. If a key appears twice, the later value wins in the map.
std::map<std::string, std::string> TagsOf(const AVDictionary* dictionary) {
  std::map<std::string, std::string> tags;
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = ff::av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)))
    tags[entry->key] = entry->value;
  return tags;
}

// The context goes into the owning pointer only after the open succeeds. Stream information is
// then probed, so the codec parameters are filled in even for containers whose headers do not
// carry them.
TInputPtr OpenInput(const std::string& fileName) {
  AVFormatContext* raw = nullptr;
  Check(ff::avformat_open_input(&raw, fileName.c_str(), nullptr, nullptr), "open " + fileName);
  TInputPtr input(raw);
  Check(ff::avformat_find_stream_info(input.get(), nullptr), "read stream information of " + fileName);
  return input;
}

// Pictures and sound are decoded; other streams are only counted.
TCodecContextPtr OpenDecoder(const AVStream* stream) {
  const AVMediaType type = stream->codecpar->codec_type;
  if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) return nullptr;
  const AVCodec* codec = ff::avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  TCodecContextPtr decoder(ff::avcodec_alloc_context3(codec));
  Check(ff::avcodec_parameters_to_context(decoder.get(), stream->codecpar), "copy stream parameters");
  // Decodes on one thread. pkt_timebase tells the decoder the unit of the packet stamps, which
  // best_effort_timestamp is later read in.
  decoder->thread_count = 1;
  decoder->pkt_timebase = stream->time_base;
  Check(ff::avcodec_open2(decoder.get(), codec, nullptr), "open decoder");
  return decoder;
}

// Feeds a packet (null: the end) to a decoder and hands every frame out.
void Decode(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame,
            const std::function<void(AVFrame*)>& take) {
  // A null packet asks the decoder to give up the frames it still holds. If a packet is refused,
  // nothing is received for it.
  if (ff::avcodec_send_packet(decoder, packet) < 0) return;  // damaged data: skip, as a player would
  // Receives until the decoder needs more input or has nothing left. The frame is unreferenced
  // after each take, so take must copy whatever it keeps.
  while (ff::avcodec_receive_frame(decoder, frame) >= 0) {
    take(frame);
    ff::av_frame_unref(frame);
  }
}

// Reads every packet of the file and decodes the streams a visitor wants.
struct TStreamDecoder {
  // Indexed by stream number. A null Decoder means the stream's packets are only passed to
  // onPacket.
  TCodecContextPtr Decoder;
  std::function<void(AVFrame*)> Take;
};

// Reads packets in file order. onPacket sees every packet before any decoding, including packets
// of streams without a decoder. keepGoing is checked before each read and before each final drain,
// so a visitor can stop both.
void DecodeFile(AVFormatContext* input, std::vector<TStreamDecoder>& decoders,
                const std::function<bool()>& keepGoing, const std::function<void(const AVPacket*)>& onPacket) {
  TPacketPtr packet(ff::av_packet_alloc());
  TFramePtr frame(ff::av_frame_alloc());
  while (keepGoing() && ff::av_read_frame(input, packet.get()) >= 0) {
    onPacket(packet.get());
    // The vector was sized when the file was opened, so a stream that turns up later is counted
    // but not decoded.
    if (static_cast<std::size_t>(packet->stream_index) < decoders.size()) {
      TStreamDecoder& d = decoders[packet->stream_index];
      if (d.Decoder) Decode(d.Decoder.get(), packet.get(), frame.get(), d.Take);
    }
    ff::av_packet_unref(packet.get());
  }
  // After the last packet, each decoder is drained so that frames it held back still reach Take.
  for (TStreamDecoder& d : decoders)
    if (d.Decoder && keepGoing()) Decode(d.Decoder.get(), nullptr, frame.get(), d.Take);
}

// Converts a stamp to seconds, for example 90000 at 1/90000 gives 1.0. A missing stamp counts as
// 0.
double Seconds(std::int64_t pts, AVRational timeBase) {
  return pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * timeBase.num / timeBase.den;
}

// Filled from codec parameters alone. The packet, frame and sample counts come later, from
// decoding.
TStreamReadout DescribeStream(const AVStream* stream) {
  const AVCodecParameters* p = stream->codecpar;
  TStreamReadout s;
  s.Type = p->codec_type;
  s.Codec = ff::avcodec_get_name(p->codec_id);
  s.Width = p->width;
  s.Height = p->height;
  s.SampleRate = p->sample_rate;
  s.Channels = p->ch_layout.nb_channels;
  s.Tags = TagsOf(stream->metadata);
  return s;
}

}  // namespace

// The pointer points into Streams and stays valid while the readout does.
const TStreamReadout* TMediaReadout::First(AVMediaType type) const {
  for (const TStreamReadout& s : Streams)
    if (s.Type == type) return &s;
  return nullptr;
}

int TMediaReadout::Count(AVMediaType type) const {
  int count = 0;
  // Each matching stream adds 1, because the bool converts to 0 or 1.
  for (const TStreamReadout& s : Streams) count += s.Type == type;
  return count;
}

TMediaReadout ReadMedia(const std::string& fileName) {
  TInputPtr input = OpenInput(fileName);
  TMediaReadout media;
  media.Format = input->iformat->name;
  // The container duration is in AV_TIME_BASE units (microseconds), so 2500000 gives 2.5 s.
  media.Duration = input->duration == AV_NOPTS_VALUE ? 0.0 : input->duration / 1e6;
  media.Tags = TagsOf(input->metadata);

  std::vector<TStreamDecoder> decoders(input->nb_streams);
  std::vector<double> ends(input->nb_streams, 0.0);
  // All readouts are pushed before any lambda takes a reference to one. A later push_back could
  // reallocate the vector and leave those references dangling.
  for (unsigned i = 0; i < input->nb_streams; ++i) media.Streams.push_back(DescribeStream(input->streams[i]));
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* stream = input->streams[i];
    TStreamReadout& s = media.Streams[i];
    decoders[i].Decoder = OpenDecoder(stream);
    // Each lambda holds references to its readout and its end time. Neither vector is resized
    // while DecodeFile runs.
    decoders[i].Take = [&s, &end = ends[i], stream](AVFrame* f) {
      const double at = Seconds(f->best_effort_timestamp, stream->time_base);
      if (s.Frames == 0) s.Start = at;
      ++s.Frames;
      if (s.Type == AVMEDIA_TYPE_VIDEO) {
        s.PixelFormat = ff::av_get_pix_fmt_name(static_cast<AVPixelFormat>(f->format));
        // The end is the latest frame start plus its duration. For example, 50 frames at 1/25 s
        // give 1.96 + 0.04 = 2.0.
        end = std::max(end, at + Seconds(f->pkt_duration, stream->time_base));
      } else if (s.Type == AVMEDIA_TYPE_AUDIO) {
        s.SampleFormat = ff::av_get_sample_fmt_name(static_cast<AVSampleFormat>(f->format));
        s.Samples += f->nb_samples;
      }
    };
  }
  // Holds the previous stamp of each stream, for counting backward steps.
  std::vector<std::int64_t> lastStamp(input->nb_streams, AV_NOPTS_VALUE);
  DecodeFile(input.get(), decoders, [] { return true; }, [&](const AVPacket* p) {
    TStreamReadout& s = media.Streams[p->stream_index];
    ++s.Packets;
    std::int64_t& last = lastStamp[p->stream_index];
    // Uses pts when present, otherwise dts. A packet with neither leaves the previous stamp in
    // place.
    const std::int64_t stamp = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
    if (stamp == AV_NOPTS_VALUE) return;
    // For example, stamps 0, 40, 20 give one backward step. Equal stamps do not count.
    if (last != AV_NOPTS_VALUE && stamp < last) ++s.BackwardSteps;
    last = stamp;
  });
  for (unsigned i = 0; i < media.Streams.size(); ++i) {
    TStreamReadout& s = media.Streams[i];
    if (s.Type == AVMEDIA_TYPE_VIDEO && s.Frames) s.Duration = ends[i] - s.Start;
    // For example, 88200 samples at 44100 Hz give 2.0 s. Audio with no sample rate keeps a
    // duration of 0.
    if (s.Type == AVMEDIA_TYPE_AUDIO && s.SampleRate) s.Duration = static_cast<double>(s.Samples) / s.SampleRate;
  }
  return media;
}

// Only the first video stream gets a decoder. Every other stream is read and skipped.
void ForEachVideoFrame(const std::string& fileName,
                       const std::function<bool(int index, const TRgbFrame& frame)>& visit) {
  TInputPtr input = OpenInput(fileName);
  std::vector<TStreamDecoder> decoders(input->nb_streams);
  int index = 0;
  bool more = true;
  TRgbFrame rgb;
  TScalerPtr scaler;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* stream = input->streams[i];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    decoders[i].Decoder = OpenDecoder(stream);
    decoders[i].Take = [&, stream](AVFrame* f) {
      // Once visit has said stop, frames still coming from the packet or from the drain are
      // ignored.
      if (!more) return;
      // The cached context is reused while the size and pixel format stay the same and is rebuilt
      // otherwise. Release and reset pass ownership through the call. The output keeps the frame's
      // size in RGB24.
      scaler.reset(ff::sws_getCachedContext(scaler.release(), f->width, f->height,
                                            static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                            AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr));
      rgb.Width = f->width;
      rgb.Height = f->height;
      rgb.Time = Seconds(f->best_effort_timestamp, stream->time_base);
      // The rows are packed with no padding, matching TRgbFrame::At. For example, 320x240 takes
      // 230400 bytes.
      rgb.Pixels.resize(static_cast<std::size_t>(f->width) * f->height * 3);
      std::uint8_t* planes[1] = {rgb.Pixels.data()};
      const int strides[1] = {f->width * 3};
      ff::sws_scale(scaler.get(), f->data, f->linesize, 0, f->height, planes, strides);
      // rgb is reused for every frame, so a visitor that keeps a frame must copy it.
      more = visit(index++, rgb);
    };
    // Stops the search at the first video stream.
    break;
  }
  // Reading stops as soon as visit returns false.
  DecodeFile(input.get(), decoders, [&] { return more; }, [](const AVPacket*) {});
}

// index counts from 0. The matching frame is copied, and decoding stops right after it.
TRgbFrame ReadVideoFrame(const std::string& fileName, int index) {
  TRgbFrame found;
  ForEachVideoFrame(fileName, [&](int at, const TRgbFrame& frame) {
    if (at != index) return true;
    found = frame;
    return false;
  });
  // Empty pixels mean the file held fewer frames than index + 1.
  if (found.Pixels.empty()) throw std::runtime_error("No video frame " + std::to_string(index));
  return found;
}

}  // namespace quib::test
