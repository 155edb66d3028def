// Escaping values for addresses, and which addresses may be handed to the platform.

#include "platform/url_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace sr {
namespace {

TEST(UrlEscape, KeepsUnreservedBytesAndEscapesEverythingElse) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Escaping works byte by byte: é is two bytes in UTF-8 and becomes %C3%A9. The case that starts
  // with a zero byte gives its length, as the string would otherwise end there and be empty.
  const std::vector<Case> cases = {
      {"com.studio.game_2-x~", "com.studio.game_2-x~"},
      {"", ""},
      {"a b", "a%20b"},
      {"a&id=b", "a%26id%3Db"},
      {"\"'<>", "%22%27%3C%3E"},
      {"#?/\\%", "%23%3F%2F%5C%25"},
      {"+", "%2B"},
      {std::string("\0\n\x7f", 3), "%00%0A%7F"},
      {"\xc3\xa9", "%C3%A9"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeQueryValue(c.in), c.out) << c.in;
}

TEST(UrlOpener, OpensOnlyPlainWebAndStoreAddresses) {
  for (const char* ok : {"https://play.google.com/store/apps/details?id=a%20b", "http://x.test",
                         "market://details?id=com.a", "mailto:a@b.test?body=x%20y"}) {
    EXPECT_TRUE(UrlOpener::IsOpenable(ok)) << ok;
  }
  // A good prefix is not enough: something must follow it, and spaces, control characters or bytes
  // outside ASCII spoil the rest. The prefix must also stand at the very start, so a leading space
  // or dash fails.
  for (const char* bad : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "HTTPS//x",
                          "https://a b", "https://a\nb", "https://a\tb", "https://\xc3\xa9",
                          "intent://x", "-https://x", " https://x", "mailto:", "mailto:a b"}) {
    EXPECT_FALSE(UrlOpener::IsOpenable(bad)) << bad;
  }
}

}  // namespace
}  // namespace sr
