// The version this executable reports; compiled once per executable so that a later version of
// the same tree can be built beside it.
#include <cstdint>

#include "app/identity.h"
#include "app/version_note.h"

namespace kivora {

const std::string_view kVersion = KIVORA_VERSION;
const int kVersionParts[3] = {KIVORA_VERSION_MAJOR, KIVORA_VERSION_MINOR, KIVORA_VERSION_PATCH};

namespace {

struct VersionNote {
  std::uint32_t name_size;
  std::uint32_t description_size;
  std::uint32_t type;
  char name[8];
  char description[kVersionNoteSize];
};
static_assert(kVersionNoteOwner.size() + 1 <= sizeof(VersionNote::name));
static_assert(sizeof(KIVORA_VERSION) <= kVersionNoteSize);

[[gnu::section(".note.kivora.version"), gnu::used, gnu::aligned(4)]] const VersionNote kVersionNote{
    kVersionNoteOwner.size() + 1, kVersionNoteSize, kVersionNoteType, "Kivora", KIVORA_VERSION};

}  // namespace
}  // namespace kivora
