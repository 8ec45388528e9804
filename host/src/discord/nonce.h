#pragma once
#include <string>

namespace kivora::discord {

// A fresh random version-4 UUID in its text form.
std::string uuid_v4();

}  // namespace kivora::discord
