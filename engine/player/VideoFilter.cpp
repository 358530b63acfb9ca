// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/VideoFilter.h"

#include <string>

namespace quib {

bool TVideoFilter::Build(const AVFrame& frame, AVRational timeBase, AVRational sampleAspect) {
  // The graph is rebuilt from scratch. Source and Sink are cleared first, so Build never keeps
  // filters from the old graph.
  Graph.reset(ff::avfilter_graph_alloc());
  Source = Sink = nullptr;
  if (!Graph) return false;
  ff::av_opt_set(Graph.get(), "scale_sws_opts", "flags=bicubic", 0);
  const std::string arguments = "video_size=" + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                                ":pix_fmt=" + std::to_string(frame.format) + ":time_base=" +
                                std::to_string(timeBase.num) + "/" + std::to_string(timeBase.den) +
                                ":pixel_aspect=" + std::to_string(sampleAspect.num > 0 ? sampleAspect.num : 0) + "/" +
                                std::to_string(sampleAspect.den > 0 ? sampleAspect.den : 1);
  if (ff::avfilter_graph_create_filter(&Source, ff::avfilter_get_by_name("buffer"), "src", arguments.c_str(),
                                       nullptr, Graph.get()) < 0 ||
      ff::avfilter_graph_create_filter(&Sink, ff::avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                       Graph.get()) < 0)
    return false;
  // The sink accepts only YUV420P, so the graph just converts each frame to that format, with
  // bicubic scaling.
  const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P};
  if (ff::av_opt_set_bin(Sink, "pix_fmts", reinterpret_cast<const std::uint8_t*>(formats), sizeof(formats),
                         AV_OPT_SEARCH_CHILDREN) < 0 ||
      ff::avfilter_link(Source, 0, Sink, 0) < 0 || ff::avfilter_graph_config(Graph.get(), nullptr) < 0)
    return false;
  // Size and format are recorded only on success, so Push rebuilds the graph for the next frame
  // after any failure.
  Width = frame.width;
  Height = frame.height;
  Format = frame.format;
  return true;
}

bool TVideoFilter::Push(AVFrame* frame, AVRational timeBase, AVRational sampleAspect) {
  // A change of size or format rebuilds the graph; a failed build drops it.
  if (!Graph || frame->width != Width || frame->height != Height || frame->format != Format) {
    if (!Build(*frame, timeBase, sampleAspect)) {
      Graph.reset();
      return false;
    }
  }
  return ff::av_buffersrc_add_frame_flags(Source, frame, 0) >= 0;
}

int TVideoFilter::Pull(AVFrame* frame) {
  // Returns 1 for a frame, 0 when none is ready, the stream has ended or no sink exists, and a
  // negative error otherwise.
  if (!Sink) return 0;
  const int code = ff::av_buffersink_get_frame(Sink, frame);
  if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return 0;
  return code < 0 ? code : 1;
}

}  // namespace quib
