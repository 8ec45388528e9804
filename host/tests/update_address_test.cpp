/*
 * Checks which addresses an update may be fetched from and how a file name is taken from one. Each
 * address is tried twice, with loopback http allowed and without, and https has to pass both
 * times.
 */
#include "update/update_address.h"

#include <gtest/gtest.h>

namespace kivora::update {
namespace {

TEST(UpdateAddress, OnlyHttpsOrLoopbackHttpWhenAllowed) {
  struct Case {
    const char* address;
    bool in_development;  // loopback http allowed
    bool in_release;
  };
  const Case cases[] = {
      {"https://update.kivora.net/rerod/linux/x86_64/manifest.json", true, true},
      {"HTTPS://update.kivora.net/p.tar.gz", true, true},
      {"http://update.kivora.net/p.tar.gz", false, false},
      {"http://127.0.0.1:8790/update/p.tar.gz", true, false},
      {"http://127.10.0.1/update/p.tar.gz", true, false},
      {"http://localhost:8790/update/", true, false},
      {"http://[::1]:8790/update/", true, false},
      {"http://127.0.0.1.example.net/p.tar.gz", false, false},
      {"http://localhost.example.net/p.tar.gz", false, false},
      {"http://user@127.0.0.1/p.tar.gz", false, false},
      {"http://127.0.0.1@example.net/p.tar.gz", false, false},
      {"http://127.0.0.256/p.tar.gz", false, false},
      {"http://128.0.0.1/p.tar.gz", false, false},
      {"file:///tmp/p.tar.gz", false, false},
      {"data:application/gzip;base64,AAAA", false, false},
      {"https://", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(allowed_update_address(c.address, true), c.in_development) << c.address;
    EXPECT_EQ(allowed_update_address(c.address, false), c.in_release) << c.address;
  }
}

TEST(UpdateAddress, FileNameIsTheLastPathSegment) {
  EXPECT_EQ(address_file_name("https://u.net/update/packages/kivora_0.6.0_linux_x86_64.tar.gz"),
            "kivora_0.6.0_linux_x86_64.tar.gz");
  // The slashes in the query and the fragment do not count, so both are cut off before the last
  // segment is taken.
  EXPECT_EQ(address_file_name("https://u.net/p/k.tar.gz?token=a/b#part/c"), "k.tar.gz");
  EXPECT_EQ(address_file_name("https://u.net/packages/"), "");
  // Without a path the host must not be taken for a file name.
  EXPECT_EQ(address_file_name("https://u.net"), "");
}

}  // namespace
}  // namespace kivora::update
