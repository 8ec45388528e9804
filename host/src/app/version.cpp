// The version this executable reports; compiled once per executable so that a later version of
// the same tree can be built beside it.
#include "app/identity.h"

namespace kivora {

const std::string_view kVersion = KIVORA_VERSION;
const int kVersionParts[3] = {KIVORA_VERSION_MAJOR, KIVORA_VERSION_MINOR, KIVORA_VERSION_PATCH};

}  // namespace kivora
