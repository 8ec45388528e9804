#pragma once
// What a launch hands to the running instance: its argument list and its working folder.
#include <optional>
#include <string>
#include <vector>

namespace kivora::instance {

struct Launch {
  std::vector<std::string> args;
  std::string cwd;

  bool operator==(const Launch&) const = default;
};

// This process's own launch.
Launch launch_of(int argc, char** argv);

std::string encode_launch(const Launch& launch);
// Nothing when the bytes are not a launch message.
std::optional<Launch> decode_launch(const std::string& bytes);

}  // namespace kivora::instance
