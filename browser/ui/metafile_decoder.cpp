// Windows metafiles (WMF) through libwmf's SVG device, enhanced metafiles (EMF) through
// libemf2svg. Both read untrusted data; each library checks the records it plays.
#include "browser/ui/picture_decoders.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}
#include <emf2svg.h>

namespace {

// Screen resolution the metafile's own size is given at, as on the desktop the discs were made for.
constexpr double kScreenDpi = 96.0;

// The EMF header record (type 1): its bounds in device pixels (inclusive) and its signature.
constexpr size_t kEmfBoundsOfs = 8;
constexpr size_t kEmfSignatureOfs = 40;
constexpr char kEmfSignature[] = " EMF";
// A side longer than this is no picture for a screen but damaged bounds.
constexpr int64_t kMaxSide = 32767;

int32_t ReadInt32(const QByteArray& data, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(data[offset + i]);
  return static_cast<int32_t>(value);
}

// Owns a libwmf API instance for one conversion.
class TWmfApi {
 public:
  explicit TWmfApi(wmfAPI* api) : FApi(api) {}
  ~TWmfApi() {
    if (FApi) wmf_api_destroy(FApi);
  }
  TWmfApi(const TWmfApi&) = delete;
  TWmfApi& operator=(const TWmfApi&) = delete;
  wmfAPI* Get() const { return FApi; }

 private:
  wmfAPI* FApi;
};

TError WmfError(const char* step, wmf_error_t code) {
  return TError{kPictureDamaged, std::string(step) + " failed (libwmf error " +
                                     std::to_string(static_cast<int>(code)) + ")"};
}

}  // namespace

TResult<TSvgDrawing> WmfToSvg(const QByteArray& data) {
  wmfAPI_Options options;
  std::memset(&options, 0, sizeof options);
  options.function = wmf_svg_function;
  unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR |
                        WMF_OPT_NO_DEBUG;
  wmfAPI* raw = nullptr;
  wmf_error_t status = wmf_api_create(&raw, flags, &options);
  TWmfApi api(raw);
  if (status != wmf_E_None || !raw) return WmfError("wmf_api_create", status);

  // libwmf reads from the buffer without changing it.
  std::vector<unsigned char> bytes(data.begin(), data.end());
  status = wmf_mem_open(raw, bytes.data(), static_cast<long>(bytes.size()));
  if (status != wmf_E_None) return WmfError("wmf_mem_open", status);

  wmfD_Rect bbox;
  status = wmf_scan(raw, 0, &bbox);
  if (status != wmf_E_None) return WmfError("wmf_scan", status);

  wmf_svg_t* device = WMF_SVG_GetData(raw);
  device->out = wmf_stream_create(raw, nullptr);  // a stream into memory
  device->Description = const_cast<char*>("vexa");
  device->bbox = bbox;
  unsigned int width = 0, height = 0;
  status = wmf_display_size(raw, &width, &height, kScreenDpi, kScreenDpi);
  if (status != wmf_E_None || width == 0 || height == 0) return WmfError("wmf_display_size", status);
  device->width = width;
  device->height = height;

  status = wmf_play(raw, 0, &bbox);
  char* text = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(raw, device->out, &text, &length);
  device->out = nullptr;
  QByteArray svg(text ? text : "", text ? static_cast<qsizetype>(length) : 0);
  // The memory stream's text belongs to the API's allocator, released with it.
  if (status != wmf_E_None) return WmfError("wmf_play", status);
  if (svg.isEmpty()) return TError{kPictureDamaged, "libwmf produced no drawing"};
  return TSvgDrawing{svg, QSize(static_cast<int>(width), static_cast<int>(height))};
}

TResult<TSvgDrawing> EmfToSvg(const QByteArray& data) {
  if (static_cast<size_t>(data.size()) < kEmfSignatureOfs + 4 ||
      std::memcmp(data.constData() + kEmfSignatureOfs, kEmfSignature, 4) != 0) {
    return TError{kPictureDamaged, "not an enhanced metafile (no EMF header)"};
  }
  generatorOptions options;
  std::memset(&options, 0, sizeof options);
  options.nameSpace = const_cast<char*>("");
  options.svgDelimiter = true;
  options.emfplus = true;
  // The bounds include their right and bottom edges; without a size libemf2svg would leave them out.
  const int64_t width = int64_t{ReadInt32(data, kEmfBoundsOfs + 8)} - ReadInt32(data, kEmfBoundsOfs) + 1;
  const int64_t height =
      int64_t{ReadInt32(data, kEmfBoundsOfs + 12)} - ReadInt32(data, kEmfBoundsOfs + 4) + 1;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    return TError{kPictureDamaged, "the picture's bounds are not usable"};
  }
  options.imgWidth = static_cast<double>(width);
  options.imgHeight = static_cast<double>(height);

  std::vector<char> bytes(data.begin(), data.end());
  char* text = nullptr;
  size_t length = 0;
  int ok = emf2svg(bytes.data(), bytes.size(), &text, &length, &options);
  QByteArray svg(text ? text : "", text ? static_cast<qsizetype>(length) : 0);
  std::free(text);
  if (!ok || svg.isEmpty()) return TError{kPictureDamaged, "libemf2svg could not convert the records"};
  return TSvgDrawing{svg, QSize(static_cast<int>(width), static_cast<int>(height))};
}
