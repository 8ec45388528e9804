#pragma once
// Command-line options of kivora-service.

#include <optional>
#include <string>

namespace kivora::service {

struct Options {
  int port = 8790;
  std::string data_dir;
  std::string media_dir;
  std::string update_key;
  std::string update_builds;  // <version>/kivora: executables of this tree that updates carry
  bool test_control = false;
};

extern const char* const kUsage;

// Parses argv; on a bad command line returns nullopt and sets `error` (empty for --help).
std::optional<Options> parse_options(int argc, char** argv, std::string& error);

}  // namespace kivora::service
