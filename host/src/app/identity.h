#pragma once
// Who the application is: fixed at build time.
#include <string_view>

namespace kivora {

inline constexpr std::string_view kProductName = "kivora";
extern const std::string_view kVersion;  // app/version.cpp
extern const int kVersionParts[3];
inline constexpr std::string_view kBundleIdentifier = "net.kivora.papp";
inline constexpr std::string_view kWindowLabel = "main";
inline constexpr int kWindowWidth = 1024;
inline constexpr int kWindowHeight = 650;

#ifdef KIVORA_RELEASE
inline constexpr bool kReleaseBuild = true;
#else
inline constexpr bool kReleaseBuild = false;
#endif

}  // namespace kivora
