#include "secrets/session_secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "secrets/secret_file.h"
#include "temp_dir.h"

namespace kivora {
namespace {

// A secret service that has stopped answering.
class SilentService : public SecretBackend {
 public:
  Result<std::optional<std::string>> get(const std::string&) override {
    return Result<std::optional<std::string>>::failure("The name org.freedesktop.secrets was not provided");
  }
  Result<Done> set(const std::string&, const std::string&) override { return Result<Done>::failure("no service"); }
  Result<Done> remove(const std::string&) override { return Result<Done>::failure("no service"); }
};

TEST(SecretFile, KeepsValuesInAFileOnlyTheUserCanRead) {
  TempDir temp;
  const auto path = temp.path() / "app" / "session.secrets";
  SecretFile file(path);
  EXPECT_FALSE(file.get("access").value().has_value());
  ASSERT_TRUE(file.set("access", "token-a").ok());
  ASSERT_TRUE(file.set("refresh", "token-r").ok());
  ASSERT_TRUE(file.remove("refresh").ok());
  ASSERT_TRUE(file.remove("never-set").ok());

  SecretFile reopened(path);
  EXPECT_EQ(reopened.get("access").value(), std::optional<std::string>("token-a"));
  EXPECT_FALSE(reopened.get("refresh").value().has_value());
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  std::ofstream(path) << "not json";
  EXPECT_FALSE(SecretFile(path).get("access").value().has_value());
  EXPECT_TRUE(SecretFile(path).set("access", "again").ok());
}

TEST(SessionSecrets, FallsBackToTheFileWithOneWarningAndOpensNothingBeforeUse) {
  TempDir temp;
  std::ostringstream warnings;
  int services_opened = 0;
  SessionSecrets secrets(
      [&] {
        ++services_opened;
        return std::make_unique<SilentService>();
      },
      [&] { return std::make_unique<SecretFile>(temp.path() / "session.secrets"); }, warnings);
  EXPECT_EQ(services_opened, 0);

  ASSERT_TRUE(secrets.set("access", "token-a").ok());
  ASSERT_TRUE(secrets.set("refresh", "token-r").ok());
  EXPECT_EQ(secrets.get("access").value(), std::optional<std::string>("token-a"));
  ASSERT_TRUE(secrets.remove("access").ok());
  EXPECT_FALSE(secrets.get("access").value().has_value());

  EXPECT_EQ(services_opened, 1);
  const std::string said = warnings.str();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.find("token"), std::string::npos);
}

TEST(SessionSecrets, OperationsRefuseNamesThatAreNotPlainWords) {
  TempDir temp;
  std::ostringstream warnings;
  SessionSecrets secrets([] { return std::unique_ptr<SecretBackend>(); },
                         [&] { return std::make_unique<SecretFile>(temp.path() / "session.secrets"); }, warnings);
  bridge::Dispatcher dispatcher;
  register_session_operations(dispatcher, secrets);
  for (const std::string& name : {std::string(""), std::string("../x"), std::string("a b"), std::string(65, 'a')}) {
    std::string error;
    dispatcher.dispatch("session.set", {{"name", name}, {"value", "v"}},
                        bridge::Reply([&](bool, const bridge::Json&, const std::string& e) { error = e; }));
    EXPECT_EQ(error, "invalid secret name") << name;
  }
  bridge::Json value;
  dispatcher.dispatch("session.set", {{"name", "refreshTime.copy"}, {"value", "1"}},
                      bridge::Reply([](bool, const bridge::Json&, const std::string&) {}));
  dispatcher.dispatch("session.get", {{"name", "refreshTime.copy"}},
                      bridge::Reply([&](bool, const bridge::Json& v, const std::string&) { value = v; }));
  EXPECT_EQ(value, "1");
}

}  // namespace
}  // namespace kivora
