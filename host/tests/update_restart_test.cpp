/*
 * Checks the argument list used to start the program again after an update. Links are dropped,
 * other options keep their order, and the update mark appears exactly once.
 */
#include "update/restart_arguments.h"

#include <gtest/gtest.h>

namespace kivora::update {
namespace {

using Args = std::vector<std::string>;

TEST(UpdateRestart, RestartKeepsOptionsDropsLinksAndMarksTheUpdate) {
  struct Case {
    const char* what;
    Args started, restarted;
  };
  const Case cases[] = {
      {"plain start", {"kivora"}, {"kivora", "--after-update"}},
      {"a sign-in link with tokens", {"kivora", "zelt://auth?access=a&refresh=r"}, {"kivora", "--after-update"}},
      {"options kept, links of any case dropped",
       {"kivora", "--automation", "ZELT://anime?id=5", "zelt:profile?name=x"},
       {"kivora", "--automation", "--after-update"}},
      {"a second restart is marked once", {"kivora", "--after-update"}, {"kivora", "--after-update"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(restart_arguments(c.started), c.restarted) << c.what;
    // The list just built must be recognised by the new process as a start after an update.
    EXPECT_TRUE(started_after_update(restart_arguments(c.started))) << c.what;
  }
  EXPECT_FALSE(started_after_update({"kivora", "--automation"}));
  // The first argument is the program's own name, so a mark there does not count.
  EXPECT_FALSE(started_after_update({"--after-update"}));
}

}  // namespace
}  // namespace kivora::update
