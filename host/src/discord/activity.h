#pragma once
// The activity one presence update shows, and the SET_ACTIVITY command that carries it.
#include <string>

namespace kivora::discord {

struct Activity {
  std::string details;
  std::string state;
  std::string large_image;
  std::string large_text;
};

std::string set_activity_command(int pid, const Activity& activity, const std::string& nonce);

}  // namespace kivora::discord
