// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/PacketRemux.h"

#include <map>
#include <stdexcept>

#include "engine/runtime/LibraryHandles.h"
#include "tests/support/LibraryCheck.h"

namespace quib::test {
namespace {

// Closes the output file when one was opened, then frees the context. pb stays null if the file
// was never opened.
struct TOutputFree {
  void operator()(AVFormatContext* p) const {
    if (p->pb) ff::avio_closep(&p->pb);
    ff::avformat_free_context(p);
  }
};

}  // namespace

// Makes one output stream per input stream, in the same order, so a packet's stream_index is valid
// in both files.
void RemuxPackets(const std::string& from, const std::string& to,
                  const std::function<void(AVPacket& packet, const AVStream& stream, int index)>& change) {
  AVFormatContext* rawInput = nullptr;
  Check(ff::avformat_open_input(&rawInput, from.c_str(), nullptr, nullptr), "open " + from);
  TInputPtr input(rawInput);
  Check(ff::avformat_find_stream_info(input.get(), nullptr), "read stream information of " + from);
  AVFormatContext* rawOutput = nullptr;
  Check(ff::avformat_alloc_output_context2(&rawOutput, nullptr, nullptr, to.c_str()), "choose the container of " + to);
  std::unique_ptr<AVFormatContext, TOutputFree> output(rawOutput);
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    AVStream* stream = ff::avformat_new_stream(output.get(), nullptr);
    if (!stream) throw std::runtime_error("Cannot add a stream");
    Check(ff::avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar), "copy stream parameters");
    // The tag is cleared so the output muxer picks its own tag for the codec.
    stream->codecpar->codec_tag = 0;
    stream->time_base = input->streams[i]->time_base;
  }
  Check(ff::avio_open2(&output->pb, to.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr), "create " + to);
  Check(ff::avformat_write_header(output.get(), nullptr), "write the header of " + to);
  TPacketPtr packet(ff::av_packet_alloc());
  std::map<int, int> counts;
  while (ff::av_read_frame(input.get(), packet.get()) >= 0) {
    const AVStream& stream = *input->streams[packet->stream_index];
    // The index starts at 0 for each stream and is passed before the count goes up.
    change(*packet, stream, counts[packet->stream_index]++);
    // change works in the input time base. The muxer may set its own time base at write_header, so
    // the output stream's value is read here.
    ff::av_packet_rescale_ts(packet.get(), stream.time_base, output->streams[packet->stream_index]->time_base);
    // Interleaving orders packets by time across the streams before they are written.
    Check(ff::av_interleaved_write_frame(output.get(), packet.get()), "write a packet to " + to);
  }
  Check(ff::av_write_trailer(output.get()), "write the trailer of " + to);
}

}  // namespace quib::test
