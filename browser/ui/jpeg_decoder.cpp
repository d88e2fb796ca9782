// JPEG decoding through libjpeg, with its progress monitor. libjpeg reports a fatal error by
// calling error_exit, which must not return; ours jumps back to the setjmp in RunDecoder. Nothing
// between that setjmp and the libjpeg calls owns a destructor, and every value that outlives a
// jump lives in TJpegJob, outside the jumping frame.
#include "browser/ui/picture_decoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

struct TJpegErrorManager {
  jpeg_error_mgr Pub;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

struct TJpegProgress {
  jpeg_progress_mgr Pub;  // first member, as above
  const TProgressHandler* Handler;
  int LastPercent;
};

struct TJpegJob {
  const QByteArray* Data = nullptr;
  QImage Image;
  bool Cmyk = false;
  bool InvertedCmyk = false;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TJpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->Message);
  std::longjmp(err->Jump, 1);
}

// Warnings (a truncated file, a bad marker) leave what could be decoded; they are not printed.
void EmitMessage(j_common_ptr cinfo, int msgLevel) {
  if (msgLevel < 0) ++cinfo->err->num_warnings;
}

// percent = (completed_passes + pass_counter / pass_limit) / total_passes, reported when it
// changes and held below 100 until the decoder has finished.
void ProgressMonitor(j_common_ptr cinfo) {
  auto* progress = reinterpret_cast<TJpegProgress*>(cinfo->progress);
  const jpeg_progress_mgr& p = progress->Pub;
  if (p.total_passes <= 0) return;
  double part = p.pass_limit > 0 ? static_cast<double>(p.pass_counter) / p.pass_limit : 0.0;
  int percent = static_cast<int>(100.0 * (p.completed_passes + part) / p.total_passes);
  if (percent > 99) percent = 99;
  if (percent < 0) percent = 0;
  if (percent <= progress->LastPercent) return;  // total_passes may grow while scans arrive
  progress->LastPercent = percent;
  if (*progress->Handler) (*progress->Handler)(percent);
}

// Adobe's CMYK JPEGs store the inks inverted; RGB = (255 - ink) * (255 - black) / 255 otherwise.
void CmykRowToRgb(const JSAMPLE* cmyk, uchar* rgb, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    rgb[0] = static_cast<uchar>(c * k / 255);
    rgb[1] = static_cast<uchar>(m * k / 255);
    rgb[2] = static_cast<uchar>(y * k / 255);
  }
}

// Reads untrusted data. Returns true when the image was decoded; on false, err.Message says why.
bool RunDecoder(jpeg_decompress_struct& cinfo, TJpegErrorManager& err, TJpegProgress& progress,
                TJpegJob& job, JSAMPLE* cmykRow[1]) {
  if (setjmp(err.Jump)) return false;

  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(job.Data->constData()),
               static_cast<unsigned long>(job.Data->size()));
  jpeg_read_header(&cinfo, TRUE);

  job.Cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  job.InvertedCmyk = job.Cmyk && cinfo.saw_Adobe_marker;
  bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  cinfo.out_color_space = job.Cmyk ? JCS_CMYK : (gray ? JCS_GRAYSCALE : JCS_RGB);

  cinfo.progress = &progress.Pub;  // before jpeg_start_decompress, so its passes are counted
  jpeg_start_decompress(&cinfo);

  job.Image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                     gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  if (job.Image.isNull()) {
    std::snprintf(err.Message, sizeof err.Message, "not enough memory for %ux%u pixels",
                  cinfo.output_width, cinfo.output_height);
    return false;
  }
  if (job.Cmyk) {
    cmykRow[0] = static_cast<JSAMPLE*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4u));
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    uchar* line = job.Image.scanLine(static_cast<int>(cinfo.output_scanline));
    if (job.Cmyk) {
      jpeg_read_scanlines(&cinfo, cmykRow, 1);
      CmykRowToRgb(cmykRow[0], line, static_cast<int>(cinfo.output_width), job.InvertedCmyk);
    } else {
      JSAMPROW rows[1] = {line};
      jpeg_read_scanlines(&cinfo, rows, 1);
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

TResult<QImage> DecodeJpeg(const QByteArray& data, const TProgressHandler& progress) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  TJpegErrorManager err;
  std::memset(&err, 0, sizeof err);
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.emit_message = EmitMessage;
  TJpegProgress monitor;
  std::memset(&monitor, 0, sizeof monitor);
  monitor.Pub.progress_monitor = ProgressMonitor;
  monitor.Handler = &progress;
  monitor.LastPercent = -1;

  TJpegJob job;
  job.Data = &data;
  JSAMPLE* cmykRow[1] = {nullptr};
  bool ok = RunDecoder(cinfo, err, monitor, job, cmykRow);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return TError{kPictureDamaged, err.Message};
  return std::move(job.Image);
}
