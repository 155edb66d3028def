#include "engine/core/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sr {
namespace {

struct Case {
  const char* text;
  std::optional<double> value;
};

// Both readings agree with from_chars' rules on every case: the strtod one is what the
// browser build uses.
TEST(ParseNumber, BothReadingsFollowFromCharsRules) {
  const Case cases[] = {
      {"12", 12.0},
      {"-0.5", -0.5},
      {"1e3", 1000.0},
      {"2.5E-2", 0.025},
      {".5", 0.5},
      {"7.", 7.0},
      {"0", 0.0},
      {"", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"\t1", std::nullopt},
      {"1.5x", std::nullopt},
      {"0x10", std::nullopt},
      {"abc", std::nullopt},
      {"1e999", std::nullopt},
      {"-", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDouble(c.text), c.value);
    EXPECT_EQ(ParseDoubleWithStrtod(c.text), c.value);
  }
}

TEST(ParseNumber, ReadsOnlyTheGivenCharacters) {
  // A view into a longer text: the digits after it are not part of the number.
  const std::string_view text = std::string_view("2.75|rest99").substr(0, 4);
  EXPECT_EQ(ParseDouble(text), 2.75);
  EXPECT_EQ(ParseDoubleWithStrtod(text), 2.75);
}

TEST(ParseNumber, InfinityAndNanAsFromCharsReadsThem) {
  for (auto parse : {&ParseDouble, &ParseDoubleWithStrtod}) {
    EXPECT_TRUE(std::isinf(parse("inf").value_or(0.0)));
    EXPECT_TRUE(std::isnan(parse("nan").value_or(0.0)));
  }
}

}  // namespace
}  // namespace sr
