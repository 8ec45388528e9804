/*
 * Checks the pure functions between a page's playback updates and a media player interface, with
 * no bus involved. An update in JSON is read into a state, the state and the elapsed seconds give
 * a position in microseconds, and player calls are turned into JSON commands for the page.
 */
#include <gtest/gtest.h>

#include "mpris/media_state.h"

using kivora::bridge::Json;
using namespace kivora::mpris;

namespace {

Json update(double position, bool playing, double duration = 1440) {
  return {{"title", "Сад медных облаков"}, {"episode", "2 серия"}, {"track", 7},   {"playing", playing},
          {"position", position},         {"duration", duration},  {"can_next", true}};
}

}  // namespace

TEST(MprisMediaState, ReadsAnUpdateAndRefusesMalformedOnes) {
  auto state = read_media_state(update(15.5, true));
  ASSERT_TRUE(state.ok()) << state.error();
  EXPECT_EQ(state.value().title, "Сад медных облаков");
  EXPECT_EQ(state.value().episode, "2 серия");
  EXPECT_EQ(state.value().track, 7);
  EXPECT_TRUE(state.value().playing);
  EXPECT_TRUE(state.value().can_next);

  // Every member is required. The update is built anew in each round, so exactly one is missing at
  // a time.
  for (const char* member : {"title", "episode", "track", "playing", "position", "duration", "can_next"}) {
    Json broken = update(1, true);
    broken.erase(member);
    EXPECT_FALSE(read_media_state(broken).ok()) << member;
  }
  Json negative = update(-1, true);
  EXPECT_FALSE(read_media_state(negative).ok());
  EXPECT_FALSE(read_media_state(Json::array()).ok());
}

TEST(MprisMediaState, PositionRunsWhilePlayingAndStopsAtTheEnd) {
  struct Case {
    double position;
    bool playing;
    double duration;
    double elapsed;
    // Seconds go in and microseconds come out: 10 plus 2.5 elapsed gives 12,500,000. In the third
    // case 1439 plus 5 would be 1444, so the duration of 1440 caps it.
    int64_t expected;
  } cases[] = {
      {10, true, 1440, 2.5, 12'500'000},   // playing moves on
      {10, false, 1440, 60, 10'000'000},   // paused stands
      {1439, true, 1440, 5, 1'440'000'000},  // never past the end
      {10, true, 0, 5, 15'000'000},        // unknown duration: no cap
  };
  for (const auto& c : cases) {
    auto state = read_media_state(update(c.position, c.playing, c.duration)).value();
    EXPECT_EQ(position_us(state, c.elapsed), c.expected) << c.position << " " << c.elapsed;
  }
}

TEST(MprisMediaState, MapsPlayerCallsToPageCommands) {
  EXPECT_EQ(command_for("Play"), (Json{{"action", "play"}}));
  EXPECT_EQ(command_for("Pause"), (Json{{"action", "pause"}}));
  // Stop shares the pause command, so the page gets no separate stop action.
  EXPECT_EQ(command_for("Stop"), (Json{{"action", "pause"}}));
  EXPECT_EQ(command_for("PlayPause"), (Json{{"action", "play_pause"}}));
  EXPECT_EQ(command_for("Next"), (Json{{"action", "next"}}));
  // Offsets and positions arrive in microseconds and leave in seconds: -10,000,000 becomes -10.0.
  // The sign is kept, so a negative offset seeks backwards.
  EXPECT_EQ(command_for("Seek", -10'000'000), (Json{{"action", "seek"}, {"offset", -10.0}}));
  EXPECT_EQ(command_for("SetPosition", 90'500'000), (Json{{"action", "set_position"}, {"position", 90.5}}));
  // Calls without a page command give an empty answer instead of an error.
  EXPECT_FALSE(command_for("Previous").has_value());
  EXPECT_FALSE(command_for("OpenUri").has_value());
}
