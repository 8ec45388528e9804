/*
 * Fills a fresh folder with named entries and checks whether has_render_node finds a render node
 * among them, going by the entry names alone.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "video/render_node.h"

using kivora::has_render_node;

namespace {

struct Case {
  const char* name;
  std::vector<std::string> entries;
  bool expected;
};

class RenderNodeTest : public ::testing::TestWithParam<Case> {};

TEST_P(RenderNodeTest, FindsOnlyRenderNodes) {
  TempDir dir;
  // Entries are empty regular files, not devices, so a check of the file type in has_render_node
  // would break the "render_node" case.
  for (const auto& entry : GetParam().entries) std::ofstream(dir.path() / entry) << "";
  EXPECT_EQ(has_render_node(dir.path()), GetParam().expected);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Folders, RenderNodeTest,
                         ::testing::Values(Case{"empty", {}, false},
                                           Case{"card_only", {"card0", "by-path"}, false},
                                           Case{"render_node", {"card0", "renderD128"}, true},
                                           Case{"name_only_contains_it", {"not-renderD128"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that does not exist answers false instead of throwing.
TEST(RenderNode, MissingFolderHasNone) {
  TempDir dir;
  EXPECT_FALSE(has_render_node(dir.path() / "dri"));
}

}  // namespace
