// JPEG through libjpeg(-turbo), from memory and into memory.
//
// libjpeg reports fatal errors through error_exit, which by default calls exit(); ours
// longjmps back to the routine that started the work, which turns the message into an
// exception once no libjpeg frame is left on the stack. Warnings (a file that ends early
// "decodes" with only a warning) are counted, and any warning fails the decode.
//
// The setjmp lives in small functions whose state is all reached through a job object owned
// by the caller, so no automatic variable is changed between setjmp and longjmp, and no C++
// object lives in a frame that a longjmp skips.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h uses size_t and FILE without including their headers.
#include <jpeglib.h>

#include "platform/bitmap_ex.h"

namespace {

// A progressive file may hold any number of scans, each a full pass over the coefficients;
// cap them so a tiny file cannot keep the decoder busy for minutes.
constexpr int kMaxProgressiveScans = 1000;

struct TJpegErrors {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to us
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  char firstWarning[JMSG_LENGTH_MAX];
  bool customMessage;
};

void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TJpegErrors*>(cinfo->err);
  if (!err->customMessage) err->pub.format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OnJpegMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<TJpegErrors*>(cinfo->err);
  if (level >= 0) return;  // trace output: ignore
  if (err->pub.num_warnings == 0) err->pub.format_message(cinfo, err->firstWarning);
  err->pub.num_warnings++;
}

void InitErrors(TJpegErrors& err) {
  std::memset(&err, 0, sizeof err);
  jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.pub.emit_message = OnJpegMessage;
}

struct TDecodeJob {
  jpeg_decompress_struct cinfo;
  TJpegErrors err;
  jpeg_progress_mgr progress;
  const uint8_t* data = nullptr;
  size_t size = 0;
  TBitmapEx out;
  std::vector<uint8_t> row;
  bool created = false;
  TDecodeJob() {
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&progress, 0, sizeof progress);
    InitErrors(err);
  }
  ~TDecodeJob() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

void OnDecodeProgress(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxProgressiveScans) {
    auto* err = reinterpret_cast<TJpegErrors*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxProgressiveScans);
    err->customMessage = true;
    std::longjmp(err->jump, 1);
  }
}

enum class TDecodeResult { Ok, LibraryError, TooLarge };

// Runs libjpeg. Returns LibraryError after a longjmp; everything it changes is in `job`.
TDecodeResult RunDecode(TDecodeJob& job) {
  if (setjmp(job.err.jump)) return TDecodeResult::LibraryError;
  job.cinfo.err = &job.err.pub;
  jpeg_create_decompress(&job.cinfo);
  job.created = true;
  job.progress.progress_monitor = OnDecodeProgress;
  job.cinfo.progress = &job.progress;
  jpeg_mem_src(&job.cinfo, job.data, static_cast<unsigned long>(job.size));
  jpeg_read_header(&job.cinfo, TRUE);
  // A few bytes of header can announce gigapixels: check before libjpeg allocates anything big.
  const uint64_t w = job.cinfo.image_width;
  const uint64_t h = job.cinfo.image_height;
  if (w == 0 || h == 0 || w > uint64_t(kMaxPictureSide) || h > uint64_t(kMaxPictureSide) ||
      w * h > uint64_t(kMaxPicturePixels))
    return TDecodeResult::TooLarge;
  job.cinfo.out_color_space = JCS_RGB;  // greyscale is expanded; CMYK/YCCK fail here
  jpeg_start_decompress(&job.cinfo);
  if (job.cinfo.output_components != 3 || job.cinfo.output_width != w || job.cinfo.output_height != h) {
    std::snprintf(job.err.message, sizeof job.err.message, "unexpected output format");
    return TDecodeResult::LibraryError;
  }
  job.out.Width = static_cast<int32_t>(w);
  job.out.Height = static_cast<int32_t>(h);
  job.out.Pixels.resize(size_t(w) * size_t(h) * 4);
  job.row.resize(size_t(w) * 3);
  while (job.cinfo.output_scanline < job.cinfo.output_height) {
    JSAMPROW rows[1] = {job.row.data()};
    const JDIMENSION y = job.cinfo.output_scanline;
    if (jpeg_read_scanlines(&job.cinfo, rows, 1) != 1) break;
    uint8_t* dst = job.out.Pixels.data() + size_t(y) * size_t(w) * 4;
    for (size_t x = 0; x < size_t(w); ++x) {
      dst[x * 4] = job.row[x * 3];
      dst[x * 4 + 1] = job.row[x * 3 + 1];
      dst[x * 4 + 2] = job.row[x * 3 + 2];
      dst[x * 4 + 3] = 255;
    }
  }
  if (job.cinfo.output_scanline < job.cinfo.output_height) {
    std::snprintf(job.err.message, sizeof job.err.message, "the decoder stopped early");
    return TDecodeResult::LibraryError;
  }
  jpeg_finish_decompress(&job.cinfo);
  return TDecodeResult::Ok;
}

