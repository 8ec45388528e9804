/*
 * Feeds a later launch's arguments to the deep-link service, then writes the token-free line,
 * flushed at once.
 */
#include "instance/second_launch.h"

#include "instance/second_launch_line.h"

namespace kivora::instance {

void on_second_launch(const Launch& launch, deep_link::DeepLinkService& links, std::ostream& out) {
  links.receive(launch.args);
  out << second_launch_line(launch.args) << std::endl;
}

}  // namespace kivora::instance
