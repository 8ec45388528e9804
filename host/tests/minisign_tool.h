#pragma once
// Key pairs and signatures made by the reference minisign command, for the update tests.
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kivora::testing {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string base64(const std::string& data) {
  std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return out;
}

inline bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A minisign key pair made in `folder` under `name` (name.pub, name.key).
struct MinisignKeyPair {
  std::filesystem::path public_file, secret_file;

  MinisignKeyPair(const std::filesystem::path& folder, const std::string& name)
      : public_file(folder / (name + ".pub")), secret_file(folder / (name + ".key")) {
    run(std::string(KIVORA_MINISIGN) + " -G -W -p '" + public_file.string() + "' -s '" + secret_file.string() + "'");
  }

  // The configured form: the Base64 text of the whole public-key file.
  std::string configured() const { return base64(read_bytes(public_file)); }

  // The signature file text for `file`; `legacy` makes the old unhashed kind.
  std::string sign(const std::filesystem::path& file, bool legacy = false) const {
    auto signature = file.string() + ".minisig";
    run(std::string(KIVORA_MINISIGN) + " -S " + (legacy ? "-l " : "") + "-s '" + secret_file.string() + "' -m '" +
        file.string() + "' -x '" + signature + "' -t 'file:" + file.filename().string() + "'");
    return read_bytes(signature);
  }
};

}  // namespace kivora::testing
