/*
 * Turns the command line into an Options value in one pass over argv. Three paths start from
 * build-time defaults and can be overridden, while the port and the data folder have to be given;
 * those two are checked once the whole line has been read.
 */
#include "app/options.h"

#include <charconv>
#include <cstring>

namespace kivora::service {

const char* const kUsage =
    "usage: kivora-service --port N --data DIR [--media DIR] [--update-key FILE] [--update-builds DIR] [--test-control]\n"
    "  --port N           loopback port to serve on (0 picks a free one)\n"
    "  --data DIR         folder for the database and uploads (created and seeded when empty)\n"
    "  --media DIR        demo media made by scripts/demo-media.sh (default: the build's demo-media)\n"
    "  --update-key FILE  minisign secret key that signs update packages (default: the build's key)\n"
    "  --update-builds DIR  folder of <version>/kivora executables packaged as updates (default: the build's)\n"
    "  --test-control     also serve the test-control API under /test-control/\n";

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options options;
  options.media_dir = KIVORA_SERVICE_MEDIA_DIR;
  options.update_key = KIVORA_SERVICE_UPDATE_KEY;
  options.update_builds = KIVORA_SERVICE_UPDATE_BUILDS;
  bool have_port = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i onto the value, so the outer loop goes on with the argument after it. The value is
    // taken as it stands: "--data --media" sets the data folder to "--media".
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      error.clear();
      return std::nullopt;
    } else if (arg == "--test-control") {
      options.test_control = true;
    } else if (arg == "--port") {
      auto v = value("--port");
      if (!v) return std::nullopt;
      int port = -1;
      // The end check refuses trailing text such as "80x", and the range check refuses "-1", which
      // parses as a number.
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), port);
      if (ec != std::errc() || end != v->data() + v->size() || port < 0 || port > 65535) {
        error = "--port must be a number from 0 to 65535";
        return std::nullopt;
      }
      options.port = port;
      have_port = true;
    } else if (arg == "--data" || arg == "--media" || arg == "--update-key" || arg == "--update-builds") {
      auto v = value(arg.c_str());
      if (!v) return std::nullopt;
      // With empty values refused here, an empty data_dir after the loop can only mean that --data
      // was absent.
      if (v->empty()) {
        error = arg + " must not be empty";
        return std::nullopt;
      }
      (arg == "--data"         ? options.data_dir
       : arg == "--media"      ? options.media_dir
       : arg == "--update-key" ? options.update_key
                               : options.update_builds) = *v;
    } else {
      error = "unknown argument: " + arg;
      return std::nullopt;
    }
  }
  if (!have_port) error = "--port is required";
  else if (options.data_dir.empty()) error = "--data is required";
  // Failure is read from the message itself, so the caller must pass in an empty error.
  if (!error.empty()) return std::nullopt;
  return options;
}

}  // namespace kivora::service
