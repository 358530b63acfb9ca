// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/JpegFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

extern "C" {
#include <jpeglib.h>
}

#include "engine/runtime/EngineError.h"

namespace quib {
namespace {

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

// Replaces libjpeg's default error exit with a jump back to the setjmp in Compress.
void JumpOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1); }

// Everything libjpeg needs lives here, so the jump back leaves nothing to destroy.
bool Compress(std::FILE* file, const QImage& rgb, int quality) {
  jpeg_compress_struct info{};
  TJpegError error{};
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JumpOnError;
  // A later libjpeg error lands here via longjmp, and the struct is destroyed before reporting
  // failure.
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality is clamped so any int is accepted; the TRUE asks libjpeg for baseline-compatible
  // quantization tables.
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // JSAMPROW is a non-const row pointer, hence the cast of the image's const scan line; each row
    // holds three bytes per pixel, which matches input_components.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

void WriteJpegFile(const std::string& fileName, const QImage& picture, int quality) {
  // Format_RGB888 gives the three-byte RGB layout that Compress declares.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "wb"), std::fclose);
  // The flush is checked because libjpeg writes through stdio buffering, so a failure of the last
  // buffered bytes would otherwise go unnoticed; fclose runs on every path, the throw included.
  if (!file || !Compress(file.get(), rgb, quality) || std::fflush(file.get()) != 0)
    throw EEngineError("Cannot write the picture " + fileName);
}

}  // namespace quib
