// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/FrameFilter.h"

#include "engine/runtime/AvFilterApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/LibraryHandles.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Makes a graph endpoint for pad 0 of filter, with its own copy of name; null when allocation
// fails.
TFilterInOutPtr Endpoint(const char* name, AVFilterContext* filter) {
  TFilterInOutPtr endpoint(ff::avfilter_inout_alloc());
  if (!endpoint) return nullptr;
  endpoint->name = ff::av_strdup(name);
  endpoint->filter_ctx = filter;
  endpoint->pad_idx = 0;
  return endpoint;
}

}  // namespace

int TFrameFilter::Configure(const TFrameFilterInput& input, const std::string& description, AVPixelFormat output,
                            const std::string& scalerFlags, std::string& error) {
  // Keeps the message for the caller and passes the library code through.
  const auto fail = [&](const std::string& what, int code) {
    error = what;
    return code;
  };
  // Any previous graph is dropped, and Source and Sink are reassigned below, so Configure can run
  // again.
  Graph.reset(ff::avfilter_graph_alloc());
  if (!Graph) return AVERROR(ENOMEM);
  // An unset aspect (numerator 0) is written as 0/1, so the text never carries the zero
  // denominator it may have had.
  const AVRational aspect = input.SampleAspect.num ? input.SampleAspect : AVRational{0, 1};
  // E.g. "video_size=720x576:pix_fmt=0:time_base=1/25:pixel_aspect=16/15".
  const std::string args = Format("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", input.Width,
                                  input.Height, input.PixelFormat, input.TimeBase.num, input.TimeBase.den,
                                  aspect.num, aspect.den);
  int code = ff::avfilter_graph_create_filter(&Source, ff::avfilter_get_by_name("buffer"), "src", args.c_str(),
                                              nullptr, Graph.get());
  if (code < 0) return fail("Cannot create the filter source", code);
  // The sink is allocated uninitialised because pix_fmts must be set before avfilter_init_str.
  Sink = ff::avfilter_graph_alloc_filter(Graph.get(), ff::avfilter_get_by_name("buffersink"), "out");
  if (!Sink) return fail("Cannot create the filter sink", AVERROR(ENOMEM));
  code = ff::av_opt_set_bin(Sink, "pix_fmts", reinterpret_cast<const std::uint8_t*>(&output), sizeof output,
                            AV_OPT_SEARCH_CHILDREN);
  if (code >= 0) code = ff::avfilter_init_str(Sink, nullptr);
  if (code < 0) return fail("Cannot set the output pixel format of the filters", code);
  // The graph passes these flags to the scale filters it inserts on its own.
  Graph->scale_sws_opts = ff::av_strdup(scalerFlags.c_str());

  if (description.empty()) {
    code = ff::avfilter_link(Source, 0, Sink, 0);
  } else {
    // "in" names Source's free output and "out" names Sink's free input, so the description's [in]
    // and [out] labels attach to them.
    TFilterInOutPtr outputs = Endpoint("in", Source), inputs = Endpoint("out", Sink);
    if (!outputs || !inputs) return AVERROR(ENOMEM);
    // The parser takes and updates the raw lists; wrapping what it hands back frees the leftovers
    // on both success and failure.
    AVFilterInOut* in = inputs.release();
    AVFilterInOut* out = outputs.release();
    code = ff::avfilter_graph_parse_ptr(Graph.get(), description.c_str(), &in, &out, nullptr);
    TFilterInOutPtr leftIn(in), leftOut(out);
    if (code < 0) return fail(Format("Cannot parse the filters \"%s\"", description.c_str()), code);
  }
  // The graph is configured only when linking or parsing succeeded.
  if (code >= 0) code = ff::avfilter_graph_config(Graph.get(), nullptr);
  return code < 0 ? fail("Cannot configure the filters", code) : code;
}

int TFrameFilter::Push(AVFrame* frame) {
  // AV_BUFFERSRC_FLAG_KEEP_REF gives the graph a reference of its own, so the caller's frame stays
  // valid.
  return ff::av_buffersrc_add_frame_flags(Source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

// Any negative code, such as EAGAIN or end of stream, reads as false.
bool TFrameFilter::Pull(AVFrame* frame) { return ff::av_buffersink_get_frame(Sink, frame) >= 0; }

// The link into the sink carries the filtered size and format once Configure has succeeded.
const AVFilterLink* TFrameFilter::OutputLink() const { return Sink->inputs[0]; }

}  // namespace quib
