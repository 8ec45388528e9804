#pragma once
// What the running instance does when a later launch is handed to it: the launch's zelt links go
// to the deep-link service, then the one line goes to standard output. Nothing else happens.
#include <ostream>

#include "deep_link/deep_link_service.h"
#include "instance/launch.h"

namespace kivora::instance {

void on_second_launch(const Launch& launch, deep_link::DeepLinkService& links, std::ostream& out);

}  // namespace kivora::instance
