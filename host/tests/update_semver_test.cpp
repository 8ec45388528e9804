/*
 * Checks the parsing and ordering of semantic versions. Pairs go through one helper that parses
 * both sides and returns the sign of their comparison, while malformed texts must not parse at
 * all.
 */
#include "update/semver.h"

#include <gtest/gtest.h>

namespace kivora::update {
namespace {

int order(const char* a, const char* b) {
  auto left = parse_semver(a), right = parse_semver(b);
  EXPECT_TRUE(left && right) << a << " / " << b;
  // A failed parse returns 0, which also fails the strict comparisons below.
  return left && right ? compare_precedence(*left, *right) : 0;
}

TEST(UpdateSemver, PrecedenceChainRisesStepByStep) {
  // The precedence example of semver.org, then the numeric parts.
  const char* chain[] = {"0.5.3-1",      "0.5.3-alpha",  "0.5.3-alpha.1", "0.5.3-alpha.beta", "0.5.3-beta",
                         "0.5.3-beta.2", "0.5.3-beta.11", "0.5.3-rc.1",   "0.5.3",            "0.5.4",
                         "0.5.10",       "0.6.0",         "0.10.0",       "1.0.0",            "2.0.0"};
  // Neighbours are compared both ways. Numeric parts compare as numbers, so beta.2 comes before
  // beta.11, and a numeric identifier ranks below a word, so 0.5.3-1 comes first.
  for (size_t i = 0; i + 1 < std::size(chain); ++i) {
    EXPECT_LT(order(chain[i], chain[i + 1]), 0) << chain[i] << " < " << chain[i + 1];
    EXPECT_GT(order(chain[i + 1], chain[i]), 0) << chain[i + 1] << " > " << chain[i];
  }
}

TEST(UpdateSemver, BuildMetadataDoesNotCount) {
  EXPECT_EQ(order("0.5.3+build.7", "0.5.3"), 0);
  EXPECT_EQ(order("0.5.3-rc.1+a", "0.5.3-rc.1+b"), 0);
  EXPECT_LT(order("0.5.3-rc.1+zzz", "0.5.3"), 0);
}

TEST(UpdateSemver, MalformedVersionsAreRefused) {
  for (const char* text : {"", "0.5", "0.5.3.1", "v0.5.3", "00.5.3", "0.05.3", "0.5.3-", "0.5.3-01", "0.5.3-a..b",
                           "0.5.3+", "0.5.3-a_b", "x.y.z", " 0.5.3", "0.5.3 "})
    EXPECT_FALSE(parse_semver(text)) << '"' << text << '"';
  auto parsed = parse_semver("1.22.333-rc.4+exp.sha.5114f85");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->major, 1u);
  EXPECT_EQ(parsed->minor, 22u);
  EXPECT_EQ(parsed->patch, 333u);
  // The prerelease is split at its dots, while the build text stays whole.
  EXPECT_EQ(parsed->prerelease, (std::vector<std::string>{"rc", "4"}));
  EXPECT_EQ(parsed->build, "exp.sha.5114f85");
}

}  // namespace
}  // namespace kivora::update
