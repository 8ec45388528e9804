#include "update/download_watch.h"

#include <gtest/gtest.h>

namespace kivora::update {
namespace {

using namespace std::chrono_literals;

// Arrivals at seconds after the start, then a check at `checked_at`.
struct Case {
  const char* what;
  std::vector<std::pair<int, std::uint64_t>> arrivals;
  int checked_at;
  const char* broken;  // part of the reason, or nullptr while within the limits
};

TEST(UpdateDownloadWatch, SizeDeadlineAndRateLimits) {
  const DownloadLimits limits{1000, 100s, 160, 30s};
  const Case cases[] = {
      {"nothing yet inside the first window", {}, 29, nullptr},
      {"nothing in the first window", {}, 30, "слишком медленно"},
      {"enough in the last 30 s", {{5, 100}, {25, 100}}, 31, nullptr},
      {"enough once, then a trickle", {{1, 500}, {40, 1}, {60, 1}}, 62, "слишком медленно"},
      {"a steady rate", {{10, 60}, {20, 60}, {30, 60}, {40, 60}, {50, 60}, {60, 60}}, 65, nullptr},
      {"past the deadline", {{10, 60}, {20, 60}, {30, 60}, {40, 60}, {50, 60}, {60, 60}, {70, 60}, {80, 60}, {90, 60}},
       100, "не завершилась за 100 с"},
      {"more than the largest size", {{1, 600}, {2, 401}}, 3, "больше допустимых 1000 байт"},
      {"exactly the largest size", {{1, 600}, {2, 400}}, 3, nullptr},
  };
  for (const auto& c : cases) {
    const Clock::time_point start{};
    DownloadWatch watch(limits, start);
    Result<Done> outcome = Result<Done>::success({});
    for (const auto& [second, bytes] : c.arrivals)
      if (outcome.ok()) outcome = watch.arrived(bytes, start + std::chrono::seconds(second));
    if (outcome.ok()) outcome = watch.check(start + std::chrono::seconds(c.checked_at));
    if (c.broken == nullptr) {
      EXPECT_TRUE(outcome.ok()) << c.what << ": " << (outcome.ok() ? "" : outcome.error());
    } else {
      ASSERT_FALSE(outcome.ok()) << c.what;
      EXPECT_NE(outcome.error().find(c.broken), std::string::npos) << c.what << ": " << outcome.error();
    }
  }
  DownloadWatch watch(limits, Clock::time_point{});
  EXPECT_TRUE(watch.announced(1000).ok());
  EXPECT_FALSE(watch.announced(1001).ok());
}

TEST(UpdateDownloadWatch, TheUpdateServiceLimitsReadAsTheViewerSeesThem) {
  DownloadWatch watch({std::uint64_t{512} << 20, 30min, 16 * 1024, 30s}, Clock::time_point{});
  EXPECT_EQ(watch.announced((std::uint64_t{512} << 20) + 1).error(), "Ответ сервера обновлений больше допустимых 512 МиБ");
  EXPECT_EQ(watch.check(Clock::time_point{} + 30s).error(),
            "Загрузка обновления идёт слишком медленно: за 30 с получено меньше 16 КиБ");
}

}  // namespace
}  // namespace kivora::update
