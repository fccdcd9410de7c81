#include "core/colour_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourText, HexAndNumbersOfChosenColours) {
  const struct {
    core::Pixel colour;
    const wchar_t* hex;
    const wchar_t* numbers;
  } kCases[] = {
      {core::Rgb(0, 0, 0), L"#000000", L"0, 0, 0"},
      {core::Rgb(255, 255, 255), L"#FFFFFF", L"255, 255, 255"},
      {core::Rgb(18, 171, 9), L"#12AB09", L"18, 171, 9"},
      // The fourth byte of a pixel is no part of its colour.
      {0xFF0A0B0Cu, L"#0A0B0C", L"10, 11, 12"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(core::ColourText(c.colour, core::ColourForm::Hex), c.hex);
    EXPECT_EQ(core::ColourText(c.colour, core::ColourForm::Numbers), c.numbers);
  }
}

}  // namespace
