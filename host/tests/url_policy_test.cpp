/*
 * Checks what a clicked link does, for a click within the window and for one that asks for a new
 * tab. The program's own origins are followed in both cases and addresses within the opener scope
 * go outside in both. Other web addresses open outside only as a new tab, and the rest are
 * refused.
 */
#include "opener/url_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivora {
namespace {

TEST(LinkAction, TheWindowFollowsOnlyItsOwnOriginsAndOpensTheRestUnderTheOpenerRules) {
  const std::vector<std::string> own{"app://kivora", "http://localhost:5173"};
  const OpenerScope scope{"https://kivora.net", "https://kivora.org"};
  struct Case {
    const char* url;
    LinkAction in_window;
    LinkAction new_tab;
  };
  using enum LinkAction;
  for (const Case& c : std::vector<Case>{
           {"app://kivora/index.html", Follow, Follow},
           {"APP://KIVORA/index.html#x", Follow, Follow},
           {"http://localhost:5173/", Follow, Follow},
           {"https://kivora.net/anime/1", OpenOutside, OpenOutside},
           {"https://kivora.org/", OpenOutside, OpenOutside},
           {"mailto:team@kivora.net", OpenOutside, OpenOutside},
           {"tel:+100", OpenOutside, OpenOutside},
           // elsewhere on the web: the browser, but only as a new tab
           {"http://127.0.0.1:8000/x.html", Refuse, OpenOutside},
           {"https://kivora.net.evil.example/", Refuse, OpenOutside},
           {"HTTPS://wiki.example/Аниме", Refuse, OpenOutside},
           {"https://kivora.net/../x", Refuse, OpenOutside},
           {"https://", Refuse, Refuse},
           {"https://wiki.example/\n", Refuse, Refuse},
           {"app://kivora.evil/index.html", Refuse, Refuse},
           {"app://kivora@evil/index.html", Refuse, Refuse},
           {"file:///etc/passwd", Refuse, Refuse},
           {"javascript:alert(1)", Refuse, Refuse},
           {"ftp://files.example/x", Refuse, Refuse},
           {"data:text/html,x", Refuse, Refuse},
           {"about:blank", Refuse, Refuse},
           {"app://kivora/\n", Refuse, Refuse},
       }) {
    EXPECT_EQ(link_action(c.url, own, scope, LinkClick::InWindow), c.in_window) << c.url;
    EXPECT_EQ(link_action(c.url, own, scope, LinkClick::NewTab), c.new_tab) << c.url;
  }
}

}  // namespace
}  // namespace kivora
