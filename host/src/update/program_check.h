#pragma once
// What an update's program is, read from its ELF header and notes without running it.
#include <cstdint>
#include <string>

#include "base/result.h"

namespace kivora::update {

// The kind of machine code an ELF file holds: its class (32 or 64 bit), byte order and machine.
struct ElfIdentity {
  unsigned char elf_class = 0;
  unsigned char byte_order = 0;
  std::uint16_t machine = 0;

  bool operator==(const ElfIdentity&) const = default;
};

// The identity of the running executable.
Result<ElfIdentity> own_elf_identity();

// The version note (app/version_note.h) of the ELF executable open as `fd`, when it is an
// executable for `machine` and carries a well-formed version; otherwise a Russian text saying why
// it cannot be installed.
Result<std::string> program_version(int fd, const ElfIdentity& machine);

}  // namespace kivora::update
