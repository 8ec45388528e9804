// The launch message handed between instances and the line the running instance writes.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "deep_link/deep_link_service.h"
#include "instance/launch.h"
#include "instance/second_launch.h"
#include "instance/second_launch_line.h"

namespace kivora::instance {
namespace {

TEST(InstanceLaunch, RoundTripsArgumentsAndFolder) {
  // The arguments cover what a text encoding could damage: embedded quotes, letters outside ASCII
  // and an empty last argument. The empty one has to come back as an argument of its own, so the
  // count stays at four.
  const Launch launch{{"/usr/bin/kivora", "zelt://anime?id=5&t=\"x\"", "Фрирен", ""}, "/home/вася"};
  EXPECT_EQ(decode_launch(encode_launch(launch)), launch);
}

TEST(InstanceLaunch, RejectsMessagesThatAreNotLaunches) {
  // Each text breaks one rule: not JSON at all, not an object, a missing member, or a member of
  // the wrong type. In the seventh text a single number among the arguments is enough to refuse
  // the whole launch.
  for (const char* bytes : {"", "not json", "[]", R"({"args":["a"]})", R"({"cwd":"/"})",
                            R"({"args":"a","cwd":"/"})", R"({"args":["a",1],"cwd":"/"})",
                            R"({"args":[],"cwd":7})"}) {
    EXPECT_FALSE(decode_launch(bytes)) << bytes;
  }
}

TEST(InstanceLaunch, LineListsTheArgumentsQuoted) {
  struct Case {
    std::vector<std::string> args;
    std::string list;
  };
  const Case cases[] = {
      {{}, "[]"},
      {{"/usr/bin/kivora"}, R"(["/usr/bin/kivora"])"},
      {{"kivora", "zelt://anime?id=12"}, R"(["kivora", "zelt://anime?id=12"])"},
      {{"say \"hi\"", "a\\b", "tab\there", "line\nbreak", "bell\x07"},
       R"(["say \"hi\"", "a\\b", "tab\there", "line\nbreak", "bell\u{7}"])"},
      {{"Фрирен"}, R"(["Фрирен"])"},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted_list(c.args), c.list);
  EXPECT_EQ(second_launch_line({"kivora", "zelt://profile?name=x"}),
            R"(A new app instance was opened with ["kivora", "zelt://profile?name=x"] and the deep link event was already triggered)");
}

TEST(InstanceLaunch, LineLeavesTheTokenValuesOut) {
  struct Case {
    std::string arg;
    std::string shown;
  };
  // A value is cut from its equals sign to the next & or #, and the name stays visible. The name
  // must match whole and follow ?, & or #, which is why myaccess, access_x and a bare access=
  // argument keep their values.
  const Case cases[] = {
      {"zelt://auth?access=A.b-c&refresh=R_1", "zelt://auth?access=&refresh="},
      {"zelt://auth?refresh=R&access=A&next=home", "zelt://auth?refresh=&access=&next=home"},
      {"zelt://auth#access=A&x=1", "zelt://auth#access=&x=1"},
      {"zelt://auth?x=1&access=A#refresh=R", "zelt://auth?x=1&access=#refresh="},
      {"zelt://auth?myaccess=keep&access_x=keep", "zelt://auth?myaccess=keep&access_x=keep"},
      {"zelt://anime?id=12", "zelt://anime?id=12"},
      {"access=not-a-parameter", "access=not-a-parameter"},
  };
  for (const Case& c : cases) EXPECT_EQ(without_tokens(c.arg), c.shown) << c.arg;
  EXPECT_EQ(second_launch_line({"kivora", "zelt://auth?access=secret-a&refresh=secret-r"}),
            R"(A new app instance was opened with ["kivora", "zelt://auth?access=&refresh="] and the deep link event was already triggered)");
}

TEST(InstanceLaunch, SecondLaunchSendsItsLinksThenWritesTheLine) {
  std::vector<std::pair<std::string, bridge::Json>> events;
  std::ostringstream out;
  // This callback runs inside on_second_launch, so an empty stream at that moment proves the
  // order. It also fails if the second call below sends an event, because the stream already holds
  // the first line by then.
  deep_link::DeepLinkService links([&](bridge::EventName event, const bridge::Json& payload) {
    events.emplace_back(event.text(), payload);
    EXPECT_EQ(out.str(), "") << "the event comes before the line";
  });

  on_second_launch({{"kivora", "zelt://anime?id=7"}, "/home/u"}, links, out);
  // A launch without a link sends no event but still writes the line, with the same wording.
  on_second_launch({{"kivora"}, "/"}, links, out);

  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "deep-link://new-url");
  EXPECT_EQ(events[0].second, bridge::Json::array({"zelt://anime?id=7"}));
  EXPECT_EQ(out.str(),
            "A new app instance was opened with [\"kivora\", \"zelt://anime?id=7\"] and the deep link "
            "event was already triggered\n"
            "A new app instance was opened with [\"kivora\"] and the deep link event was already "
            "triggered\n");
}

}  // namespace
}  // namespace kivora::instance
