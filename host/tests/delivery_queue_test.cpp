// Event deliveries handed to the page in bounded batches, one at a time, from a bounded queue.
#include "bridge/delivery_queue.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kivora::bridge {
namespace {

using Json = nlohmann::json;

// One-digit numbers give 7 bytes, as in {"n":1}; the byte limits in the tests below count on that.
std::string numbered(int n) { return Json{{"n", n}}.dump(); }

// Every batch the queue gives until it is empty, the page running each at once.
std::vector<Json> drain(DeliveryQueue& queue) {
  std::vector<Json> batches;
  while (auto batch = queue.take_batch()) {
    batches.push_back(Json::parse(*batch));
    // Until batch_done is called the queue must hold back what is still waiting.
    EXPECT_FALSE(queue.take_batch()) << "a second batch while the page has one";
    queue.batch_done();
  }
  return batches;
}

TEST(DeliveryQueue, BatchesAreBoundedByCountAndSizeAndKeepTheOrder) {
  struct Case {
    const char* what;
    // In order: deliveries in a batch, bytes in a batch, deliveries waiting, bytes waiting.
    DeliveryQueue::Limits limits;
    std::vector<std::string> pushed;
    std::vector<size_t> batch_sizes;
  };
  const std::string large = Json{{"data", std::string(100, 'x')}}.dump();
  // For the size case, two deliveries of 7 bytes fit into 20, while a third would make 21 even
  // before brackets and commas. The large delivery exceeds its limit of 50 by itself, so it must
  // travel alone without overtaking its neighbours.
  const Case cases[] = {
      {"by count", {3, 1 << 20, 100, 1 << 20}, {numbered(1), numbered(2), numbered(3), numbered(4), numbered(5)}, {3, 2}},
      {"by size", {100, 20, 100, 1 << 20}, {numbered(1), numbered(2), numbered(3)}, {2, 1}},
      {"a delivery larger than a batch goes alone", {100, 50, 100, 1 << 20}, {numbered(1), large, numbered(2)},
       {1, 1, 1}},
      {"nothing waiting", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeliveryQueue queue(c.limits, nullptr);
    for (const std::string& delivery : c.pushed) queue.push(delivery);
    std::vector<Json> all;
    std::vector<size_t> sizes;
    for (const Json& batch : drain(queue)) {
      sizes.push_back(batch.size());
      all.insert(all.end(), batch.begin(), batch.end());
    }
    EXPECT_EQ(sizes, c.batch_sizes);
    ASSERT_EQ(all.size(), c.pushed.size());
    // Joining the batches again must give the pushed texts in their first order, with none lost or
    // doubled.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].dump(), c.pushed[i]);
  }
}

TEST(DeliveryQueue, WhenFullTheOldestGiveWayAndThatIsToldOnce) {
  int told = 0;
  DeliveryQueue queue({2, 1 << 20, 5, 1 << 20}, [&told](const DeliveryQueue::Limits&) { ++told; });
  // Eight pushes against a bound of 5 drop 1, 2 and 3 and leave 4 to 8 waiting.
  for (int n = 1; n <= 8; ++n) queue.push(numbered(n));
  EXPECT_EQ(queue.waiting(), 5u);
  EXPECT_EQ(queue.dropped(), 3u);
  // Full again after draining: still told only once.
  drain(queue);
  // Twelve more pushes into the empty queue overflow it again, and only the last five, 16 to 20,
  // remain.
  for (int n = 9; n <= 20; ++n) queue.push(numbered(n));
  EXPECT_EQ(told, 1);
  std::vector<int> left;
  for (const Json& batch : drain(queue)) {
    for (const Json& delivery : batch) left.push_back(delivery["n"]);
  }
  EXPECT_EQ(left, (std::vector<int>{16, 17, 18, 19, 20}));
}

TEST(DeliveryQueue, TheByteBoundDropsTooButKeepsTheNewest) {
  int told = 0;
  // Only the last limit, 30 waiting bytes, matters here: four deliveries take 28 bytes, and the
  // fifth would make 35, so the oldest goes.
  DeliveryQueue queue({10, 1 << 20, 100, 30}, [&told](const DeliveryQueue::Limits&) { ++told; });
  for (int n = 1; n <= 5; ++n) queue.push(numbered(n));  // 7 bytes each
  EXPECT_EQ(queue.waiting(), 4u);
  const std::string huge(100, 'x');
  // This text is over the limit by itself. The others give way to it, but the newest delivery is
  // kept even so.
  queue.push(Json(huge).dump());
  EXPECT_EQ(queue.waiting(), 1u);
  EXPECT_EQ(Json::parse(*queue.take_batch()), Json::array({huge}));
  EXPECT_EQ(told, 1);
}

TEST(DeliveryQueue, AReplacedPageGetsNothingMeantForTheOldOne) {
  DeliveryQueue queue({1, 1 << 20, 100, 1 << 20}, nullptr);
  queue.push(numbered(1));
  queue.push(numbered(2));
  // With one delivery to a batch, 1 is now with the page and 2 is still waiting. Clearing removes
  // 2 but does not end the batch in progress, so 3 has to wait for batch_done.
  ASSERT_TRUE(queue.take_batch());
  queue.clear();
  queue.push(numbered(3));
  EXPECT_FALSE(queue.take_batch()) << "the old page's batch is still being run";
  queue.batch_done();
  EXPECT_EQ(Json::parse(*queue.take_batch()), Json::parse("[" + numbered(3) + "]"));
}

TEST(DeliveryQueue, ATicketIsSettledOnceWhatCameBeforeItIsDoneWith) {
  DeliveryQueue queue({1, 1 << 20, 3, 1 << 20}, nullptr);
  EXPECT_TRUE(queue.settled(queue.ticket())) << "nothing pushed yet";
  queue.push(numbered(1));
  queue.push(numbered(2));
  // This ticket covers deliveries 1 and 2 and nothing pushed later.
  const uint64_t ticket = queue.ticket();
  for (int n = 3; n <= 6; ++n) queue.push(numbered(n));  // 1, 2 and 3 dropped by the bound of 3
  EXPECT_TRUE(queue.settled(ticket)) << "dropped deliveries are done with";

  // Nothing is dropped in this queue, so its tickets settle through finished batches or clear.
  // Batches of one let the test stop between two deliveries.
  DeliveryQueue paced({1, 1 << 20, 100, 1 << 20}, nullptr);
  paced.push(numbered(1));
  paced.push(numbered(2));
  const uint64_t after_two = paced.ticket();
  paced.push(numbered(3));
  const uint64_t after_three = paced.ticket();
  for (int n = 4; n <= 50; ++n) paced.push(numbered(n));
  ASSERT_TRUE(paced.take_batch());
  EXPECT_FALSE(paced.settled(after_two)) << "the first batch is with the page, not yet run";
  paced.batch_done();
  // Delivery 1 is done, but 2 belongs to the same ticket and is still waiting.
  EXPECT_FALSE(paced.settled(after_two));
  ASSERT_TRUE(paced.take_batch());
  paced.batch_done();
  EXPECT_TRUE(paced.settled(after_two)) << "later deliveries do not hold an earlier ticket back";
  EXPECT_FALSE(paced.settled(after_three));
  // Delivery 3 has not been handed out yet, so only clearing can settle its ticket here.
  paced.clear();
  EXPECT_TRUE(paced.settled(after_three)) << "cleared deliveries are done with";
  EXPECT_TRUE(paced.settled(paced.ticket()));
}

}  // namespace
}  // namespace kivora::bridge
