/*
 * Nests the activity's texts into one JSON command, built from the inside out so that each
 * finished part can be moved into the next.
 */
#include "discord/activity.h"

#include <nlohmann/json.hpp>

namespace kivora::discord {

std::string set_activity_command(int pid, const Activity& activity, const std::string& nonce) {
  // ordered_json keeps the members in the order written here. Empty texts are sent as empty
  // strings, not left out.
  nlohmann::ordered_json assets = {{"large_image", activity.large_image},
                                   {"large_text", activity.large_text}};
  nlohmann::ordered_json body = {{"details", activity.details},
                                 {"state", activity.state},
                                 {"assets", std::move(assets)}};
  nlohmann::ordered_json command = {{"cmd", "SET_ACTIVITY"},
                                    {"args", {{"pid", pid}, {"activity", std::move(body)}}},
                                    {"nonce", nonce}};
  return command.dump();
}

}  // namespace kivora::discord
