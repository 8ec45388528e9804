// The deep-link service: which arguments are links, what the page is told and what it can ask.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/dispatcher.h"
#include "deep_link/deep_link_service.h"
#include "deep_link/zelt_links.h"

namespace kivora::deep_link {
namespace {

// The scheme matches in either case and needs no slashes after the colon, but a bare "zelt:" is no
// link, nor is a scheme that merely ends in "zelt". Links keep their order and spelling.
TEST(DeepLinks, PicksTheZeltLinksAmongArguments) {
  const std::vector<std::string> args = {"/usr/bin/kivora", "zelt://auth?access=a&refresh=r",
                                         "--automation", "https://zelt.example/x", "ZELT://anime?id=3",
                                         "zelt:", "xzelt://no", "zelt:profile?name=q"};
  EXPECT_EQ(zelt_links(args), (std::vector<std::string>{"zelt://auth?access=a&refresh=r",
                                                        "ZELT://anime?id=3", "zelt:profile?name=q"}));
}

class DeepLinkServiceTest : public ::testing::Test {
 protected:
  // The callback records what the page would be told, so a test can compare events with the
  // answers to its questions.
  DeepLinkServiceTest() : service_([this](bridge::EventName event, const bridge::Json& payload) {
    events_.emplace_back(event.text(), payload);
  }) {
    service_.register_operations(dispatcher_);
  }

  bridge::Json get_current() {
    // The first value shows up if no reply comes. The reply has to run during dispatch, since it
    // writes to this local variable.
    bridge::Json answer = "no answer";
    dispatcher_.dispatch("deep_link.get_current", nullptr,
                         bridge::Reply([&](bool ok, const bridge::Json& value, const std::string& error) {
                           answer = ok ? value : bridge::Json("error: " + error);
                         }));
    return answer;
  }

  // Declared before the service, so that the list the callback writes to is built first and
  // destroyed last.
  std::vector<std::pair<std::string, bridge::Json>> events_;
  DeepLinkService service_;
  bridge::Dispatcher dispatcher_;
};

TEST_F(DeepLinkServiceTest, KeepsAndAnnouncesTheLatestLinks) {
  // Before a link has arrived the answer is null, not an empty list.
  EXPECT_EQ(get_current(), nullptr);

  service_.receive({"kivora", "zelt://anime?id=1"});
  // Arguments without a link neither clear the stored links nor raise an event, which is why three
  // calls give two events below.
  service_.receive({"kivora", "--flag"});
  EXPECT_EQ(get_current(), bridge::Json::array({"zelt://anime?id=1"}));

  // New links replace the earlier ones instead of being added to them.
  service_.receive({"kivora", "zelt://anime?id=2", "zelt://profile?name=a"});
  EXPECT_EQ(get_current(), bridge::Json::array({"zelt://anime?id=2", "zelt://profile?name=a"}));

  ASSERT_EQ(events_.size(), 2u);
  for (const auto& [event, payload] : events_) EXPECT_EQ(event, "deep-link://new-url");
  EXPECT_EQ(events_[0].second, bridge::Json::array({"zelt://anime?id=1"}));
  EXPECT_EQ(events_[1].second, bridge::Json::array({"zelt://anime?id=2", "zelt://profile?name=a"}));
}

}  // namespace
}  // namespace kivora::deep_link
