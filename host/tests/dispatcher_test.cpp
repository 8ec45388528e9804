/*
 * Checks how the dispatcher routes calls by name, turns bad arguments into errors and answers each
 * call once, and which operations the grant table lets through. A test registers small handlers on
 * a fresh dispatcher, dispatches a call, and reads the outcome from a local Answer that the
 * reply's callback fills in. Handlers here answer during dispatch, or when the last copy of a
 * reply goes, so no event loop is needed.
 */
#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bridge/arguments.h"
#include "bridge/grants.h"

namespace kivora::bridge {
namespace {

// The last outcome plus a count of callbacks, so a test can tell one answer from none or several.
struct Answer {
  bool ok = false;
  Json value;
  std::string error;
  int calls = 0;
};

// The reply writes through a reference, so the Answer must outlive every copy of it, even an
// unanswered one, which still calls back when dropped.
Reply recording(Answer& answer) {
  return Reply([&answer](bool ok, const Json& value, const std::string& error) {
    // The right side is built in full before the assignment, so the old count is read first and
    // goes up by one.
    answer = {ok, value, error, answer.calls + 1};
  });
}

TEST(Dispatcher, RoutesByExactNameAndRefusesWhatIsNotGranted) {
  Dispatcher dispatcher;
  dispatcher.add_command("read_json", [](const Json&, const Reply& r) { r.ok("text"); });
  dispatcher.add_operation("window.minimize", [](const Json&, const Reply& r) { r.ok(); });
  // This handler exists only to show that registration does not grant anything: the call below is
  // still refused.
  dispatcher.add_operation("window.hide", [](const Json&, const Reply& r) { r.ok(); });

  struct Case {
    std::string name;
    bool ok;
    std::string error;
  };
  // Names with a dot are reported as operations, the others as commands. A refused operation reads
  // "not allowed", while a granted one with no handler reads "not available". A name of exactly 64
  // bytes is quoted whole; a longer one is cut and its full size in bytes added.
  for (const Case& c : std::vector<Case>{
           {"read_json", true, ""},
           {"window.minimize", true, ""},
           {"window.hide", false, "operation window.hide not allowed"},
           {"os.hostname", false, "operation os.hostname not allowed"},
           {"READ_JSON", false, "unknown command READ_JSON"},
           {"read_json ", false, "unknown command read_json "},
           {std::string(64, 'x'), false, "unknown command " + std::string(64, 'x')},
           {std::string(10'000'000, 'x'), false, "unknown command " + std::string(64, 'x') + "… (10000000 bytes)"},
           // A cut never splits a UTF-8 sequence: 63 bytes, then a two-byte letter.
           {std::string(63, 'x') + "яя", false, "unknown command " + std::string(63, 'x') + "… (67 bytes)"},
           {"window.toggle_maximize", false, "operation window.toggle_maximize is not available on this system"},
       }) {
    // Shortened so that a failure does not print the ten-million-byte name.
    SCOPED_TRACE(c.name.substr(0, 80));
    Answer answer;
    dispatcher.dispatch(c.name, Json::object(), recording(answer));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.error, c.error);
  }
}

TEST(Dispatcher, NamesTheListedCommandsAndGrantedOperationsNothingAnswers) {
  Dispatcher dispatcher;
  // Asks for the list anew on each call, because registering a handler changes it.
  const auto missing = [&dispatcher](const std::string& name) {
    const auto names = dispatcher.listed_without_handler();
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(missing("read_json"));
  EXPECT_TRUE(missing("window.minimize"));
  EXPECT_FALSE(missing("window.hide")) << "a refused operation needs no handler";

  dispatcher.add_command("read_json", [](const Json&, const Reply& r) { r.ok(); });
  dispatcher.add_operation("window.minimize", [](const Json&, const Reply& r) { r.ok(); });
  EXPECT_FALSE(missing("read_json"));
  EXPECT_FALSE(missing("window.minimize"));
}

TEST(Dispatcher, BadArgumentsAndThrowingHandlersAnswerAnErrorOnce) {
  Dispatcher dispatcher;
  dispatcher.add_command("write_json", [](const Json& args, const Reply& r) {
    // The value is not used: a bad argument leaves the handler by an exception here, so the
    // success answer below is not reached.
    argument<std::string>(args, "filename");
    r.ok();
  });
  // Null and an array hold no named fields, yet they give the same text as a field of the wrong
  // type.
  for (const Json& args : {Json(nullptr), Json::array(), Json{{"filename", 5}}}) {
    Answer answer;
    dispatcher.dispatch("write_json", args, recording(answer));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, "invalid args `filename`: expected a text");
  }
}

TEST(Dispatcher, AReplyAnswersOnlyOnce) {
  Answer answer;
  Reply reply = recording(answer);
  reply.ok(1);
  reply.fail("late");
  // The copy shares the answered state, so its later success is ignored just like the late failure
  // on the original.
  Reply copy = reply;
  copy.ok(2);
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(answer.value, 1);
}

TEST(Dispatcher, AReplyDroppedUnansweredRejectsWhenItsLastCopyGoes) {
  Answer answer;
  std::vector<Reply> kept;
  Dispatcher dispatcher;
  // Keeping a copy lets the reply outlive the dispatch call, as a handler that answers later
  // would.
  dispatcher.add_operation("event.listen", [&kept](const Json&, const Reply& r) { kept.push_back(r); });
  // Neither answers nor keeps the reply, so it is dropped by the time dispatch returns.
  dispatcher.add_operation("event.unlisten", [](const Json&, const Reply&) {});

  dispatcher.dispatch("event.listen", Json::object(), recording(answer));
  Reply copy = kept.front();
  kept.clear();
  EXPECT_EQ(answer.calls, 0);  // a copy is still held
  // Assigning over the last copy releases the first reply and triggers its rejection. The
  // replacement has an empty callback, so its own end does nothing.
  copy = Reply([](bool, const Json&, const std::string&) {});
  EXPECT_EQ(answer.calls, 1);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, kDroppedUnanswered);

  Answer dropped;
  dispatcher.dispatch("event.unlisten", Json::object(), recording(dropped));
  EXPECT_EQ(dropped.calls, 1);
  EXPECT_EQ(dropped.error, kDroppedUnanswered);
}

TEST(Grants, ClientWindowGrantTable) {
  for (auto name : {"window.minimize", "window.toggle_maximize", "window.unmaximize", "window.close",
                    "window.set_fullscreen", "window.start_dragging", "window.is_maximized",
                    "app.version", "os.type", "os.locale", "opener.open_url",
                    "websocket.connect", "websocket.send", "deep_link.get_current",
                    "process.restart", "event.listen"}) {
    EXPECT_TRUE(is_granted(name)) << name;
  }
  // These names are known as stock operations but not granted, which shows that the two tables are
  // separate questions.
  for (auto name : {"window.hide", "window.show", "window.set_size", "os.hostname", "process.exit",
                    "app.exit", "deep_link.register", "webview.navigate"}) {
    EXPECT_TRUE(is_stock_operation(name)) << name;
    EXPECT_FALSE(is_granted(name)) << name;
  }
  EXPECT_FALSE(is_stock_operation("read_json"));
}

}  // namespace
}  // namespace kivora::bridge
