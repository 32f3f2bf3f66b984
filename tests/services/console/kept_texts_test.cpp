// What is kept of a text, by the place it is sent from: each place apart
// from every other, the same place with other bytes made anew, and all of it
// let go of once more places came than are kept.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "services/console/kept_texts.hpp"

namespace {

using Kept = retinadiag::KeptTexts<int, 8>;

TEST(KeptTexts, KeepsEachPlaceApart) {
  // 200 places of the same bytes, one byte apart and a page apart: many of
  // the latter share their slot.
  const std::string bytes(200 * 4096, 'x');
  for (std::size_t stride : {1, 4096}) {
    SCOPED_TRACE(stride);
    auto place = [&](std::size_t k) { return std::string_view(bytes).substr(k * stride, 8); };
    Kept kept;
    for (std::size_t k = 0; k < 200; ++k) EXPECT_EQ(kept.find(place(k)), nullptr) << k;
    for (std::size_t k = 0; k < 200; ++k) {
      int* made = kept.find(place(k));
      ASSERT_NE(made, nullptr) << k;
      EXPECT_EQ(*made, 0) << k;
      *made = static_cast<int>(k) + 1;
    }
    for (std::size_t k = 0; k < 200; ++k) {
      int* made = kept.find(place(k));
      ASSERT_NE(made, nullptr) << k;
      EXPECT_EQ(*made, static_cast<int>(k) + 1) << k;
    }
  }
  Kept kept;
  EXPECT_EQ(kept.find(std::string_view(bytes).substr(0, 7)), nullptr);
  EXPECT_EQ(kept.find(std::string_view(bytes).substr(0, 7)), nullptr) << "too short to keep";
}

TEST(KeptTexts, MakesAnewWhatChangedInPlace) {
  std::string text = "twelve bytes";
  Kept kept;
  kept.find(text);
  *kept.find(text) = 1;
  text[0] = 'T';
  EXPECT_EQ(kept.find(text), nullptr);
  int* made = kept.find(text);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(*made, 0);
}

TEST(KeptTexts, LetsGoOfAllOncePastTheMost) {
  const std::string bytes(300, 'x');
  auto place = [&bytes](std::size_t k) { return std::string_view(bytes).substr(k, 8); };
  Kept kept;
  for (std::size_t k = 0; k < 256; ++k) kept.find(place(k));
  ASSERT_NE(kept.find(place(0)), nullptr);
  EXPECT_EQ(kept.find(place(256)), nullptr);
  EXPECT_EQ(kept.find(place(0)), nullptr) << "kept past the most";
  EXPECT_NE(kept.find(place(256)), nullptr);
}

}  // namespace
