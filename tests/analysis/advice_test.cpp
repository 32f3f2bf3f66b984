// Which keys choose an advice at the case choice, without a screen. The text
// of each advice on the screen is checked in analysis_test.cpp.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "analysis/advice.hpp"

namespace {

using namespace retinadiag;

TEST(Advice, OnlyTheLettersAToFChooseOneEachOfTheirOwn) {
  std::set<std::string_view> texts;
  for (int key = 'a'; key <= 'f'; ++key) {
    SCOPED_TRACE(static_cast<char>(key));
    ASSERT_TRUE(adviceText(key).has_value());
    EXPECT_FALSE(adviceText(key)->empty());
    texts.insert(*adviceText(key));
  }
  EXPECT_EQ(texts.size(), 6u) << "six different advices";
  // The neighbours of the range, the same letters in upper case, a
  // two-byte glyph's lead byte.
  for (int key : {int{'`'}, int{'g'}, int{'A'}, int{'F'}, int{'1'}, 0x82}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(adviceText(key).has_value());
  }
}

}  // namespace
