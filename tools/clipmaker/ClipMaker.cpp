// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/clipmaker/ClipMaker.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

#include "engine/runtime/TextFormat.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/runtime/LibraryHandles.h"
#include "tools/clipmaker/ClipPicture.h"

namespace quib::clip {
namespace {

// A muxer with the file it wrote to.
struct TOutputFree {
  // The file is closed only if one was opened (pb is set), and then the context is freed together
  // with its streams.
  void operator()(AVFormatContext* p) const {
    if (p->pb) CloseUrl(p->pb);
    ff::avformat_free_context(p);
  }
};
using TOutputPtr = std::unique_ptr<AVFormatContext, TOutputFree>;

// One stream being generated: its encoder, the frame it fills and how far it got.
struct TGenerator {
  AVStream* Stream = nullptr;
  TCodecContextPtr Encoder;
  TFramePtr Frame;
  TScalerPtr Scaler;      // test picture to the encoder's pixel format
  std::int64_t Next = 0;  // next pts, in the encoder's time base
  std::int64_t End = 0;   // pts where the stream ends
  std::int64_t SkipFrom = 0, SkipTo = 0;  // pts range left without frames
  // Set once the end has been sent to the encoder; MakeClip's loop no longer picks this stream
  // after that.
  bool Done = false;
};

// Throws with the encoder's name when the library has no encoder of that name.
const AVCodec* FindEncoder(const std::string& name) {
  const AVCodec* codec = ff::avcodec_find_encoder_by_name(name.c_str());
  if (!codec) throw std::runtime_error("No encoder " + name);
  return codec;
}

// A generator with an encoder context of the codec, not opened yet.
TGenerator GeneratorFor(const AVCodec* codec) {
  TGenerator g;
  g.Encoder.reset(ff::avcodec_alloc_context3(codec));
  if (!g.Encoder) throw std::runtime_error("Cannot allocate an encoder");
  g.Encoder->thread_count = 1;
  return g;
}

// Call this after the encoder's parameters are set and before the header is written: the
// global-header flag only works if it is set before the encoder is opened, and the stream's
// parameters are copied from the opened encoder.
void OpenEncoder(TGenerator& g, const AVCodec* codec, AVFormatContext* output) {
  if (output->oformat->flags & AVFMT_GLOBALHEADER) g.Encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(ff::avcodec_open2(g.Encoder.get(), codec, nullptr), Format("open encoder %s", codec->name));
  g.Stream = ff::avformat_new_stream(output, nullptr);
  if (!g.Stream) throw std::runtime_error("Cannot add a stream");
  // This is only a request: writing the header may change the stream's time base, which is why
  // WritePackets rescales every packet.
  g.Stream->time_base = g.Encoder->time_base;
  Check(ff::avcodec_parameters_from_context(g.Stream->codecpar, g.Encoder.get()), "copy stream parameters");
  g.Frame.reset(ff::av_frame_alloc());
}

// Uses a time base of 1/frame rate, so pts counts frames; the start, the end and the gap are
// turned from seconds into frame numbers by rounding. At 25 fps, Seconds 2 gives End 50, and a gap
// from 0.5 to 1 s skips frames 13 to 24.
TGenerator VideoGenerator(const TClipSpec& spec, AVFormatContext* output) {
  const AVCodec* codec = FindEncoder(spec.VideoCodec);
  TGenerator g = GeneratorFor(codec);
  AVCodecContext* c = g.Encoder.get();
  c->width = spec.Width;
  c->height = spec.Height;
  c->time_base = av_inv_q(spec.FrameRate);
  c->framerate = spec.FrameRate;
  // The spec's pixel format if it names one, otherwise the first one the encoder lists, and 4:2:0
  // if it lists none.
  c->pix_fmt = spec.PixelFormat != AV_PIX_FMT_NONE ? spec.PixelFormat
               : codec->pix_fmts                  ? codec->pix_fmts[0]
                                                  : AV_PIX_FMT_YUV420P;
  c->gop_size = 12;
  if (spec.VideoBitRate > 0) c->bit_rate = spec.VideoBitRate;
  OpenEncoder(g, codec, output);
  g.Frame->format = c->pix_fmt;
  g.Frame->width = c->width;
  g.Frame->height = c->height;
  Check(ff::av_frame_get_buffer(g.Frame.get(), 0), "allocate a picture");
  const double rate = static_cast<double>(spec.FrameRate.num) / spec.FrameRate.den;
  g.Next = static_cast<std::int64_t>(spec.VideoStart * rate + 0.5);
  g.End = static_cast<std::int64_t>(spec.Seconds * rate + 0.5);
  g.SkipFrom = static_cast<std::int64_t>(spec.GapStart * rate + 0.5);
  g.SkipTo = static_cast<std::int64_t>(spec.GapEnd * rate + 0.5);
  return g;
}

// Uses a time base of 1/sample rate, so pts counts samples (44100 Hz over 2 s gives End 88200);
// SkipFrom and SkipTo stay 0, so audio never has a gap.
TGenerator AudioGenerator(const TClipSpec& spec, AVFormatContext* output) {
  const AVCodec* codec = FindEncoder(spec.AudioCodec);
  TGenerator g = GeneratorFor(codec);
  AVCodecContext* c = g.Encoder.get();
  c->sample_rate = spec.SampleRate;
  // The first sample format the encoder lists, or S16 if it lists none; StoreSample must support
  // whichever format is chosen.
  c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  ff::av_channel_layout_default(&c->ch_layout, spec.Channels);
  c->time_base = AVRational{1, spec.SampleRate};
  c->bit_rate = 128000;
  OpenEncoder(g, codec, output);
  g.Next = static_cast<std::int64_t>(spec.AudioStart * spec.SampleRate + 0.5);
  g.End = static_cast<std::int64_t>(spec.Seconds * spec.SampleRate + 0.5);
  return g;
}

// Draws the RGB test picture for frame number Next (so VideoStart also moves the pattern) and
// converts it into the encoder's pixel format.
void FillPicture(TGenerator& g) {
  AVCodecContext* c = g.Encoder.get();
  const int frame = static_cast<int>(g.Next);
  // The scaler reads its source in wide blocks: rows aligned, and room to
  // read past the last one.
  const int stride = FFALIGN(c->width * 3, 64);
  // The padding lets the scaler read past the last row without leaving the vector.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(stride) * c->height + AV_INPUT_BUFFER_PADDING_SIZE);
  for (int y = 0; y < c->height; ++y)
    for (int x = 0; x < c->width; ++x) {
      const TRgb p = TestPixel(x, y, frame, c->width, c->height);
      std::uint8_t* at = &rgb[static_cast<std::size_t>(y) * stride + x * 3];
      at[0] = p.R, at[1] = p.G, at[2] = p.B;
    }
  // sws_getCachedContext reuses the old scaler when the parameters match; release hands it over
  // and reset takes back whatever comes out, which may be a new context or null.
  g.Scaler.reset(ff::sws_getCachedContext(g.Scaler.release(), c->width, c->height, AV_PIX_FMT_RGB24, c->width,
                                          c->height, c->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!g.Scaler) throw std::runtime_error("No scaler to the encoder's pixel format");
  const std::uint8_t* planes[1] = {rgb.data()};
  const int strides[1] = {stride};
  // The encoder may still hold a reference to the previous picture's buffer; this call gives the
  // frame a buffer of its own before it is written.
  Check(ff::av_frame_make_writable(g.Frame.get()), "make a picture writable");
  ff::sws_scale(g.Scaler.get(), planes, strides, 0, c->height, g.Frame->data, g.Frame->linesize);
  g.Frame->pts = g.Next++;
}

// Converts a value in the range -1 to 1 to the frame's format and writes it. Planar formats have
// one plane per channel; packed formats interleave, so for stereo S16, sample 10 of channel 1 sits
// at byte (10*2+1)*2 = 42.
void StoreSample(AVFrame* frame, int channel, int index, double value) {
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const int channels = frame->ch_layout.nb_channels;
  const bool planar = ff::av_sample_fmt_is_planar(format);
  const int size = ff::av_get_bytes_per_sample(format);
  std::uint8_t* at = planar ? frame->extended_data[channel] + index * size
                            : frame->extended_data[0] + (index * channels + channel) * size;
  switch (format) {
    // Unsigned 8-bit is offset: 0.0 is stored as 128.
    case AV_SAMPLE_FMT_U8: case AV_SAMPLE_FMT_U8P: *at = static_cast<std::uint8_t>(128 + value * 127); break;
    case AV_SAMPLE_FMT_S16: case AV_SAMPLE_FMT_S16P: {
      const auto v = static_cast<std::int16_t>(value * 32767);
      std::memcpy(at, &v, sizeof v);
      break;
    }
    case AV_SAMPLE_FMT_S32: case AV_SAMPLE_FMT_S32P: {
      const auto v = static_cast<std::int32_t>(value * 2147483647.0);
      std::memcpy(at, &v, sizeof v);
      break;
    }
    case AV_SAMPLE_FMT_FLT: case AV_SAMPLE_FMT_FLTP: {
      const auto v = static_cast<float>(value);
      std::memcpy(at, &v, sizeof v);
      break;
    }
    case AV_SAMPLE_FMT_DBL: case AV_SAMPLE_FMT_DBLP: std::memcpy(at, &value, sizeof value); break;
    // Any other format, such as 64-bit integers, throws.
    default: throw std::runtime_error("Unsupported sample format");
  }
}

// The tone, or silence in the off half of a burst.
double ToneAt(std::int64_t index, int sampleRate, const TClipSpec& spec) {
  const bool off = spec.ToneBurst > 0 &&
                   static_cast<std::int64_t>(static_cast<double>(index) / sampleRate / spec.ToneBurst) % 2 == 1;
  return off ? 0.0 : TestSample(index, sampleRate, spec.ToneHz);
}

// The frame holds the encoder's frame size, or 1024 if it has none. A shorter final frame is kept
// only if the encoder accepts one; otherwise the frame is padded with silence. With 1152 samples
// and 500 left, it holds 500 tone samples and 652 zeros, and Next moves on by only 500.
void FillSamples(TGenerator& g, const TClipSpec& spec) {
  AVCodecContext* c = g.Encoder.get();
  const bool anySize = c->frame_size == 0 || (c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  const bool smallLast = anySize || (c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
  const int full = c->frame_size > 0 ? c->frame_size : 1024;
  const int wanted = static_cast<int>(std::min<std::int64_t>(full, g.End - g.Next));
  AVFrame* frame = g.Frame.get();
  // Dropping the previous buffers, which the encoder may still reference, before fresh ones are
  // allocated keeps those samples from being overwritten.
  ff::av_frame_unref(frame);
  frame->format = c->sample_fmt;
  frame->sample_rate = c->sample_rate;
  frame->nb_samples = smallLast ? wanted : full;
  ff::av_channel_layout_default(&frame->ch_layout, c->ch_layout.nb_channels);
  Check(ff::av_frame_get_buffer(frame, 0), "allocate samples");
  for (int i = 0; i < frame->nb_samples; ++i) {
    const double value = i < wanted ? ToneAt(g.Next + i, c->sample_rate, spec) : 0.0;
    for (int ch = 0; ch < c->ch_layout.nb_channels; ++ch) StoreSample(frame, ch, i, value);
  }
  frame->pts = g.Next;
  g.Next += wanted;
}

// Writes every packet that is ready. EAGAIN means the encoder needs more input, and EOF means it
// is fully drained after the end was sent; any other error throws.
void WritePackets(TGenerator& g, AVFormatContext* output, AVPacket* packet) {
  for (;;) {
    const int code = ff::avcodec_receive_packet(g.Encoder.get(), packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
    Check(code, "encode");
    // Containers such as MP4 need the duration of the last packet.
    if (packet->duration == 0 && g.Encoder->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
    // Converts from the encoder's time base to the stream's time base, which may have changed when
    // the header was written.
    ff::av_packet_rescale_ts(packet, g.Encoder->time_base, g.Stream->time_base);
    packet->stream_index = g.Stream->index;
    Check(ff::av_interleaved_write_frame(output, packet), "write a packet");
  }
}

// Sends the next frame of the stream (or the end of it) and writes what comes out.
void Step(TGenerator& g, const TClipSpec& spec, AVFormatContext* output, AVPacket* packet) {
  // The end is checked first, so a gap that runs to the end still drains the encoder. Inside the
  // gap, Next moves on by one frame without sending anything, which leaves a hole in the pts.
  const bool isVideo = g.Encoder->codec_type == AVMEDIA_TYPE_VIDEO;
  if (g.Next >= g.End) {
    Check(ff::avcodec_send_frame(g.Encoder.get(), nullptr), "drain the encoder");
    g.Done = true;
  } else if (g.Next >= g.SkipFrom && g.Next < g.SkipTo) {
    ++g.Next;
    return;
  } else {
    if (isVideo) FillPicture(g);
    else FillSamples(g, spec);
    Check(ff::avcodec_send_frame(g.Encoder.get(), g.Frame.get()), "encode a frame");
  }
  // After a drain, this writes everything still held, up to EOF.
  WritePackets(g, output, packet);
}

void SetTags(AVDictionary*& tags, const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) ff::av_dict_set(&tags, name.c_str(), value.c_str(), 0);
}

// The script header given to text encoders; it defines the "Default" style that every cue in
// FillCue names.
const char kAssHeader[] =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\n\n[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

// The cue as text, or as a bar of colour 1 on a 4-colour palette for picture encoders.
void FillCue(AVSubtitleRect& rect, int cue, bool picture) {
  if (!picture) {
    rect.type = SUBTITLE_ASS;
    rect.ass = ff::av_strdup(Format("%d,0,Default,,0,0,0,,Line %d", cue, cue + 1).c_str());
    return;
  }
  rect.type = SUBTITLE_BITMAP;
  rect.x = 16;
  rect.y = 16;
  rect.w = 64;
  rect.h = 16;
  rect.nb_colors = 4;
  rect.linesize[0] = rect.w;
  // The pixel and palette buffers come from av_mallocz so that avsubtitle_free can release them
  // along with the rectangle.
  rect.data[0] = static_cast<std::uint8_t*>(ff::av_mallocz(static_cast<std::size_t>(rect.w) * rect.h));
  std::fill(rect.data[0], rect.data[0] + rect.w * rect.h, 1);
  rect.data[1] = static_cast<std::uint8_t*>(ff::av_mallocz(4 * sizeof(std::uint32_t)));
  const std::uint32_t palette[4] = {0x00000000, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
  std::copy(palette, palette + 4, reinterpret_cast<std::uint32_t*>(rect.data[1]));
}

// A subtitle stream of one cue a second, written after the header (the muxer interleaves it).
struct TSubtitleWriter {
  TCodecContextPtr Encoder;
  AVStream* Stream = nullptr;
  bool Picture = false;

  // The descriptor's bitmap property decides between text and picture cues. The time base is
  // milliseconds, and only text encoders get the ASS header.
  TSubtitleWriter(AVFormatContext* output, const TClipSpec& spec) {
    const AVCodec* codec = FindEncoder(spec.SubtitleCodec);
    Picture = ff::avcodec_descriptor_get(codec->id)->props & AV_CODEC_PROP_BITMAP_SUB;
    Encoder.reset(ff::avcodec_alloc_context3(codec));
    Encoder->width = spec.Width;
    Encoder->height = spec.Height;
    Encoder->time_base = AVRational{1, 1000};
    if (!Picture) {
      Encoder->subtitle_header = reinterpret_cast<std::uint8_t*>(ff::av_strdup(kAssHeader));
      Encoder->subtitle_header_size = static_cast<int>(sizeof kAssHeader - 1);
    }
    Check(ff::avcodec_open2(Encoder.get(), codec, nullptr), "open encoder " + spec.SubtitleCodec);
    Stream = ff::avformat_new_stream(output, nullptr);
    if (!Stream) throw std::runtime_error("Cannot add a stream");
    Stream->time_base = Encoder->time_base;
    Check(ff::avcodec_parameters_from_context(Stream->codecpar, Encoder.get()), "copy stream parameters");
  }

  // Writes one cue per whole second: cue n starts at n seconds and lasts 900 ms, so 2.5 seconds
  // gives cues at 0 and 1 s. The subtitle's pts is in AV_TIME_BASE units, and the packet's pts is
  // in milliseconds.
  void Write(double seconds, AVFormatContext* output, AVPacket* packet) {
    // One 4096-byte buffer is reused for every cue; each encoded cue must fit in it.
    std::vector<std::uint8_t> buffer(4096);
    for (int cue = 0; cue < static_cast<int>(seconds); ++cue) {
      AVSubtitle subtitle{};
      subtitle.num_rects = 1;
      subtitle.rects = static_cast<AVSubtitleRect**>(ff::av_mallocz(sizeof(AVSubtitleRect*)));
      subtitle.rects[0] = static_cast<AVSubtitleRect*>(ff::av_mallocz(sizeof(AVSubtitleRect)));
      FillCue(*subtitle.rects[0], cue, Picture);
      subtitle.end_display_time = 900;
      subtitle.pts = static_cast<std::int64_t>(cue) * AV_TIME_BASE;
      const int size = ff::avcodec_encode_subtitle(Encoder.get(), buffer.data(), static_cast<int>(buffer.size()), &subtitle);
      // The subtitle is freed before the size is checked, so a failed encode does not leak the
      // rectangles.
      ff::avsubtitle_free(&subtitle);
      Check(size, "encode a subtitle");
      Check(ff::av_new_packet(packet, size), "allocate a packet");
      std::copy(buffer.begin(), buffer.begin() + size, packet->data);
      packet->pts = packet->dts = cue * 1000;
      packet->duration = 900;
      packet->stream_index = Stream->index;
      ff::av_packet_rescale_ts(packet, Encoder->time_base, Stream->time_base);
      Check(ff::av_interleaved_write_frame(output, packet), "write a subtitle");
    }
  }
};

}  // namespace

// Returns the code unchanged when it is not negative, so callers can use the value.
int Check(int code, const std::string& what) {
  if (code >= 0) return code;
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff::av_strerror(code, text, sizeof text);
  throw std::runtime_error(what + ": " + text);
}

// The order matters: streams with opened encoders are added first, then the file is opened unless
// the format needs none, then the header is written, then all subtitles, then the generators are
// stepped until each is done, and finally the trailer; on a throw, the deleter closes the file.
void MakeClip(const std::string& fileName, const TClipSpec& spec) {
  AVFormatContext* raw = nullptr;
  // An empty Format lets the library guess the container from the file name.
  Check(ff::avformat_alloc_output_context2(&raw, nullptr, spec.Format.empty() ? nullptr : spec.Format.c_str(),
                                           fileName.c_str()),
        "choose the container of " + fileName);
  TOutputPtr output(raw);
  SetTags(output->metadata, spec.Tags);

  std::vector<TGenerator> generators;
  if (spec.Video) generators.push_back(VideoGenerator(spec, output.get()));
  if (spec.Audio) generators.push_back(AudioGenerator(spec, output.get()));
  std::optional<TSubtitleWriter> subtitles;
  if (spec.Subtitles) subtitles.emplace(output.get(), spec);
  // Stream tags are set before the header is written, so the muxer can store them.
  for (TGenerator& g : generators)
    SetTags(g.Stream->metadata, g.Encoder->codec_type == AVMEDIA_TYPE_VIDEO ? spec.VideoTags : spec.AudioTags);
  if (!(output->oformat->flags & AVFMT_NOFILE))
    Check(OpenUrl(fileName, uaWrite, output->pb), "create " + fileName);
  Check(ff::avformat_write_header(output.get(), nullptr), "write the header");

  TPacketPtr packet(ff::av_packet_alloc());
  if (subtitles) subtitles->Write(spec.Seconds, output.get(), packet.get());
  // Each round steps the stream whose next pts is earliest, comparing across time bases, so
  // packets arrive roughly in time order. At 25 fps and 44100 Hz, video frame 1 at 0.04 s comes
  // after audio sample 1024 at about 0.023 s.
  for (;;) {
    TGenerator* next = nullptr;
    for (TGenerator& g : generators)
      if (!g.Done && (!next || ff::av_compare_ts(g.Next, g.Encoder->time_base, next->Next,
                                                 next->Encoder->time_base) < 0))
        next = &g;
    if (!next) break;
    Step(*next, spec, output.get(), packet.get());
  }
  Check(ff::av_write_trailer(output.get()), "write the trailer");
}

}  // namespace quib::clip
