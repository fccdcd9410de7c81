/*
 * Turns a rectangle of an image into the bytes of a PNG file held in memory, and finds the DPI of
 * a window's screen. PngBytes clips the rectangle, sets up the Windows Imaging Component encoder
 * over a GrowingStream, then feeds it packed rows from top to bottom through one reused buffer.
 * The encoder writes its output into the stream, and the bytes are taken out only after both
 * commits. A failure on the way gives an empty result, not a partial file.
 */
#include "runtime/png_encoder.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "runtime/handles.h"
#include "runtime/program.h"

namespace rt {
namespace {

// Rows packed for the encoder a few at a time: no second whole copy of the
// picture, and each piece stays in the cache while the encoder reads it.
constexpr std::size_t kPieceBytes = 256 * 1024;

// Drops the fourth byte of each pixel and writes the rest in the byte order of the encoder's
// 24-bit BGR format. The caller provides 3 * width bytes at `out`.
void PackBgrRow(const core::Pixel* in, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 3) {
    const core::Pixel p = in[x];
    out[0] = core::BlueOf(p);
    out[1] = core::GreenOf(p);
    out[2] = core::RedOf(p);
  }
}

// A stream into memory that grows by doubling: the system's stream on a
// global block grows to each write's end exactly, copying what it holds
// each time, which makes a large PNG cost the square of its size.
class GrowingStream final : public IStream {
 public:
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
      *out = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Made with new; the last reference deletes it.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because no member may be read after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Read(void* out, ULONG size, ULONG* done) override {
    // Seek may leave the position beyond the end; the test keeps the unsigned subtraction from
    // wrapping, and such a read yields 0 bytes.
    const std::size_t n = position_ < bytes_.size() ? std::min<std::size_t>(size, bytes_.size() - position_) : 0;
    if (n) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    if (done) *done = static_cast<ULONG>(n);
    return n == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* in, ULONG size, ULONG* done) override {
    if (done) *done = 0;
    if (!in) return STG_E_INVALIDPOINTER;
    const std::size_t end = position_ + size;
    if (end > bytes_.size()) {
      // With a full buffer of 1000 bytes, a write ending at 1001 reserves 2000, while one ending
      // at 5000 reserves 5000.
      if (end > bytes_.capacity()) bytes_.reserve(std::max(end, 2 * bytes_.capacity()));
      // After a seek beyond the end, this also fills the gap before the new data with zeros.
      bytes_.resize(end);
    }
    std::memcpy(bytes_.data() + position_, in, size);
    position_ = end;
    if (done) *done = size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override {
    // An unknown origin gives -1, which the next check refuses; the three real bases are never
    // negative.
    const std::int64_t base = origin == STREAM_SEEK_SET   ? 0
                              : origin == STREAM_SEEK_CUR ? static_cast<std::int64_t>(position_)
                              : origin == STREAM_SEEK_END ? static_cast<std::int64_t>(bytes_.size())
                                                          : -1;
    if (base < 0) return STG_E_INVALIDFUNCTION;
    const std::int64_t to = base + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::size_t>(to);
    if (at) at->QuadPart = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
    bytes_.resize(static_cast<std::size_t>(size.QuadPart));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  // Starts at 1 for the creator, so a new stream is handed to its ComRef without an AddRef.
  std::atomic<ULONG> references_{1};
};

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
  ComRef<GrowingStream> stream;
  *stream.put() = new GrowingStream;
  ComRef<IWICBitmapEncoder> encoder;
  ComRef<IWICBitmapFrameEncode> frame;
  ComRef<IPropertyBag2> options;
  // The order matters: the encoder needs its stream before it makes a frame, and the frame must be
  // initialized before its size is set. The chain stops at the first failure.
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
  // A row 1920 pixels wide takes 5760 bytes, so a piece holds 262144 / 5760 = 45 rows. A row
  // larger than a piece would give 0, which the clamp raises to 1.
  const int rowsPerPiece =
      static_cast<int>(std::clamp<std::size_t>(kPieceBytes / stride, 1, area.height));
  std::vector<std::uint8_t> piece(stride * rowsPerPiece);
  for (int y = area.top; y < area.bottom(); y += rowsPerPiece) {
    // The last piece may be shorter: 1000 rows in pieces of 45 end with one of 10.
    const int rows = std::min(rowsPerPiece, area.bottom() - y);
    for (int i = 0; i < rows; ++i) {
      PackBgrRow(image.row(y + i) + area.left, area.width, piece.data() + stride * i);
    }
    // Each call continues below the rows already written, so the pieces must go in from top to
    // bottom.
    if (FAILED(frame->WritePixels(static_cast<UINT>(rows), static_cast<UINT>(stride),
                                  static_cast<UINT>(stride * rows), piece.data()))) {
      return {};
    }
  }
  // The frame has to be committed before the encoder; only then is the PNG in the stream complete.
  if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return {};
  return stream->Take();
}

unsigned ScreenDpi(HWND window) {
  // Asked of the window where the system knows a DPI for each screen
  // (Windows 10 1607 and later); else the system's DPI.
  using DpiForWindow = UINT(WINAPI*)(HWND);
  // Looked up by name once, at the first call; null where user32.dll does not export it.
  static const auto forWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (window && forWindow) {
    // An answer of 0 means the window was not valid, and the system's DPI is used instead.
    if (const UINT dpi = forWindow(window)) return dpi;
  }
  const WindowDC screen(nullptr);
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

}  // namespace rt
