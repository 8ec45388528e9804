/*
 * Exercises SessionSecrets, which keeps named values in a keyring and falls back to a file when
 * the keyring fails or is missing. A fake keyring stands in for the desktop's service and can fail
 * or hold back its answers, while the file is a real one in a temporary folder. The tests follow
 * values between the two places: falling back, moving back once the keyring answers, and carrying
 * a removal over to a later start. The file store and the dispatcher operations on top are tested
 * as well.
 */
#include "secrets/session_secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "secrets/secret_file.h"
#include "temp_dir.h"

namespace kivora {
namespace {

using Found = Result<std::optional<std::string>>;

// A keyring in memory that can stop answering (every call fails) or answer only when told to,
// as the desktop's Secret Service does while its prompt is open.
class FakeKeyring : public SecretBackend {
 public:
  // Open to the tests, which seed it as an earlier run would have left it and inspect it
  // afterwards.
  std::map<std::string, std::string> items;
  // Read when a call is answered, not when it is asked: a held call fails if this is set before
  // answer_next runs it.
  bool failing = false;
  bool holding = false;
  // Each call is noted as it is asked, so held and failed ones are listed too.
  std::vector<std::string> calls;

  void get(const std::string& name, Got answer) override {
    // Name and answer are captured by copy, because a held reply runs after this method has
    // returned.
    reply("get " + name, [this, name, answer] {
      if (failing) return answer(Found::failure("The name org.freedesktop.secrets was not provided"));
      auto it = items.find(name);
      // A missing entry is a success without a value. Only a failure makes SessionSecrets turn to
      // the file, so the two must stay distinct.
      answer(Found::success(it == items.end() ? std::nullopt : std::optional<std::string>(it->second)));
    });
  }
  void set(const std::string& name, const std::string& value, Finished answer) override {
    reply("set " + name, [this, name, value, answer] {
      if (failing) return answer(Result<Done>::failure("the secret service did not answer within 10 s"));
      items[name] = value;
      answer(Result<Done>::success({}));
    });
  }
  void remove(const std::string& name, Finished answer) override {
    reply("remove " + name, [this, name, answer] {
      if (failing) return answer(Result<Done>::failure("Cannot create an item in a locked collection"));
      items.erase(name);
      answer(Result<Done>::success({}));
    });
  }

  // Answers the oldest call that is waiting; false when none is.
  bool answer_next() {
    if (waiting_.empty()) return false;
    // Taken off the queue before it runs, because the answer can set off the next operation, which
    // appends to this same queue.
    auto answer = std::move(waiting_.front());
    waiting_.pop_front();
    answer();
    return true;
  }

 private:
  void reply(std::string call, std::function<void()> answer) {
    calls.push_back(std::move(call));
    // Without holding, the answer runs before the asking call returns; the Fixture helpers depend
    // on that.
    holding ? waiting_.push_back(std::move(answer)) : answer();
  }
  std::deque<std::function<void()>> waiting_;
};

// Session secrets over a fake keyring (owned by the test) and a real file in a fresh folder.
struct Fixture {
  // Declared first and so destroyed last: the folder outlives everything that works in it. The
  // members below are also ordered by need, since secrets takes the path, the stream and, through
  // its opener, the keyring.
  TempDir temp;
  // The "app" folder does not exist at the start, so the first write to the file has to create it.
  std::filesystem::path file_path = temp.path() / "app" / "session.secrets";
  std::ostringstream warnings;
  // A plain pointer for the tests to look through; ownership sits in owned and passes to secrets
  // at the first opening. It dangles once owned is reset, so tests that do this must not use it
  // afterwards.
  FakeKeyring* keyring = new FakeKeyring;
  std::unique_ptr<FakeKeyring> owned{keyring};
  int opened = 0;
  // Opening hands over the only keyring, so a second opening would give null. Resetting owned
  // beforehand makes the first one give null as well, which is how a missing keyring is played.
  SessionSecrets secrets{[this] {
                           ++opened;
                           return std::unique_ptr<SecretBackend>(std::move(owned));
                         },
                         SecretFile(file_path), warnings};

