#include "update/package.h"

#include <zlib.h>

#include <cstring>

namespace kivora::update {
namespace {

constexpr size_t kBlock = 512;
constexpr size_t kMaxUnpacked = size_t{1} << 30;

Result<std::string> gunzip(std::string_view packed) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return Result<std::string>::failure("Не удалось распаковать обновление");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char buffer[1 << 16];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
    if (out.size() > kMaxUnpacked) status = Z_MEM_ERROR;
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the input ended early
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return Result<std::string>::failure("Пакет обновления повреждён");
  return Result<std::string>::success(std::move(out));
}

// A ustar header's octal number field.
bool octal(const char* field, size_t width, size_t& value) {
  value = 0;
  size_t i = 0;
  while (i < width && field[i] == ' ') ++i;
  bool digits = false;
  for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i) {
    value = value * 8 + static_cast<size_t>(field[i] - '0');
    digits = true;
  }
  return digits;
}

}  // namespace

Result<std::string> executable_from_package(std::string_view package) {
  using R = Result<std::string>;
  auto unpacked = gunzip(package);
  if (!unpacked.ok()) return unpacked;
  std::string_view tar = unpacked.value();
  size_t offset = 0;
  while (offset + kBlock <= tar.size()) {
    const char* header = tar.data() + offset;
    if (header[0] == '\0') break;  // the end-of-archive blocks
    size_t size = 0;
    if (!octal(header + 124, 12, size) || size > tar.size() - offset - kBlock)
      return R::failure("Пакет обновления повреждён");
    std::string_view name(header, strnlen(header, 100));
    const char type = header[156];
    if ((type == '0' || type == '\0') && name == kPackageExecutable)
      return R::success(std::string(tar.substr(offset + kBlock, size)));
    offset += kBlock + (size + kBlock - 1) / kBlock * kBlock;
  }
  return R::failure("В пакете обновления нет программы");
}

}  // namespace kivora::update
