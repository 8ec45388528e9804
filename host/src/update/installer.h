#pragma once
// Puts a downloaded package's executable in place of the running one.
#include <filesystem>
#include <string>

#include "base/result.h"
#include "update/minisign.h"
#include "update/program_check.h"

namespace kivora::update {

struct InstallRequest {
  PublicKey key;
  std::filesystem::path executable;  // the installed executable to replace
  std::filesystem::path package;     // the downloaded package file
  Prehash prehash;                   // of the package file, taken while it arrived
  std::string signature_field;       // the manifest's Base64 signature
  std::string package_url;           // where the package came from
  std::string version;               // the version the manifest offers
  std::string running_version;
  ElfIdentity machine;               // what the running executable is built for
};

// Checks the package against the signature and the key, and binds it to the manifest: the
// trusted comment's "file:", where present, is the address's file name; the program inside is an
// ELF executable for this machine whose version note equals the offered version, which is newer
// than the running one. Then replaces the executable atomically (a temporary file in its folder,
// with the old file's permission bits, flushed, renamed over it). On any failure the old
// executable is left as it was. The package file is removed in every case.
Result<Done> install_package(const InstallRequest& request);

}  // namespace kivora::update
