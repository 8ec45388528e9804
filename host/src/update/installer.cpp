#include "update/installer.h"

#include "store/atomic_file.h"
#include "update/package.h"

namespace kivora::update {

Result<Done> install_package(const PublicKey& key, const std::filesystem::path& executable, std::string_view package,
                             std::string_view signature_field) {
  using R = Result<Done>;
  auto signature = decode_signature_field(signature_field);
  if (!signature.ok()) return R::failure(signature.error());
  if (auto verified = verify_signature(key, package, signature.value()); !verified.ok()) return verified;
  auto program = executable_from_package(package);
  if (!program.ok()) return R::failure(program.error());
  if (program.value().empty()) return R::failure("В пакете обновления пустая программа");
  auto written = write_file_atomically(executable, program.value(), 0755);
  if (!written.ok()) return R::failure("Не удалось установить обновление: " + written.error());
  return written;
}

}  // namespace kivora::update
