/*
 * ReadPng walks the chunks once, joining the IDAT bodies into one buffer, and only then has an
 * Inflater unpack them and undoes the row filters into the image. Inflater keeps a bit position in
 * its input, a growing output and an ok flag; the block methods share all three. A failure deep in
 * a block clears the flag, and the loops above stop at their next test of it. Whatever was put out
 * by then is dropped, because Run and ReadPng give either a whole result or nothing.
 */
#pragma once
// A PNG reader of the tests' own, with an inflate of its own: what the
// program writes through the system's encoder is read back by code that
// shares nothing with it. 8-bit RGB without interlace, every filter, every
// kind of deflate block; every chunk's check sum and the stream's are tested.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/image.h"

namespace wt {

namespace png_detail {

// The input is borrowed, so it must outlive the object. Run moves the output away and doesn't
// reset the bit position, so each stream needs an Inflater of its own.
class Inflater {
 public:
  explicit Inflater(std::span<const std::uint8_t> in) : in_(in) {}

  // The whole zlib stream inflated; nothing when it is malformed.
  std::optional<std::vector<std::uint8_t>> Run() {
    // The low four bits of the first byte must be 8, for deflate, and the two bytes read as one
    // big-endian number must divide by 31: 0x78 0x9C is 30876, or 31 * 996. Bit 0x20 announces a
    // preset dictionary, which is refused.
    if (in_.size() < 6 || (in_[0] & 0x0F) != 8 || ((in_[0] << 8) | in_[1]) % 31 != 0 ||
        (in_[1] & 0x20)) {
      return std::nullopt;
    }
    at_ = 2;
    for (bool last = false; !last && ok_;) {
      last = Bits(1);
      const int kind = Bits(2);
      if (kind == 0) {
        Stored();
      } else if (kind == 1) {
        Fixed();
      } else if (kind == 2) {
        Dynamic();
      } else {
        ok_ = false;
      }
    }
    if (!ok_) return std::nullopt;
    // The Adler-32 check sum follows, at the next whole byte.
    const std::size_t sumAt = at_ + (bit_ ? 1 : 0);
    if (sumAt + 4 > in_.size()) return std::nullopt;
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : out_) {
      // Adler-32 starts at a = 1, b = 0. A single byte 0x61 gives a = 98 and b = 98, stored as
      // 0x00620062.
      a = (a + byte) % 65521;
      b = (b + a) % 65521;
    }
    const std::uint32_t stored = std::uint32_t{in_[sumAt]} << 24 | in_[sumAt + 1] << 16 |
                                 in_[sumAt + 2] << 8 | in_[sumAt + 3];
    if (stored != (b << 16 | a)) return std::nullopt;
    return std::move(out_);
  }

 private:
  // A Huffman code as the number of codes of each length from 1 to 15, and the symbols sorted by
  // length, then by value. Code words needn't be stored, as both tables imply them.
  struct Code {
    std::vector<int> counts = std::vector<int>(16, 0);
    std::vector<int> symbols;
  };

  // Takes bits from the low end of each byte, and the first one read becomes the lowest of the
  // result. Past the end it clears ok_ and returns 0, so callers can finish their step and test
  // the flag later.
  int Bits(int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
      if (at_ >= in_.size()) {
        ok_ = false;
        return 0;
      }
      value |= ((in_[at_] >> bit_) & 1) << i;
      if (++bit_ == 8) {
        bit_ = 0;
        ++at_;
      }
    }
    return value;
  }

