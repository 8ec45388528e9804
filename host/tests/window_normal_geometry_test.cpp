/*
 * Replays scripted sequences of window events against a NormalGeometry and checks which rectangle
 * it reports at the end. The loop turns each event into a call to configured, state_changed or
 * settle, and the final rect is compared with the one the case expects. The cases put size and
 * state changes in both orders, so a size that arrives before its maximised or full-screen state
 * must still not be kept as the normal one.
 */
#include "window/normal_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivora {
namespace {

// One event as the window system delivers it: a new size, a state change, or the queue running dry.
struct Event {
  enum Kind { kConfigure, kMaximized, kFullscreen, kNormal, kSettle } kind;
  WindowRect rect{};
};

Event configure(int width, int height) { return {Event::kConfigure, {0, 0, width, height}}; }
const Event maximized{Event::kMaximized};
const Event fullscreen{Event::kFullscreen};
const Event normal{Event::kNormal};
const Event settle{Event::kSettle};

TEST(WindowNormalGeometry, KeepsTheLastNormalSizeWhateverTheOrderOfTheEvents) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    WindowRect kept;
  };
  // Also the expected result of the last case: each size there is followed by a maximised or
  // full-screen state before it settles, so neither 1920x1048 nor 1920x1080 may replace it.
  const WindowRect start{0, 0, 1024, 650};
  const Case cases[] = {
      {"a resize", {configure(1200, 760), settle}, {0, 0, 1200, 760}},
      {"X11: maximise (state, then size)", {configure(1200, 760), settle, maximized, configure(1920, 1048), settle},
       {0, 0, 1200, 760}},
      {"Wayland: maximise (size, then state)", {configure(1200, 760), settle, configure(1920, 1048), maximized, settle},
       {0, 0, 1200, 760}},
      {"Wayland: full screen (size, then state)", {configure(1200, 760), settle, configure(1920, 1080), fullscreen, settle},
       {0, 0, 1200, 760}},
      {"X11: restore (state, then size)",
       {maximized, configure(1920, 1048), settle, normal, configure(1100, 700), settle},
       {0, 0, 1100, 700}},
      {"Wayland: restore (size, then state)",
       {maximized, configure(1920, 1048), settle, configure(1100, 700), normal, settle},
       {0, 0, 1100, 700}},
      {"Wayland: full screen from maximised and back",
       {configure(1920, 1048), maximized, settle, configure(1920, 1080), fullscreen, settle, configure(1920, 1048),
        maximized, settle},
       start},
  };
  for (const auto& c : cases) {
    NormalGeometry geometry(start);
    for (const Event& event : c.events) {
      switch (event.kind) {
        case Event::kConfigure: geometry.configured(event.rect); break;
        // Both states arrive as "not normal", so the geometry cannot tell maximised from full
        // screen.
        case Event::kMaximized:
        case Event::kFullscreen: geometry.state_changed(false); break;
        case Event::kNormal: geometry.state_changed(true); break;
        case Event::kSettle: geometry.settle(); break;
      }
    }
    EXPECT_EQ(geometry.rect(), c.kept) << c.name;
  }
}

}  // namespace
}  // namespace kivora
