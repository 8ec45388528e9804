/*
 * Translates between the page and the desktop's media controls. read_media_state validates a whole
 * report before any of it is returned, position_us projects that report forward to the present,
 * and command_for turns a player call into an event for the page. The page's side counts in
 * seconds, the desktop's in microseconds. Nothing is stored here, so the caller keeps the state
 * and measures the elapsed time.
 */
#include "mpris/media_state.h"

#include <algorithm>
#include <cmath>

namespace kivora::mpris {
namespace {

// A missing, non-numeric, negative or non-finite value all give nothing, so the caller needs one
// check; zero is valid.
std::optional<double> seconds_of(const bridge::Json& args, const char* name) {
  if (!args.contains(name) || !args[name].is_number()) return std::nullopt;
  double value = args[name].get<double>();
  if (!std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

}  // namespace

Result<MediaState> read_media_state(const bridge::Json& args) {
  if (!args.is_object()) return Result<MediaState>::failure("mpris.update: ожидался объект");
  MediaState state;
  auto text = [&](const char* name, std::string& out) {
    if (!args.contains(name) || !args[name].is_string()) return false;
    out = args[name].get<std::string>();
    return true;
  };
  auto position = seconds_of(args, "position");
  auto duration = seconds_of(args, "duration");
  // One bad field rejects the whole report, so a half-filled state never gets out.
  if (!text("title", state.title) || !text("episode", state.episode) || !position || !duration ||
      !args.contains("playing") || !args["playing"].is_boolean() || !args.contains("can_next") ||
      !args["can_next"].is_boolean() || !args.contains("track") || !args["track"].is_number_integer()) {
    return Result<MediaState>::failure(
        "mpris.update: нужны title, episode, track, playing, position, duration и can_next");
  }
  state.position = *position;
  state.duration = *duration;
  state.playing = args["playing"].get<bool>();
  state.can_next = args["can_next"].get<bool>();
  state.track = args["track"].get<long long>();
  return Result<MediaState>::success(state);
}

int64_t position_us(const MediaState& state, double elapsed) {
  // A negative elapsed time counts as zero, so the position never falls behind the report.
  double seconds = state.position + (state.playing ? std::max(elapsed, 0.0) : 0.0);
  // At position 10 and duration 12, 2.5 seconds of play give 12.5, cut to 12 and returned as
  // 12000000.
  if (state.duration > 0) seconds = std::min(seconds, state.duration);
  return static_cast<int64_t>(std::llround(seconds * 1e6));
}

std::optional<bridge::Json> command_for(std::string_view method, int64_t argument_us) {
  if (method == "Play") return bridge::Json{{"action", "play"}};
  // Stop has no event of its own: the page just pauses.
  if (method == "Pause" || method == "Stop") return bridge::Json{{"action", "pause"}};
  if (method == "PlayPause") return bridge::Json{{"action", "play_pause"}};
  if (method == "Next") return bridge::Json{{"action", "next"}};
  // The offset keeps its sign, so -5000000 becomes -5.0, a step back.
  if (method == "Seek") return bridge::Json{{"action", "seek"}, {"offset", static_cast<double>(argument_us) / 1e6}};
  if (method == "SetPosition") {
    return bridge::Json{{"action", "set_position"}, {"position", static_cast<double>(argument_us) / 1e6}};
  }
  return std::nullopt;
}

}  // namespace kivora::mpris
