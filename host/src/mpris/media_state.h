#pragma once
// What the desktop's media controls are told about the player, and what they ask of it. Kept
// apart from D-Bus so it can be tested alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/command.h"

namespace kivora::mpris {

struct MediaState {
  std::string title;    // the title's name
  std::string episode;  // e.g. "3 серия"
  bool playing = false;
  double position = 0;  // seconds, at the moment of the report
  double duration = 0;  // seconds; 0 while unknown
  bool can_next = false;
  // changes with every episode, so the desktop sees a new track
  long long track = 0;
};

// Reads the arguments of `mpris.update`; an error text for a malformed one.
Result<MediaState> read_media_state(const bridge::Json& args);

// The position in microseconds, `elapsed` seconds after the report (stands while paused, never
// past the duration when it is known).
int64_t position_us(const MediaState& state, double elapsed);

// The page event for a call of the player interface; none for calls the player does not take.
// `argument_us` is the offset of Seek and the position of SetPosition.
std::optional<bridge::Json> command_for(std::string_view method, int64_t argument_us = 0);

}  // namespace kivora::mpris
