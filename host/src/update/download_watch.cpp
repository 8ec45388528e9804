#include "update/download_watch.h"

namespace kivora::update {
namespace {

std::string size_text(std::uint64_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " МиБ";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " КиБ";
  return std::to_string(bytes) + " байт";
}

std::string duration_text(Clock::duration duration) {
  const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count() / 1000.0;
  std::string text = std::to_string(seconds);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text + " с";
}

}  // namespace

DownloadWatch::DownloadWatch(DownloadLimits limits, Clock::time_point start) : limits_(limits), start_(start) {}

Result<Done> DownloadWatch::announced(std::uint64_t length) const {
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
  while (!recent_.empty() && now - recent_.front().first > limits_.window) {
    in_window_ -= recent_.front().second;
    recent_.pop_front();
  }
  if (now - start_ >= limits_.window && in_window_ < limits_.min_bytes)
    return Result<Done>::failure("Загрузка обновления идёт слишком медленно: за " + duration_text(limits_.window) +
                                 " получено меньше " + size_text(limits_.min_bytes));
  return Result<Done>::success({});
}

}  // namespace kivora::update