struct TEncodeJob {
  jpeg_compress_struct cinfo;
  TJpegErrors err;
  const TBitmapEx* picture = nullptr;
  int quality = 90;
  unsigned char* buffer = nullptr;
  unsigned long bufferSize = 0;
  std::vector<uint8_t> row;
  bool created = false;
  TEncodeJob() {
    std::memset(&cinfo, 0, sizeof cinfo);
    InitErrors(err);
  }
  ~TEncodeJob() {
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(buffer);  // jpeg_mem_dest's buffer is malloc'd and left to us
  }
};

bool RunEncode(TEncodeJob& job) {
  if (setjmp(job.err.jump)) return false;
  job.cinfo.err = &job.err.pub;
  jpeg_create_compress(&job.cinfo);
  job.created = true;
  jpeg_mem_dest(&job.cinfo, &job.buffer, &job.bufferSize);
  const TBitmapEx& pic = *job.picture;
  job.cinfo.image_width = static_cast<JDIMENSION>(pic.Width);
  job.cinfo.image_height = static_cast<JDIMENSION>(pic.Height);
  job.cinfo.input_components = 3;
  job.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&job.cinfo);
  job.cinfo.dct_method = JDCT_ISLOW;  // exact integer DCT: the same bytes on every machine
  jpeg_set_quality(&job.cinfo, job.quality, TRUE);
  jpeg_start_compress(&job.cinfo, TRUE);
  job.row.resize(size_t(pic.Width) * 3);
  while (job.cinfo.next_scanline < job.cinfo.image_height) {
    const uint8_t* src = pic.Pixels.data() + size_t(job.cinfo.next_scanline) * size_t(pic.Width) * 4;
    for (size_t x = 0; x < size_t(pic.Width); ++x) {
      job.row[x * 3] = src[x * 4];
      job.row[x * 3 + 1] = src[x * 4 + 1];
      job.row[x * 3 + 2] = src[x * 4 + 2];
    }
    JSAMPROW rows[1] = {job.row.data()};
    jpeg_write_scanlines(&job.cinfo, rows, 1);
  }
  jpeg_finish_compress(&job.cinfo);
  return true;
}

}  // namespace

TBitmapEx DecodeJpeg(const uint8_t* data, size_t size, const std::string& name) {
  if (size == 0) throw EPictureError(name + ": empty JPEG data");
  TDecodeJob job;
  job.data = data;
  job.size = size;
  switch (RunDecode(job)) {
    case TDecodeResult::LibraryError:
      throw EPictureError(name + ": " + job.err.message);
    case TDecodeResult::TooLarge:
      throw EPictureError(name + ": picture size " + std::to_string(job.cinfo.image_width) + "x" +
                          std::to_string(job.cinfo.image_height) + " exceeds the limit");
    case TDecodeResult::Ok:
      break;
  }
  if (job.err.pub.num_warnings > 0) throw EPictureError(name + ": " + job.err.firstWarning);
  job.out.HasAlpha = false;
  return std::move(job.out);
}

std::vector<uint8_t> EncodeJpeg(const TBitmapEx& picture, int quality) {
  if (picture.Empty() || picture.Width < 0 || picture.Height < 0 || picture.Width > 65500 ||
      picture.Height > 65500 || picture.Pixels.size() != size_t(picture.Width) * size_t(picture.Height) * 4)
    throw EPictureError("EncodeJpeg: invalid picture");
  TEncodeJob job;
  job.picture = &picture;
  job.quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
  if (!RunEncode(job)) throw EPictureError(std::string("EncodeJpeg: ") + job.err.message);
  return std::vector<uint8_t>(job.buffer, job.buffer + job.bufferSize);
}