  static Code Build(const std::vector<int>& lengths) {
    Code code;
    for (int length : lengths) ++code.counts[length];
    // Length 0 marks an unused symbol; counting it would shift the offsets of the real codes.
    code.counts[0] = 0;
    std::vector<int> offsets(16, 0);
    for (int i = 1; i < 16; ++i) offsets[i] = offsets[i - 1] + code.counts[i - 1];
    code.symbols.assign(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s]) code.symbols[offsets[lengths[s]]++] = static_cast<int>(s);
    }
    return code;
  }

  // Code words come highest bit first, unlike the numbers Bits reads. For lengths {2, 1, 3, 3} the
  // symbols are sorted as 1, 0, 2, 3; the bits 1, 1, 0 pass length 1 (first 0) and length 2 (first
  // 2), then match first = 6 at index 2, which is symbol 2. The value never falls below first, so
  // the index stays in range.
  int Decode(const Code& code) {
    int first = 0, index = 0, value = 0;
    for (int length = 1; length < 16; ++length) {
      value |= Bits(1);
      const int count = code.counts[length];
      if (value - first < count) return code.symbols[index + value - first];
      index += count;
      first = (first + count) << 1;
      value <<= 1;
    }
    ok_ = false;
    return 0;
  }

  void Stored() {
    // A stored block starts at a whole byte; the rest of a partly read one is padding.
    if (bit_) {
      bit_ = 0;
      ++at_;
    }
    if (at_ + 4 > in_.size()) {
      ok_ = false;
      return;
    }
    const unsigned length = in_[at_] | in_[at_ + 1] << 8;
    const unsigned check = in_[at_ + 2] | in_[at_ + 3] << 8;
    at_ += 4;
    if ((length ^ 0xFFFF) != check || at_ + length > in_.size()) {
      ok_ = false;
      return;
    }
    out_.insert(out_.end(), in_.begin() + at_, in_.begin() + at_ + length);
    at_ += length;
  }

  void Codes(const Code& lengths, const Code& distances) {
    static constexpr int kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr int kDistanceBase[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                            33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr int kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    while (ok_) {
      const int symbol = Decode(lengths);
      if (symbol < 256) {
        out_.push_back(static_cast<std::uint8_t>(symbol));
        continue;
      }
      if (symbol == 256) return;
      const int li = symbol - 257;
      // A dynamic code can define symbols 286 and 287, which have no entry in the tables.
      if (li >= 29) {
        ok_ = false;
        return;
      }
      // Symbol 266 gives li = 9: base 13 and one extra bit, so a length of 13 or 14.
      const int length = kLengthBase[li] + Bits(kLengthExtra[li]);
      const int di = Decode(distances);
      if (di >= 30) {
        ok_ = false;
        return;
      }
      const std::size_t distance = static_cast<std::size_t>(kDistanceBase[di] + Bits(kDistanceExtra[di]));
      if (distance > out_.size()) {
        ok_ = false;
        return;
      }
      // Byte by byte, because the source may overlap what is being written: distance 1 and length
      // 5 repeat the last byte five times.
      for (int i = 0; i < length; ++i) out_.push_back(out_[out_.size() - distance]);
    }
  }

  void Fixed() {
    std::vector<int> lengths(288);
    for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    Codes(Build(lengths), Build(std::vector<int>(30, 5)));
  }

  void Dynamic() {
    // The three counts must be read in this order, as each call moves the bit position.
    const int literals = Bits(5) + 257, distances = Bits(5) + 1, codeLengths = Bits(4) + 4;
    static constexpr int kOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::vector<int> lengthOfLength(19, 0);
    for (int i = 0; i < codeLengths; ++i) lengthOfLength[kOrder[i]] = Bits(3);
    const Code lengthCode = Build(lengthOfLength);
    std::vector<int> lengths;
    // Both length lists form one sequence, so a repeat may run from the literals into the
    // distances. A repeat that overshoots the total is refused below.
    while (ok_ && static_cast<int>(lengths.size()) < literals + distances) {
      const int symbol = Decode(lengthCode);
      if (symbol < 16) {
        lengths.push_back(symbol);
      } else if (symbol == 16) {
        if (lengths.empty()) {
          ok_ = false;
          return;
        }
        lengths.insert(lengths.end(), 3 + Bits(2), lengths.back());
      } else {
        lengths.insert(lengths.end(), symbol == 17 ? 3 + Bits(3) : 11 + Bits(7), 0);
      }
    }
    if (!ok_ || static_cast<int>(lengths.size()) != literals + distances) {
      ok_ = false;
      return;
    }
    Codes(Build({lengths.begin(), lengths.begin() + literals}),
          Build({lengths.begin() + literals, lengths.end()}));
  }

  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  int bit_ = 0;
  bool ok_ = true;
  std::vector<std::uint8_t> out_;
};

