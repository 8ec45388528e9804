/*
 * Checks the limits that cut off an update download: largest size, deadline, least amount per time
 * window and projected remaining time. Times are passed in as arguments, so no test waits. Each
 * case reports arrivals to a DownloadWatch and then asks for a check at a chosen second; a length
 * may be announced before the first arrival. The error texts are checked too, since the viewer
 * reads them.
 */
#include "update/download_watch.h"

#include <gtest/gtest.h>

#include <optional>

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
  // At most 1000 bytes and 100 s, with at least 160 bytes in each 30 s.
  const DownloadLimits limits{1000, 100s, 160, 30s};
  // The steady rate is checked at 65 s: the last 30 s hold the arrivals at 40, 50 and 60 s, 180
  // bytes in all, which is enough. In the trickle case the 30 s before second 62 hold only 2
  // bytes, and the early 500 no longer help.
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
    // The first broken limit is kept: later arrivals and the final check are skipped, so its
    // reason is the one compared.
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
  // An announced length is judged before any byte arrives, and the largest size itself is still
  // allowed.
  EXPECT_TRUE(watch.announced(1000).ok());
  EXPECT_FALSE(watch.announced(1001).ok());
}

TEST(UpdateDownloadWatch, AnAnnouncedLengthThatWouldTakeTooLongAtTheAverageRateIsCutOff) {
  struct Projection {
    const char* what;
    std::optional<std::uint64_t> length;
    std::vector<std::pair<int, std::uint64_t>> arrivals;
    int checked_at;
    bool within;
  };
  // 10 000 bytes; the rest may take at most a minute; no floor of its own.
  const DownloadLimits limits{100000, 1000s, 0, 30s, 60s};
  // The average counts from the start. In the stall case 4010 bytes in 100 s make about 40 bytes a
  // second, so the remaining 5990 would take about 149 s, over the 60 allowed. The slow start
  // projects far worse, but it is not judged before the first 30 s are over.
  const Projection cases[] = {
      {"a slow start inside the first window", 10000, {{1, 10}}, 29, true},
      {"half in 30 s: the rest in 30 s more", 10000, {{30, 5000}}, 30, true},
      {"a tenth in 30 s: the rest would take 270 s", 10000, {{30, 1000}}, 30, false},
      {"a fast start does not excuse a stall", 10000, {{1, 4000}, {100, 10}}, 200, false},
      {"no announced length: only the floor applies", std::nullopt, {{30, 1000}}, 30, true},
  };
  for (const auto& c : cases) {
    const Clock::time_point start{};
    DownloadWatch watch(limits, start);
    // Without an announced length the remainder is unknown and nothing can be projected.
    if (c.length) ASSERT_TRUE(watch.announced(*c.length).ok());
    Result<Done> outcome = Result<Done>::success({});
    for (const auto& [second, bytes] : c.arrivals)
      if (outcome.ok()) outcome = watch.arrived(bytes, start + std::chrono::seconds(second));
    if (outcome.ok()) outcome = watch.check(start + std::chrono::seconds(c.checked_at));
    EXPECT_EQ(outcome.ok(), c.within) << c.what << ": " << (outcome.ok() ? "" : outcome.error());
  }
  // 1 MiB of 3 has arrived by second 40, so the other 2 MiB would take 80 s at that rate, more
  // than the minute allowed.
  DownloadWatch watch({std::uint64_t{64} << 20, 1000s, 0, 30s, 60s}, Clock::time_point{});
  ASSERT_TRUE(watch.announced(std::uint64_t{3} << 20).ok());
  ASSERT_TRUE(watch.arrived(std::uint64_t{1} << 20, Clock::time_point{} + 1s).ok());
  EXPECT_EQ(watch.check(Clock::time_point{} + 40s).error(),
            "Загрузка обновления идёт слишком медленно: оставшиеся 2,0 МБ загружались бы дольше 1 мин");
}

TEST(UpdateDownloadWatch, TheUpdateServiceLimitsReadAsTheViewerSeesThem) {
  // No fifth limit is given here, so what can trip is the size, the deadline or the 16 KiB per 30
  // s.
  DownloadWatch watch({std::uint64_t{512} << 20, 30min, 16 * 1024, 30s}, Clock::time_point{});
  // One byte over the limit; the text names the limit in MiB, not the length received.
  EXPECT_EQ(watch.announced((std::uint64_t{512} << 20) + 1).error(), "Ответ сервера обновлений больше допустимых 512 МиБ");
  // Nothing has arrived when the first window ends, which is the earliest moment the rate is
  // judged.
  EXPECT_EQ(watch.check(Clock::time_point{} + 30s).error(),
            "Загрузка обновления идёт слишком медленно: за 30 с получено меньше 16 КиБ");
}

}  // namespace
}  // namespace kivora::update
