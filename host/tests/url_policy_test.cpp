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
    LinkAction action;
  };
  for (const Case& c : std::vector<Case>{
           {"app://kivora/index.html", LinkAction::Follow},
           {"APP://KIVORA/index.html#x", LinkAction::Follow},
           {"http://localhost:5173/", LinkAction::Follow},
           {"https://kivora.net/anime/1", LinkAction::OpenOutside},
           {"https://kivora.org/", LinkAction::OpenOutside},
           {"mailto:team@kivora.net", LinkAction::OpenOutside},
           {"tel:+100", LinkAction::OpenOutside},
           {"http://127.0.0.1:8000/x.html", LinkAction::Refuse},
           {"https://kivora.net.evil.example/", LinkAction::Refuse},
           {"https://kivora.net/../x", LinkAction::Refuse},
           {"app://kivora.evil/index.html", LinkAction::Refuse},
           {"app://kivora@evil/index.html", LinkAction::Refuse},
           {"file:///etc/passwd", LinkAction::Refuse},
           {"data:text/html,x", LinkAction::Refuse},
           {"about:blank", LinkAction::Refuse},
           {"app://kivora/\n", LinkAction::Refuse},
       }) {
    EXPECT_EQ(link_action(c.url, own, scope), c.action) << c.url;
  }
}

}  // namespace
}  // namespace kivora
