/*
 * Judges a running download from the byte counts and times the caller passes in; it reads no clock
 * itself. `arrived` adds a piece to the total and to the queue of recent pieces, tests the size
 * limit and hands over to `check`, which drops aged pieces and then tests the deadline, the recent
 * rate and the projected wait. A stalled download brings no pieces, so it is noticed only if
 * `check` is also called in between.
 */
#include "update/download_watch.h"

namespace kivora::update {
namespace {

std::string size_text(std::uint64_t bytes) {
  // A larger unit is used only when it divides evenly, so 1536 stays in bytes instead of being
  // rounded.
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " МиБ";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " КиБ";
  return std::to_string(bytes) + " байт";
}

std::string duration_text(Clock::duration duration) {
  if (duration >= std::chrono::minutes(1) && duration % std::chrono::minutes(1) == Clock::duration::zero())
    return std::to_string(std::chrono::duration_cast<std::chrono::minutes>(duration).count()) + " мин";
  const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count() / 1000.0;
  std::string text = std::to_string(seconds);
  // `to_string` gives six decimals: 1.500000 is cut to 1.5, and 30.000000 to `30.`, whose point
  // the next line drops.
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text + " с";
}

}  // namespace

std::string megabytes_text(std::uint64_t bytes) {
  // Adding half of 2^20 rounds to the nearest tenth: 1572864 bytes give 15 tenths, shown as 1,5.
  const auto tenths = (bytes * 10 + (1u << 19)) >> 20;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " МБ";
}

DownloadWatch::DownloadWatch(DownloadLimits limits, Clock::time_point start) : limits_(limits), start_(start) {}

Result<Done> DownloadWatch::announced(std::uint64_t length) {
  length_ = length;
  if (length > limits_.max_bytes)
    return Result<Done>::failure("Ответ сервера обновлений больше допустимых " + size_text(limits_.max_bytes));
  return Result<Done>::success({});
}

Result<Done> DownloadWatch::arrived(std::uint64_t bytes, Clock::time_point now) {
  total_ += bytes;
  in_window_ += bytes;
  recent_.emplace_back(now, bytes);
  if (total_ > limits_.max_bytes)
    return Result<Done>::failure("Ответ сервера обновлений больше допустимых " + size_text(limits_.max_bytes));
  return check(now);
}

Result<Done> DownloadWatch::check(Clock::time_point now) {
  if (now - start_ >= limits_.deadline)
    return Result<Done>::failure("Загрузка обновления не завершилась за " + duration_text(limits_.deadline));
  // `in_window_` stays equal to the sum of the queue; a piece exactly one window old still counts.
  while (!recent_.empty() && now - recent_.front().first > limits_.window) {
    in_window_ -= recent_.front().second;
    recent_.pop_front();
  }
  if (now - start_ >= limits_.window && in_window_ < limits_.min_bytes)
    return Result<Done>::failure("Загрузка обновления идёт слишком медленно: за " + duration_text(limits_.window) +
                                 " получено меньше " + size_text(limits_.min_bytes));
  // `length_ > total_` keeps the unsigned subtraction below from wrapping, and `total_ > 0` keeps
  // the division from being by zero.
  if (limits_.max_remaining > Clock::duration::zero() && length_ > total_ && total_ > 0 &&
      now - start_ >= limits_.window) {
    // The rest at the average rate so far: (length - total) / (total / elapsed).
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
    // With 30 of 90 bytes in 10 seconds, the other 60 come out at 20 seconds.
    const long double remaining_ms = static_cast<long double>(length_ - total_) * elapsed / total_;
    const auto limit_ms = std::chrono::duration_cast<std::chrono::milliseconds>(limits_.max_remaining).count();
    if (remaining_ms > limit_ms)
      return Result<Done>::failure("Загрузка обновления идёт слишком медленно: оставшиеся " +
                                   megabytes_text(length_ - total_) + " загружались бы дольше " +
                                   duration_text(limits_.max_remaining));
  }
  return Result<Done>::success({});
}

}  // namespace kivora::update