  std::optional<std::string> get(const std::string& name) {
    // Stays empty if the answer has not come when the call returns, and the check below then
    // fails. Tests that hold the keyring therefore call secrets directly.
    std::optional<Found> found;
    secrets.get(name, [&](Found value) { found = value; });
    EXPECT_TRUE(found && found->ok()) << name;
    return found && found->ok() ? found->value() : std::nullopt;
  }
  void set(const std::string& name, const std::string& value) {
    bool done = false;
    secrets.set(name, value, [&](Result<Done> result) { done = result.ok(); });
    EXPECT_TRUE(done) << name;
  }
  void remove(const std::string& name) {
    bool done = false;
    secrets.remove(name, [&](Result<Done> result) { done = result.ok(); });
    EXPECT_TRUE(done) << name;
  }
  // Reads through a fresh SecretFile, so it shows what is on disk and not what the running
  // SessionSecrets remembers.
  std::optional<std::string> in_file(const std::string& name) { return SecretFile(file_path).get(name).value(); }
  long warning_lines() {
    const std::string said = warnings.str();
    return std::count(said.begin(), said.end(), '\n');
  }
};

TEST(SecretFile, KeepsValuesInAFileOnlyTheUserCanRead) {
  TempDir temp;
  const auto path = temp.path() / "app" / "session.secrets";
  SecretFile file(path);
  // Neither the file nor its folder exists yet: that reads as no value, not as an error.
  EXPECT_FALSE(file.get("access").value().has_value());
  ASSERT_TRUE(file.set("access", "token-a").ok());
  ASSERT_TRUE(file.set("refresh", "token-r").ok());
  ASSERT_TRUE(file.remove("refresh").ok());
  // Removing a name that was never set is a success.
  ASSERT_TRUE(file.remove("never-set").ok());

  // A second instance on the same path proves the values come from disk.
  SecretFile reopened(path);
  EXPECT_EQ(reopened.get("access").value(), std::optional<std::string>("token-a"));
  EXPECT_FALSE(reopened.get("refresh").value().has_value());
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // Only the permission bits are compared: 0600 lets the owner read and write and nobody else.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The stream is a temporary, so the text is flushed and the file closed at the end of this
  // statement. Damaged content then reads as no values, and the next write still succeeds.
  std::ofstream(path) << "not json";
  EXPECT_FALSE(SecretFile(path).get("access").value().has_value());
  EXPECT_TRUE(SecretFile(path).set("access", "again").ok());
}

TEST(SessionSecrets, KeyringThatAnswersKeepsEverythingAndTheFileStaysAway) {
  Fixture f;
  EXPECT_EQ(f.opened, 0) << "nothing is opened before a secret is needed";
  f.set("access", "token-a");
  EXPECT_EQ(f.get("access"), "token-a");
  f.remove("access");
  EXPECT_EQ(f.get("access"), std::nullopt);
  EXPECT_EQ(f.opened, 1);
  EXPECT_FALSE(std::filesystem::exists(f.file_path));
  EXPECT_EQ(f.warnings.str(), "");
}

TEST(SessionSecrets, KeyringThatFailsOrIsMissingMeansTheFileWithOneWarning) {
  for (bool missing : {false, true}) {
    // A new fixture for each round, since SessionSecrets remembers that its keyring failed.
    Fixture f;
    f.keyring->failing = true;
    // Done before the first use, so the opener returns null.
    if (missing) f.owned.reset();
    f.set("access", "token-a");
    f.set("refresh", "token-r");
    EXPECT_EQ(f.get("access"), "token-a");
    f.remove("access");
    EXPECT_EQ(f.get("access"), std::nullopt);
    EXPECT_EQ(f.in_file("refresh"), "token-r");
    EXPECT_EQ(f.warning_lines(), 1) << f.warnings.str();
    // Both values contain "token", so this shows that neither ended up in the warning.
    EXPECT_EQ(f.warnings.str().find("token"), std::string::npos);
    if (!missing) {
      // Five operations ran, but only the first reached the keyring. When it is missing, the
      // pointer dangles, hence the condition.
      EXPECT_EQ(f.keyring->calls.size(), 1u) << "a keyring that failed once is not asked again";
    }
  }
}

TEST(SessionSecrets, CallsAnswerLaterAndInTheOrderTheyWereAsked) {
  Fixture f;
  f.keyring->holding = true;
  std::vector<std::string> answered;
  // Three operations are asked before any is answered. Only the first may reach the keyring, as
  // the check of calls below shows.
  f.secrets.set("access", "token-a", [&](Result<Done>) { answered.push_back("set"); });
  f.secrets.get("access", [&](Found found) { answered.push_back("get " + found.value().value_or("none")); });
  f.secrets.remove("access", [&](Result<Done>) { answered.push_back("remove"); });

  EXPECT_TRUE(answered.empty()) << "nothing waits for the keyring on the caller's thread";
  EXPECT_EQ(f.keyring->calls, std::vector<std::string>{"set access"}) << "a read never overtakes a write";
  // Each answer lets the next waiting operation reach the keyring, which queues one more call
  // here, so the loop ends after the third.
  while (f.keyring->answer_next()) {
  }
  // The read returns token-a because the write before it had finished and the removal after it had
  // not begun.
  EXPECT_EQ(answered, (std::vector<std::string>{"set", "get token-a", "remove"}));
  EXPECT_EQ(f.keyring->calls, (std::vector<std::string>{"set access", "get access", "remove access"}));
}

TEST(SessionSecrets, KeyringFailingMidRunKeepsTheSessionTheRunHolds) {
  Fixture f;
  f.set("access", "token-a");
  f.set("refresh", "token-r");
  f.remove("refreshTime");
  // From here the keyring refuses everything, although it answered for the three operations above.
  f.keyring->failing = true;

  // This write is the one that meets the failure, so the new value has to land in the file.
  f.set("access", "token-a2");
  EXPECT_EQ(f.get("access"), "token-a2");
  // Nothing touched refresh after the failure, so it can only come from what the run itself
  // remembers.
  EXPECT_EQ(f.get("refresh"), "token-r") << "the value the keyring held before it failed";
  EXPECT_EQ(f.in_file("refresh"), "token-r") << "and it is kept for the next start";
  EXPECT_EQ(f.warning_lines(), 1);
}

TEST(SessionSecrets, ValuesLeftInTheFileMoveIntoTheKeyringOnceItAnswers) {
  struct Case {
    const char* what;
    std::optional<std::string> in_keyring;
    bool keyring_refuses_the_move;
  };
  const Case cases[] = {
      {"keyring without the entry", std::nullopt, false},
      {"keyring with an older value", "token-old", false},
      {"keyring that refuses to take it", std::nullopt, true},
  };
  for (const Case& c : cases) {
    Fixture f;
    // An earlier run without a keyring.
    ASSERT_TRUE(SecretFile(f.file_path).set("access", "token-saved").ok());
    // Nobody asks for this name before the checks, so it shows that the whole file is moved and
    // not just the requested entry.
    ASSERT_TRUE(SecretFile(f.file_path).set("refresh.copy", "token-r").ok());
    if (c.in_keyring) f.keyring->items["access"] = *c.in_keyring;
    f.secrets.get("access", [&](Found found) {
      // The value from the file wins even over a different one in the keyring.
      EXPECT_EQ(found.value(), "token-saved") << c.what;
      // Set from inside the answer, so the read itself succeeds and the calls that follow it are
      // refused. The case depends on values being moved only after the caller has its answer.
      f.keyring->failing = c.keyring_refuses_the_move;
    });
    if (c.keyring_refuses_the_move) {
      // A refused move must leave both values in the file, or they would be lost.
      EXPECT_EQ(f.in_file("access"), "token-saved") << c.what;
      EXPECT_EQ(f.in_file("refresh.copy"), "token-r") << c.what;
      EXPECT_EQ(f.warning_lines(), 1) << c.what;
    } else {
      // Comparing the whole map shows that token-old was replaced and that nothing else was
      // written.
      EXPECT_EQ(f.keyring->items, (std::map<std::string, std::string>{{"access", "token-saved"}, {"refresh.copy", "token-r"}}))
          << c.what;
      // Either outcome is fine: the file is gone, or it remains without values.
      EXPECT_FALSE(std::filesystem::exists(f.file_path) && SecretFile(f.file_path).values().value().size() > 0) << c.what;
      EXPECT_EQ(f.warning_lines(), 0) << c.what;
    }
    EXPECT_EQ(f.get("access"), "token-saved") << c.what;
    EXPECT_EQ(f.get("refresh.copy"), "token-r") << c.what;
  }
}

TEST(SessionSecrets, ASignOutWhileTheKeyringIsAwayStaysDoneWhenItAnswersAgain) {
  for (bool keyring_failed_mid_run : {true, false}) {
    Fixture run;
    run.keyring->items = {{"access", "token-a"}, {"refresh", "token-r"}};
    if (keyring_failed_mid_run) {
      // A successful read opens the keyring first, so the failure set next comes in the middle of
      // the run.
      EXPECT_EQ(run.get("access"), "token-a");
      run.keyring->failing = true;
    } else {
      run.owned.reset();
    }
    // Neither removal can reach the keyring, so the file has to record them for the next start.
    run.remove("access");
    run.remove("refresh");
    EXPECT_EQ(run.get("access"), std::nullopt);

    // The next start: the keyring answers again and still holds the session signed out of.
    Fixture next;
    // The next fixture has a temporary folder of its own, so the file is carried over to act as
    // the same disk. copy_file does not create folders.
    std::filesystem::create_directories(next.file_path.parent_path());
    std::filesystem::copy_file(run.file_path, next.file_path);
    next.keyring->items = {{"access", "token-a"}, {"refresh", "token-r"}};
    // The keyring still holds both entries, yet the removals recorded in the file take precedence.
    EXPECT_EQ(next.get("refresh"), std::nullopt) << keyring_failed_mid_run;
    EXPECT_EQ(next.get("access"), std::nullopt) << keyring_failed_mid_run;
    // The recorded removals are carried out in the keyring, after which the file has nothing left
    // to keep.
    EXPECT_TRUE(next.keyring->items.empty()) << keyring_failed_mid_run;
    EXPECT_TRUE(SecretFile(next.file_path).values().value().empty()) << keyring_failed_mid_run;
  }
}

TEST(SessionSecrets, WritingThroughTheKeyringDropsAnOlderValueTheFileKept) {
  Fixture f;
  ASSERT_TRUE(SecretFile(f.file_path).set("access", "token-old").ok());
  ASSERT_TRUE(SecretFile(f.file_path).set("refresh", "token-old").ok());
  f.set("access", "token-new");
  f.remove("refresh");
  // An old value left here would win over the keyring at the next start and bring back token-old.
  EXPECT_EQ(f.in_file("access"), std::nullopt);
  EXPECT_EQ(f.in_file("refresh"), std::nullopt);
  EXPECT_EQ(f.get("access"), "token-new");
  EXPECT_EQ(f.get("refresh"), std::nullopt);
}

TEST(SessionSecrets, OperationsRefuseNamesThatAreNotPlainWords) {
  TempDir temp;
  std::ostringstream warnings;
  // The opener returns null, so these operations work on the file alone.
  SessionSecrets secrets([] { return std::unique_ptr<SecretBackend>(); }, SecretFile(temp.path() / "session.secrets"),
                         warnings);
  bridge::Dispatcher dispatcher;
  register_session_operations(dispatcher, secrets);
  // Refused are an empty name, one with a path in it, one with a space and one of 65 letters.
  for (const std::string& name : {std::string(""), std::string("../x"), std::string("a b"), std::string(65, 'a')}) {
    std::string error;
    dispatcher.dispatch("session.set", {{"name", name}, {"value", "v"}},
                        bridge::Reply([&](bool, const bridge::Json&, const std::string& e) { error = e; }));
    EXPECT_EQ(error, "invalid secret name") << name;
  }
  bridge::Json value;
  // Capital letters and a dot are allowed in a name.
  dispatcher.dispatch("session.set", {{"name", "refreshTime.copy"}, {"value", "1"}},
                      bridge::Reply([](bool, const bridge::Json&, const std::string&) {}));
  dispatcher.dispatch("session.get", {{"name", "refreshTime.copy"}},
                      bridge::Reply([&](bool, const bridge::Json& v, const std::string&) { value = v; }));
  // The reply writes to a local variable, so this relies on the answer having arrived before
  // dispatch returned.
  EXPECT_EQ(value, "1");
}

}  // namespace
}  // namespace kivora
