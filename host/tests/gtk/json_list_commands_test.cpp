// The JSON list commands as the window's dispatcher runs them: the file work happens on the
// worker, and the page's answer comes later through the main loop, on the UI thread.
#include "store/json_list_commands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/gtk/serial_worker.h"
#include "../temp_dir.h"

namespace kivora::gtk {
namespace {

using bridge::Json;

struct Answer {
  int calls = 0;
  bool ok = false;
  Json value;
  std::string error;
  std::thread::id thread;
};

bridge::Reply recording(Answer& answer) {
  return bridge::Reply([&answer](bool ok, const Json& value, const std::string& error) {
    answer = {answer.calls + 1, ok, value, error, std::this_thread::get_id()};
  });
}

// Runs the default main context until `answer` has come, for at most 10 s.
void wait_for(const Answer& answer) {
  const gint64 until = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (answer.calls == 0 && g_get_monotonic_time() < until) g_main_context_iteration(nullptr, FALSE);
  ASSERT_EQ(answer.calls, 1);
}

class JsonListCommandsTest : public ::testing::Test {
 protected:
  TempDir temp;
  FileStore store{[this] { return std::optional(temp.path()); }};
  SerialWorker worker;
  bridge::Dispatcher dispatcher;
  void SetUp() override { register_json_list_commands(dispatcher, store, worker); }
};

TEST_F(JsonListCommandsTest, AnswersLaterOnTheUiThreadWhileTheWorkerIsBusy) {
  ASSERT_TRUE(store.write_json("animes.json", "[\n  {\n    \"id\": 1\n  }\n]").ok());
  std::atomic<bool> release = false;
  worker.post([&release] { while (!release) std::this_thread::yield(); }, [] {});

  Answer keys, prepended, missing;
  dispatcher.dispatch("json_list_keys", {{"filename", "animes.json"}, {"key", "id"}}, recording(keys));
  dispatcher.dispatch("json_list_keys", {{"filename", "missing.json"}, {"key", "id"}}, recording(missing));
  // The commands came back at once, with the worker still held by the job before them.
  EXPECT_EQ(keys.calls + missing.calls, 0);
  release = true;
  wait_for(keys);
  EXPECT_TRUE(keys.ok) << keys.error;
  EXPECT_EQ(keys.value["keys"], Json{1});
  EXPECT_EQ(keys.thread, std::this_thread::get_id());
  wait_for(missing);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "Файл не найден");

  // Jobs run in the order posted: the keys read after a prepend see its record.
  Answer after;
  dispatcher.dispatch("json_list_prepend",
                      {{"filename", "animes.json"}, {"records", "[\n  {\n    \"id\": 2\n  }\n]"},
                       {"version", keys.value["version"]}},
                      recording(prepended));
  dispatcher.dispatch("json_list_keys", {{"filename", "animes.json"}, {"key", "id"}}, recording(after));
  wait_for(after);
  ASSERT_EQ(prepended.calls, 1);
  EXPECT_TRUE(prepended.ok) << prepended.error;
  EXPECT_EQ(after.value["keys"], (Json{2, 1}));
  EXPECT_EQ(after.value["version"], prepended.value);
}

TEST_F(JsonListCommandsTest, BadArgumentsAreAnsweredAtOnce) {
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"json_list_keys", {{"filename", "a.json"}}},
           {"json_list_find", {{"filename", "a.json"}, {"key", "id"}}},
           {"json_list_prepend", {{"filename", "a.json"}, {"records", "[]"}}},
           {"json_list_put_last", {{"filename", "a.json"}, {"key", 1}, {"records", "[]"}}},
       }) {
    SCOPED_TRACE(command);
    Answer answer;
    dispatcher.dispatch(command, args, recording(answer));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.error.find("invalid args"), std::string::npos) << answer.error;
  }
}

}  // namespace
}  // namespace kivora::gtk