inline std::uint32_t Big32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The bitwise CRC-32 with the low bit first, starting from all ones and inverted at the end.
inline std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

}  // namespace png_detail

// What a PNG holds besides its pixels that a test looks at.
struct PngPicture {
  core::Image image;
  std::uint8_t bitDepth = 0, colourType = 0, interlace = 0;
  std::optional<std::uint32_t> pixelsPerMetre;  // from pHYs, when in metres and the same both ways
};

// The picture of a PNG file image; nothing when it is malformed or not 8-bit
// RGB (colour type 2) without interlace.
inline std::optional<PngPicture> ReadPng(std::span<const std::uint8_t> png) {
  using namespace png_detail;
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin())) {
    return std::nullopt;
  }
  PngPicture picture;
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> compressed;
  bool ended = false;
  for (std::size_t at = 8; !ended;) {
    if (at + 12 > png.size()) return std::nullopt;
    const std::uint32_t size = Big32(png.data() + at);
    // Subtracting from the file size, which the test above keeps from going below zero, avoids a
    // sum that a huge size could overflow.
    if (size > png.size() - at - 12) return std::nullopt;
    const std::uint8_t* kind = png.data() + at + 4;
    const std::uint8_t* body = kind + 4;
    // The sum covers the chunk's type and body, but not its size field.
    if (Crc32(kind, 4 + size) != Big32(body + size)) return std::nullopt;
    const std::string name(kind, kind + 4);
    if (name == "IHDR" && size == 13) {
      width = Big32(body);
      height = Big32(body + 4);
      picture.bitDepth = body[8];
      picture.colourType = body[9];
      picture.interlace = body[12];
    } else if (name == "pHYs" && size == 9 && body[8] == 1 && Big32(body) == Big32(body + 4)) {
      picture.pixelsPerMetre = Big32(body);
    } else if (name == "IDAT") {
      // The stream may be split anywhere between IDAT chunks, even inside a code word, so it is
      // joined before inflating.
      compressed.insert(compressed.end(), body, body + size);
    } else if (name == "IEND") {
      ended = true;
    }
    at += 12 + size;
  }
  // Without an IHDR the width is still 0, so that file is refused here too.
  if (width == 0 || height == 0 || width > 1 << 15 || height > 1 << 15 || picture.bitDepth != 8 ||
      picture.colourType != 2 || picture.interlace != 0) {
    return std::nullopt;
  }
  const auto raw = Inflater(compressed).Run();
  const std::size_t stride = std::size_t{width} * 3;
  // Each row is one filter byte followed by its pixels.
  if (!raw || raw->size() != (stride + 1) * height) return std::nullopt;

  picture.image = core::Image(static_cast<int>(width), static_cast<int>(height), 0);
  // The row above the first counts as all zeros.
  std::vector<std::uint8_t> previous(stride, 0), line(stride);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* in = raw->data() + y * (stride + 1);
    const int filter = in[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // Left, above and above left, three bytes back being the same channel of the neighbouring
      // pixel. They are rebuilt values, not filtered ones.
      const int a = i >= 3 ? line[i - 3] : 0, b = previous[i], c = i >= 3 ? previous[i - 3] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          // The neighbour nearest to a + b - c wins, ties going to a, then b. With a = 10, b = 20,
          // c = 15, p is 15 and c is taken.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: return std::nullopt;
      }
      // The sum wraps at 256: 200 + 100 gives 44.
      line[i] = static_cast<std::uint8_t>(in[1 + i] + predicted);
    }
    core::Pixel* out = picture.image.row(static_cast<int>(y));
    for (std::uint32_t x = 0; x < width; ++x) out[x] = core::Rgb(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
    previous.swap(line);
  }
  return picture;
}

}  // namespace wt
