/*
 * Takes a downloaded package to the installed executable in a fixed order: signature, unpacking
 * into a temporary file, version, permission bits and, last, the replacement. The first step to
 * fail ends the run with its error, and the installed executable is not written to before the
 * replacement. The signature is checked against the `prehash` in the request, not by reading the
 * package again, so that hash must belong to the file at `package`.
 */
#include "update/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/atomic_file.h"
#include "update/package.h"
#include "update/semver.h"
#include "update/update_address.h"

namespace kivora::update {
namespace {

Result<Done> check_signature(const InstallRequest& request) {
  using R = Result<Done>;
  auto signature = decode_signature_field(request.signature_field);
  if (!signature.ok()) return R::failure(signature.error());
  auto comment = verify_prehashed(request.key, request.prehash, signature.value());
  if (!comment.ok()) return R::failure(comment.error());
  const auto signed_name = trusted_file_name(comment.value());
  // When the comment yields no name there is nothing to compare, and the check passes.
  if (signed_name && *signed_name != address_file_name(request.package_url))
    return R::failure("Подпись обновления сделана для другого файла: " + *signed_name);
  return R::success({});
}

Result<Done> check_version(const InstallRequest& request, const std::string& program_version) {
  using R = Result<Done>;
  // Compared as text, so 1.2.0 and 1.2.0+5 do not match even though their precedence is equal.
  if (program_version != request.version)
    return R::failure("Программа в пакете обновления версии " + program_version + ", а не " + request.version);
  const auto offered = parse_semver(program_version);
  const auto running = parse_semver(request.running_version);
  // Equal precedence is refused too: 1.4.0 does not install over 1.4.0. A version that does not
  // parse on either side also ends here.
  if (!offered || !running || compare_precedence(*offered, *running) <= 0)
    return R::failure("Версия " + program_version + " не новее установленной " + request.running_version);
  return R::success({});
}

// Takes the program out of the package into `program` and checks it.
Result<Done> prepare_program(const InstallRequest& request, int program) {
  using R = Result<Done>;
  const int package = ::open(request.package.c_str(), O_RDONLY | O_CLOEXEC);
  if (package < 0) return R::failure("Не удалось открыть пакет обновления: " + describe_os_error(errno));
  auto extracted = extract_program(package, program);
  ::close(package);
  if (!extracted.ok()) return extracted;
  auto version = program_version(program, request.machine);
  if (!version.ok()) return R::failure(version.error());
  if (auto fits = check_version(request, version.value()); !fits.ok()) return fits;
  struct stat installed {};
  // The temporary file was created with mode 0600, so without this the new program could not be
  // executed. The mask drops the file type bits that `st_mode` also carries.
  if (::stat(request.executable.c_str(), &installed) != 0 || ::fchmod(program, installed.st_mode & 07777) != 0)
    return R::failure("Не удалось установить обновление: " + describe_os_error(errno));
  return R::success({});
}

Result<Done> install(const InstallRequest& request) {
  using R = Result<Done>;
  if (auto signed_ok = check_signature(request); !signed_ok.ok()) return signed_ok;
  // Made in the executable's own folder because a rename cannot cross filesystems.
  auto program = create_temporary_file(request.executable.parent_path(), 0600);
  if (!program.ok()) return R::failure("Не удалось установить обновление: " + program.error());
  if (auto prepared = prepare_program(request, program.value().fd); !prepared.ok()) {
    ::close(program.value().fd);
    ::unlink(program.value().path.c_str());
    return prepared;
  }
  auto replaced = replace_with_temporary(program.value(), request.executable);
  if (!replaced.ok()) return R::failure("Не удалось установить обновление: " + replaced.error());
  return replaced;
}

}  // namespace

Result<Done> install_package(const InstallRequest& request) {
  auto installed = install(request);
  ::unlink(request.package.c_str());
  return installed;
}

}  // namespace kivora::update
