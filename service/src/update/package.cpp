/*
 * Builds a tar archive in memory and compresses it with gzip. make_tar_gz first has tar_of lay out
 * the whole archive, a header and padded content for each file in name order, and then feeds it
 * through GLib's converter until that reports the end. Both steps report failure by exception.
 */
#include "update/package.h"

#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kivora::service {
namespace {

// Writes width - 1 digits and a NUL: width 8 and value 0644 give "0000644".
void octal(char* field, size_t width, unsigned long long value) {
  std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), value);
}

std::string tar_of(const std::map<std::string, std::string>& files, long long mtime) {
  std::string archive;
  for (const auto& [name, content] : files) {
    // The name field has 100 bytes; a shorter name keeps a NUL from the zeroed header behind it.
    if (name.size() >= 100) throw std::runtime_error("archive member name too long");
    char header[512] = {};
    std::memcpy(header, name.data(), name.size());
    octal(header + 100, 8, 0644);
    octal(header + 108, 8, 0);
    octal(header + 116, 8, 0);
    octal(header + 124, 12, content.size());
    octal(header + 136, 12, static_cast<unsigned long long>(mtime));
    // The checksum is defined over the header with its own field filled with spaces, so it is
    // computed after the other fields are set.
    std::memset(header + 148, ' ', 8);
    header[156] = '0';
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    // Six digits and a NUL fill seven bytes; the eighth is set to a space below.
    std::snprintf(header + 148, 8, "%06o", sum);
    header[155] = ' ';
    archive.append(header, sizeof header);
    archive += content;
    // Content is padded to whole 512-byte blocks: 1000 bytes need 24 more. The outer remainder
    // adds nothing when the size already fits.
    archive.append((512 - content.size() % 512) % 512, '\0');
  }
  // Two zero blocks mark the end of a tar archive.
  archive.append(1024, '\0');
  return archive;
}

}  // namespace

std::string make_tar_gz(const std::map<std::string, std::string>& files, long long mtime) {
  auto tar = tar_of(files, mtime);
  GZlibCompressor* compressor = g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 6);
  std::string out;
  char buffer[16384];
  size_t offset = 0;
  while (true) {
    gsize read = 0, written = 0;
    GError* error = nullptr;
    // Once the input is used up, the flag tells the converter to finish; further calls with no
    // input collect the output it still holds.
    auto flags = offset == tar.size() ? G_CONVERTER_INPUT_AT_END : G_CONVERTER_NO_FLAGS;
    auto result = g_converter_convert(G_CONVERTER(compressor), tar.data() + offset, tar.size() - offset, buffer,
                                      sizeof buffer, flags, &read, &written, &error);
    if (result == G_CONVERTER_ERROR) {
      std::string message = error->message;
      g_clear_error(&error);
      g_object_unref(compressor);
      throw std::runtime_error("compression failed: " + message);
    }
    // One call may take just part of the input, so the offset advances by what was really read.
    offset += read;
    out.append(buffer, written);
    if (result == G_CONVERTER_FINISHED) break;
  }
  g_object_unref(compressor);
  return out;
}

}  // namespace kivora::service
