/*
 * Reads an executable's kind and version straight from its ELF structures. own_elf_identity
 * describes the running program; program_version compares another file with such an identity and
 * then picks the 32-bit or 64-bit form of version_of. That walks the section table, hands each
 * usable note section to version_in_notes, and accepts the version found only if parse_semver
 * does. Sizes and offsets from the file are checked against its length before they are used.
 */
#include "update/program_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "app/version_note.h"
#include "update/semver.h"

namespace kivora::update {
namespace {

// Bounds the memory that a section size taken from the file can claim.
constexpr std::size_t kMaxNoteSection = 64 * 1024;

const char* const kNotElf = "Программа в пакете обновления не является исполняемым файлом ELF";
const char* const kOtherMachine = "Программа в пакете обновления собрана для другой машины";
const char* const kNoVersion = "В программе пакета обновления нет отметки версии";

// Fills the whole buffer or fails, so a file that ends early counts as unreadable. pread leaves
// the descriptor's own offset alone.
bool read_at(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (got <= 0) return false;
    out += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

std::size_t padded(std::size_t size, std::size_t alignment) { return (size + alignment - 1) / alignment * alignment; }

// The version in one note section's notes, if one of them is ours.
std::optional<std::string> version_in_notes(const std::vector<char>& notes, std::size_t alignment) {
  std::size_t offset = 0;
  while (offset + 12 <= notes.size()) {
    // The name size, the description size and the type, in that order.
    std::uint32_t header[3];
    std::memcpy(header, notes.data() + offset, sizeof header);
    const std::size_t name_at = offset + 12;
    const std::size_t description_at = name_at + padded(header[0], alignment);
    const std::size_t next = description_at + padded(header[1], alignment);
    // The raw sizes are tested as well as the sum, which could wrap around where size_t has 32
    // bits. One malformed note ends the search of its section.
    if (header[0] > notes.size() || header[1] > notes.size() || next > notes.size()) return std::nullopt;
    const std::string_view name(notes.data() + name_at, header[0]);
    // The stored name size counts the terminating zero, hence the extra one.
    if (header[2] == kVersionNoteType && header[0] == kVersionNoteOwner.size() + 1 &&
        name.substr(0, kVersionNoteOwner.size()) == kVersionNoteOwner && name.back() == '\0') {
      const std::string_view description(notes.data() + description_at, header[1]);
      return std::string(description.substr(0, description.find('\0')));
    }
    offset = next;
  }
  return std::nullopt;
}

template <typename Header, typename Section>
Result<std::string> version_of(int fd, std::uint64_t file_size, const ElfIdentity& machine) {
  using R = Result<std::string>;
  Header header{};
  if (!read_at(fd, &header, sizeof header, 0)) return R::failure(kNotElf);
  if (header.e_machine != machine.machine) return R::failure(kOtherMachine);
  // Position-independent executables have the type ET_DYN, so both types are accepted.
  if (header.e_type != ET_EXEC && header.e_type != ET_DYN) return R::failure(kNotElf);
  // The offset is compared first so that the subtraction cannot wrap, and dividing avoids an
  // overflowing product. With 1000 bytes, a table at 872 and 64-byte entries, at most 128 / 64 = 2
  // sections fit.
  if (header.e_shentsize != sizeof(Section) || header.e_shoff == 0 ||
      header.e_shoff > file_size || header.e_shnum > (file_size - header.e_shoff) / sizeof(Section))
    return R::failure(kNoVersion);
  std::vector<Section> sections(header.e_shnum);
  if (!read_at(fd, sections.data(), sections.size() * sizeof(Section), header.e_shoff)) return R::failure(kNotElf);
  for (const Section& section : sections) {
    // An unusable section is passed over rather than failing the file, since a later one may hold
    // the version.
    if (section.sh_type != SHT_NOTE || section.sh_size > kMaxNoteSection || section.sh_offset > file_size ||
        section.sh_size > file_size - section.sh_offset)
      continue;
    std::vector<char> notes(section.sh_size);
    if (!read_at(fd, notes.data(), notes.size(), section.sh_offset)) continue;
    auto version = version_in_notes(notes, section.sh_addralign > 4 ? 8 : 4);
    if (!version) continue;
    // The first version note found decides; a malformed one is not made good by a later section.
    if (!parse_semver(*version)) return R::failure("Отметка версии программы в пакете обновления не по правилам");
    return R::success(*version);
  }
  return R::failure(kNoVersion);
}

}  // namespace

Result<ElfIdentity> own_elf_identity() {
  using R = Result<ElfIdentity>;
  const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return R::failure("Не удалось прочитать собственную программу");
  Elf64_Ehdr header{};
  // The 16 identification bytes, then the two-byte type and machine. Both ELF classes lay these 20
  // bytes out alike, so the 64-bit struct serves for either.
  const bool read = read_at(fd, &header, EI_NIDENT + 4, 0);
  ::close(fd);
  if (!read || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return R::failure("Собственная программа не является файлом ELF");
  return R::success({header.e_ident[EI_CLASS], header.e_ident[EI_DATA], header.e_machine});
}

Result<std::string> program_version(int fd, const ElfIdentity& machine) {
  using R = Result<std::string>;
  struct stat info {};
  unsigned char ident[EI_NIDENT] = {};
  if (::fstat(fd, &info) != 0 || !read_at(fd, ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
    return R::failure(kNotElf);
  // version_of reads multi-byte fields as they lie, so the byte order has to be settled before it
  // runs.
  if (ident[EI_CLASS] != machine.elf_class || ident[EI_DATA] != machine.byte_order) return R::failure(kOtherMachine);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (machine.elf_class == ELFCLASS64) return version_of<Elf64_Ehdr, Elf64_Shdr>(fd, size, machine);
  if (machine.elf_class == ELFCLASS32) return version_of<Elf32_Ehdr, Elf32_Shdr>(fd, size, machine);
  return R::failure(kOtherMachine);
}

}  // namespace kivora::update
