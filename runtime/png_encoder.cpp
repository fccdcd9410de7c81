#include "runtime/png_encoder.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>

#include "runtime/handles.h"
#include "runtime/program.h"

namespace rt {
namespace {

// Rows packed for the encoder a few at a time: no second whole copy of the
// picture, and each piece stays in the cache while the encoder reads it.
constexpr std::size_t kPieceBytes = 256 * 1024;

void PackBgrRow(const core::Pixel* in, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 3) {
    const core::Pixel p = in[x];
    out[0] = core::BlueOf(p);
    out[1] = core::GreenOf(p);
    out[2] = core::RedOf(p);
  }
}

// The bytes the stream holds, from its start to its end.
std::vector<std::uint8_t> StreamBytes(IStream* stream) {
  HGLOBAL block = nullptr;
  STATSTG stat{};
  if (FAILED(GetHGlobalFromStream(stream, &block)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME))) {
    return {};
  }
  const std::size_t size = static_cast<std::size_t>(stat.cbSize.QuadPart);
  if (size == 0 || size > GlobalSize(block)) return {};
  const GlobalLockGuard memory(block);
  if (!memory.get()) return {};
  const auto* at = static_cast<const std::uint8_t*>(memory.get());
  return std::vector<std::uint8_t>(at, at + size);
}

}  // namespace

std::vector<std::uint8_t> PngBytes(const core::Image& image, core::Rect area, unsigned dpi) {
  area = core::Intersect(area, image.bounds());
  if (area.empty()) return {};
  EnsureOle();
  ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put())))) {
    return {};
  }
  // The stream frees its memory when it is released.
  ComRef<IStream> stream;
  if (CreateStreamOnHGlobal(nullptr, TRUE, stream.put()) != S_OK) return {};
  ComRef<IWICBitmapEncoder> encoder;
  ComRef<IWICBitmapFrameEncode> frame;
  ComRef<IPropertyBag2> options;
  if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) ||
      FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.put(), options.put())) ||
      FAILED(frame->Initialize(options.get())) ||
      FAILED(frame->SetSize(static_cast<UINT>(area.width), static_cast<UINT>(area.height)))) {
    return {};
  }
  // The encoder may answer with another format it prefers: then the pixels
  // as given would not be what it reads, and nothing is written.
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR) return {};
  if (dpi != 0 && FAILED(frame->SetResolution(dpi, dpi))) return {};

  const std::size_t stride = static_cast<std::size_t>(area.width) * 3;
  const int rowsPerPiece =
      static_cast<int>(std::clamp<std::size_t>(kPieceBytes / stride, 1, area.height));
  std::vector<std::uint8_t> piece(stride * rowsPerPiece);
  for (int y = area.top; y < area.bottom(); y += rowsPerPiece) {
    const int rows = std::min(rowsPerPiece, area.bottom() - y);
    for (int i = 0; i < rows; ++i) {
      PackBgrRow(image.row(y + i) + area.left, area.width, piece.data() + stride * i);
    }
    if (FAILED(frame->WritePixels(static_cast<UINT>(rows), static_cast<UINT>(stride),
                                  static_cast<UINT>(stride * rows), piece.data()))) {
      return {};
    }
  }
  if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return {};
  return StreamBytes(stream.get());
}

unsigned ScreenDpi(HWND window) {
  // Asked of the window where the system knows a DPI for each screen
  // (Windows 10 1607 and later); else the system's DPI.
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (window && forWindow) {
    if (const UINT dpi = forWindow(window)) return dpi;
  }
  const WindowDC screen(nullptr);
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

}  // namespace rt
