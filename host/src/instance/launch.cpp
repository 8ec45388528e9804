/*
 * Captures a launch and carries it between processes as a JSON object with "args" and "cwd";
 * decoding checks every field, because the bytes come from another process.
 */
#include "instance/launch.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

namespace kivora::instance {

Launch launch_of(int argc, char** argv) {
  std::error_code error;
  const auto cwd = std::filesystem::current_path(error);
  // An unreadable working folder, such as a deleted one, becomes an empty string and does not stop
  // the launch.
  return {std::vector<std::string>(argv, argv + argc), error ? std::string() : cwd.string()};
}

std::string encode_launch(const Launch& launch) {
  return nlohmann::json{{"args", launch.args}, {"cwd", launch.cwd}}.dump();
}

std::optional<Launch> decode_launch(const std::string& bytes) {
  // With exceptions off, bad JSON gives a discarded value, which the object check below turns
  // away.
  auto message = nlohmann::json::parse(bytes, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  auto args = message.find("args");
  auto cwd = message.find("cwd");
  if (args == message.end() || !args->is_array() || cwd == message.end() || !cwd->is_string()) {
    return std::nullopt;
  }
  Launch launch{{}, cwd->get<std::string>()};
  for (const auto& arg : *args) {
    if (!arg.is_string()) return std::nullopt;
    launch.args.push_back(arg.get<std::string>());
  }
  return launch;
}

}  // namespace kivora::instance
