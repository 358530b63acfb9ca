// SPDX-License-Identifier: GPL-2.0-or-later
// Progress reports of a run and the per-frame video statistics file.

#include <array>
#include <atomic>
#include <cmath>

#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/TranscodeRun.h"

namespace quib {
namespace {

// Quantiser counts of every report, for the life of the process.
std::array<std::atomic<int>, 52> QpHistogram{};

// This is PSNR in dB of a normalized squared error. For example, 0.001 gives 30 dB; an error of 0
// gives infinity.
double Psnr(double error) { return -10.0 * std::log10(error); }

std::string PsnrText(const AVCodecContext* encoder, const TStreamEncoding& out, bool last, int frames) {
  std::string text = "PSNR=";
  double errors = 0, scales = 0;
  for (int plane = 0; plane < 3; ++plane) {
    // The last report uses the encoder's error sums over the whole run; the others use the last
    // packet's per-plane errors taken from its side data.
    const double error = static_cast<double>(last ? encoder->error[plane] : out.Error[plane]);
    // The scale is the largest possible squared error of a plane, width*height*255²; for example,
    // 640x480 gives 307200*65025.
    double scale = static_cast<double>(encoder->width) * encoder->height * 255.0 * 255.0;
    // Whole-run sums cover every frame, so the scale is multiplied by the frame count.
    if (last) scale *= frames;
    // The U and V planes are counted with a quarter of the luma samples.
    if (plane) scale /= 4;
    errors += error;
    scales += scale;
    text += Format("%c:%2.2f ", "YUV"[plane], Psnr(error / scale));
  }
  // The overall figure is the total error over the total scale, not a mean of the three plane
  // values.
  return text + Format("*:%2.2f ", Psnr(errors / scales));
}

// What the output file has grown to.
std::int64_t SizeSoFar(AVIOContext* stream) {
  if (!stream) return 0;
  const std::int64_t size = ff::avio_size(stream);
  // When avio_size fails with a negative value, the current write position is used instead.
  return size >= 0 ? size : ff::avio_seek(stream, 0, SEEK_CUR);
}

void AddQpHistogram(std::string& text, float quality) {
  // A rounded qp outside 0..51 is not counted, but the histogram is still printed.
  const long qp = std::lround(quality);
  if (qp >= 0 && qp < 52) ++QpHistogram[qp];
  // Only the first 32 bins are printed, each as round(log2(count+1)) in hex. For example, 100
  // counts give log2(101)≈6.66, printed as 7. Counts of 46340 or more print two digits.
  for (int j = 0; j < 32; ++j) text += Format("%X", static_cast<int>(std::lround(std::log2(QpHistogram[j] + 1.0))));
}

}  // namespace

void TTranscodeRun::PrintReport(bool last, int fileIndex) {
  TReportLine line;
  // No report is made until the first active video output has a frame.
  if (!DescribeStreams(last, line)) return;
  // The size comes from the first output file, whatever fileIndex is.
  const std::int64_t totalSize = SizeSoFar(Job.OutputFiles[0]->Context->pb);
  // Reports before the last are dropped when there is no handler and Verbose is not positive; the
  // last one is always delivered.
  if (static_cast<bool>(Job.OnProgress) || Settings.Verbose > 0 || last) DeliverReport(line, totalSize, fileIndex);
  // Totals are logged once, with the last report, unless Verbose is negative.
  if (last && Settings.Verbose >= 0) LogTotals(totalSize);
}

// The stream part of the report line: the first active video output's
// frames, rate and quality, the other video outputs' quality, and the
// output time (the shortest written stream's end). False while that video
// output has no frame yet.
bool TTranscodeRun::DescribeStreams(bool last, TReportLine& line) {
  bool video = false;
  for (const TOutputStreamState& ost : OutputStreams) {
    const TStreamEncoding& out = *ost.Out;
    const bool isVideo = out.Encoder->codec_type == AVMEDIA_TYPE_VIDEO;
    // Quality is stored in lambda units and divided down to a qp; stream copies show -1.
    const float q = out.Setup->StreamCopy ? -1.0f : static_cast<float>(out.Quality) / FF_QP2LAMBDA;
    // Only video outputs after the first active one add a q= field; video outputs before it add
    // nothing.
    if (video && isVideo) line.Text += Format("q=%2.1f ", q);
    if (!video && isVideo && ost.Active) {
      // Returning here abandons the whole report, including the output time.
      if (out.FrameNumber < 1) return false;
      DescribeVideo(out, q, last, line);
      video = true;
    }
    const double end = static_cast<double>(out.EndTime) / AV_TIME_BASE;
    // Every output, audio included, counts here; the smallest positive end wins, so ends of 12.4 s
    // and 12.0 s give 12.0.
    if (end > 0 && (line.OutputTime == 0 || end < line.OutputTime)) line.OutputTime = end;
  }
  // The 0.01 s floor keeps the bit-rate division finite at the start.
  line.OutputTime = std::max(line.OutputTime, 0.01);
  return true;
}

void TTranscodeRun::DescribeVideo(const TStreamEncoding& out, float quality, bool last, TReportLine& line) {
  const float elapsed = static_cast<float>(ff::av_gettime() - TimerStart) / 1000000.0f;
  line.FrameNumber = out.FrameNumber;
  // fps is shown only after one second and is rounded; for example, 250 frames in 9.8 s gives
  // 25.51+0.5, which is 26.
  line.Fps = elapsed > 1 ? static_cast<int>(line.FrameNumber / elapsed + 0.5f) : 0;
  line.Quality = quality;
  line.Text += Format("frame=%5d fps=%3d q=%3.1f ", line.FrameNumber, line.Fps, quality);
  if (last) line.Text += "L";
  if (Settings.QpHistogram) AddQpHistogram(line.Text, quality);
  if (out.Encoder->flags & AV_CODEC_FLAG_PSNR) line.Text += PsnrText(out.Encoder, out, last, line.FrameNumber);
}

// Hands the report to the progress handler, or logs it; a duplicated or
// dropped frame since the last line is logged even with a handler.
void TTranscodeRun::DeliverReport(TReportLine& line, std::int64_t totalSize, int fileIndex) {
  const bool handled = static_cast<bool>(Job.OnProgress);
  // This is kbit/s. For example, 1000000 bytes over 8 s give 1000.
  const double bitRate = totalSize * 8 / line.OutputTime / 1000;
  line.Text += Format("size=%8.0fkB time=%0.2f bitrate=%6.1fkbits/s", totalSize / 1024.0, line.OutputTime, bitRate);
  TRunCounters& counters = Job.Counters;
  if (counters.FramesDup || counters.FramesDrop) {
    line.Text += Format(" dup=%d drop=%d", counters.FramesDup, counters.FramesDrop);
    // The handler gets no dup or drop figures, so the text line is logged once each time
    // DupDropPending is set.
    if (counters.DupDropPending && Settings.Verbose >= 0 && handled) {
      counters.DupDropPending = false;
      GetLogger().Log(&Job, llVerbose, line.Text);
    }
  }
  // The handler gets numbers, not text; the output time is turned back into AV_TIME_BASE units.
  if (handled)
    Job.OnProgress(TReportValues{fileIndex, line.FrameNumber, line.Fps, line.Quality, static_cast<float>(bitRate),
                                 totalSize, static_cast<std::int64_t>(line.OutputTime * AV_TIME_BASE),
                                 Job.TotalDuration});
  else if (Settings.Verbose >= 0)
    GetLogger().Log(&Job, llVerbose, line.Text);
}

void TTranscodeRun::LogTotals(std::int64_t totalSize) {
  const TRunCounters& counters = Job.Counters;
  const double raw = static_cast<double>(counters.VideoBytes + counters.AudioBytes + counters.GlobalHeaderBytes);
  // The overhead is the file's bytes beyond the encoded payload, relative to that payload. For
  // example, 1050000 against 1000000 gives 5%. With no payload it is "unknown".
  const std::string overhead = raw > 0 ? Format("%f%%", 100.0 * (totalSize - raw) / raw) : "unknown";
  GetLogger().LogFmt(&Job, llVerbose, "video:%1.0fkB audio:%1.0fkB global headers:%1.0fkB muxing overhead %s",
                     counters.VideoBytes / 1024.0, counters.AudioBytes / 1024.0, counters.GlobalHeaderBytes / 1024.0,
                     overhead.c_str());
}

void TTranscodeRun::DoVideoStats(TStreamEncoding& out, int frameSize) {
  // The file is opened on the first call, emptying any earlier content, and stays open in Job.
  if (!Job.VStatsFile) {
    Job.VStatsFile = std::fopen(Settings.VStatsFileName.c_str(), "w");
    if (!Job.VStatsFile) throw FFmpegException("fopen fail: " + Settings.VStatsFileName);
  }
  const AVCodecContext* encoder = out.Encoder;
  // The file is opened even for non-video streams, but only video writes a line.
  if (encoder->codec_type != AVMEDIA_TYPE_VIDEO) return;
  std::FILE* file = Job.VStatsFile;
  std::fprintf(file, "frame= %5d q= %2.1f ", out.FrameNumber, static_cast<double>(out.Quality) / FF_QP2LAMBDA);
  if (encoder->flags & AV_CODEC_FLAG_PSNR)
    std::fprintf(file, "PSNR= %6.2f ",
                 Psnr(static_cast<double>(out.Error[0]) / (encoder->width * encoder->height * 255.0 * 255.0)));
  std::fprintf(file, "f_size= %6d ", frameSize);
  const double tick = av_q2d(encoder->time_base);
  // SyncOpts counts ticks of the time base; the product is in seconds and is floored at 0.01.
  const double time = std::max(out.SyncOpts * tick, 0.01);
  // The rate takes one frame to last one tick. For example, 5000 bytes at a 1/25 tick give 1000
  // kbit/s.
  const double bitRate = frameSize * 8 / tick / 1000;
  const double average = Job.Counters.VideoBytes * 8 / time / 1000;
  std::fprintf(file, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ",
               Job.Counters.VideoBytes / 1024.0, time, bitRate, average);
  // PictType comes from the packet's quality side data, stored by TakeQualityStats.
  std::fprintf(file, "type= %c\n", ff::av_get_picture_type_char(static_cast<AVPictureType>(out.PictType)));
}

}  // namespace quib
