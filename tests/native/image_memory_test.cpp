// Images whose pixels lie in memory kept by something else (the section the
// screen was copied into): never copied to be held, never written through a
// copy, and released with the last image that uses them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/image.h"
#include "core/kept_image.h"
#include "core/picture_bytes.h"

namespace core {
namespace {

// Words as some screen copies leave them: a fourth byte that is not zero.
std::vector<std::uint32_t> ScreenWords(int w, int h) {
  std::vector<std::uint32_t> words(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203u & 0xFFFFFFu);
  }
  return words;
}

struct KeptWords {
  std::vector<std::uint32_t> words;
  bool released = false;
  std::shared_ptr<void> Keeper() {
    return std::shared_ptr<void>(words.data(), [this](void*) { released = true; });
  }
};

// The picture as the screen copy left it, its fourth bytes then cleared in place.
Image ScreenImage(KeptWords& kept, int w, int h) {
  Image image = Image::InKeptMemory(kept.Keeper(), kept.words.data(), w, h);
  ClearFourthBytes(image.data(), image.size());
  return image;
}

TEST(ImageInKeptMemory, UsesTheWordsWhereTheyLie) {
  KeptWords kept{ScreenWords(5, 3)};
  Image image = Image::InKeptMemory(kept.Keeper(), kept.words.data(), 5, 3);
  ASSERT_EQ(image.width, 5);
  ASSERT_EQ(image.height, 3);
  EXPECT_EQ(image.size(), 15u);
  EXPECT_EQ(image.row(0), kept.words.data());
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_EQ(image.at(1, 0), 0xFF010203u);
  ClearFourthBytes(image.data(), image.size());
  EXPECT_EQ(image.at(0, 0), 0x000000u);
  EXPECT_EQ(image.at(1, 0), 0x010203u);
  EXPECT_EQ(image.at(0, 1), 5 * 0x010203u);
  for (std::uint32_t w : kept.words) EXPECT_EQ(w >> 24, 0u);
}

TEST(ImageInKeptMemory, IsReleasedWithTheLastImageThatUsesIt) {
  KeptWords kept{ScreenWords(4, 2)};
  {
    Image image = ScreenImage(kept, 4, 2);
    Image moved = std::move(image);
    image = Image(1, 1, 0);  // the moved-from image holds nothing of it
    EXPECT_FALSE(kept.released);
    EXPECT_EQ(moved.at(3, 1), 7 * 0x010203u);
  }
  EXPECT_TRUE(kept.released);
}

TEST(ImageInKeptMemory, ACopyOwnsItsPixels) {
  KeptWords kept{ScreenWords(3, 2)};
  const Image image = ScreenImage(kept, 3, 2);
  const std::vector<std::uint32_t> before = kept.words;
  Image copy = image;
  Image assigned(1, 1, 0);
  assigned = image;
  for (Image* c : {&copy, &assigned}) {
    ASSERT_EQ(c->pixels, before);
    c->row(1)[2] = Rgb(9, 9, 9);
  }
  EXPECT_EQ(kept.words, before);
  EXPECT_EQ(image.at(2, 1), before[5]);
}

// A board over a picture in kept memory: drawing, clearing and cutting out
// give what they give over the same picture in owned pixels, and the kept
// memory stays as the screen left it.
TEST(ImageInKeptMemory, ABoardDrawsOverItWithoutWritingIt) {
  KeptWords kept{ScreenWords(6, 4)};
  const Image owned = ImageFromWords(kept.words.data(), 6, 4);
  const std::vector<std::uint32_t> cleared = owned.pixels;

  KeptImage onKept(6, 4, Rgb(1, 1, 1)), onOwned(6, 4, Rgb(1, 1, 1));
  onKept.SetBackgroundPicture(ScreenImage(kept, 6, 4));
  onOwned.SetBackgroundPicture(owned);
  const Pen pen{Rgb(0, 255, 0), 2};
  const Brush brush{false, Rgb(0, 0, 255)};
  for (KeptImage* board : {&onKept, &onOwned}) board->DrawRectangle(1, 1, 4, 3, pen, brush);
  EXPECT_EQ(onKept.image().pixels, onOwned.image().pixels);
  EXPECT_EQ(kept.words, cleared);

  for (KeptImage* board : {&onKept, &onOwned}) board->Clear();
  EXPECT_EQ(MakePictureBytes(onKept.image()), MakePictureBytes(onOwned.image()));
  KeptImage cutKept(1, 1, 0), cutOwned(1, 1, 0);
  cutKept.Resize(3, 2);
  cutOwned.Resize(3, 2);
  cutKept.CopyFrom(onKept, {2, 1, 3, 2}, 0, 0);
  cutOwned.CopyFrom(onOwned, {2, 1, 3, 2}, 0, 0);
  EXPECT_EQ(cutKept.Picture(), cutOwned.Picture());
  EXPECT_EQ(kept.words, cleared);
}

}  // namespace
}  // namespace core
