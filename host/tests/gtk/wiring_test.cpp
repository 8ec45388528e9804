// The dispatcher exactly as the running client builds it: every listed command and every
// operation the window is granted has something that answers it.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "../temp_dir.h"
#include "platform/gtk/app_scheme.h"
#include "platform/gtk/application.h"

namespace kivora::gtk {
namespace {

TEST(Wiring, EveryListedCommandAndGrantedOperationHasAHandler) {
  ASSERT_GE(sodium_init(), 0);
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
  auto config = load_app_config();
  ASSERT_TRUE(config.ok()) << config.error();
  TempDir data;
  char name[] = "kivora";
  char* argv[] = {name, nullptr};
  Application app(Startup{config.value(), data.path(), {}, nullptr, {kAppOrigin}, false, 1, argv});

  EXPECT_EQ(app.dispatcher().listed_without_handler(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kivora::gtk
