// Address normalisation as browsers do it, and query-value encoding.
#include "net/url.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct UrlCase {
  std::string input;
  std::string expected;
};

TEST(Url, NormalisesLikeABrowser) {
  const std::vector<UrlCase> cases{
      {"https://duckduckgo.com/?q=a b", "https://duckduckgo.com/?q=a%20b"},
      {"HTTPS://Example.COM", "https://example.com/"},
      {"http://127.0.0.1:80/x", "http://127.0.0.1/x"},
      {"http://127.0.0.1:8080/data?q=saint étienne&appid=k", "http://127.0.0.1:8080/data?q=saint%20%C3%A9tienne&appid=k"},
      {"https://h/p?q=it's", "https://h/p?q=it%27s"},
      {"https://h/a b?x#frag ment", "https://h/a%20b?x#frag%20ment"},
      {"  https://h/\t?q=1\n ", "https://h/?q=1"},
      {"https://h/?q=%C3%A9", "https://h/?q=%C3%A9"},
  };
  for (const auto& [input, expected] : cases) {
    const auto normalized = normalize_url(input);
    ASSERT_TRUE(normalized) << input;
    EXPECT_EQ(*normalized, expected) << input;
  }
}

TEST(Url, RefusesWhatIsNoWebAddress) {
  for (const char* input : {"", "pas une adresse", "file:///etc/passwd", "javascript:alert(1)", "https://", "https://h:99999/",
                            "https://exa mple.com/", "https://hôte.fr/"}) {
    EXPECT_FALSE(normalize_url(input)) << input;
  }
}

TEST(Url, PercentEncodeKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(percent_encode("a-b_c.d~e"), "a-b_c.d~e");
  EXPECT_EQ(percent_encode("a&b=c#d+e%f g/h?"), "a%26b%3Dc%23d%2Be%25f%20g%2Fh%3F");
  EXPECT_EQ(percent_encode("é"), "%C3%A9");
}

}  // namespace
}  // namespace orvane
