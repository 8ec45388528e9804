#pragma once
// A real kivora-service process on a free loopback port with a fresh data folder and a small
// media folder, and a libsoup client to talk to it.

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace kivora::service::testing {

struct HttpResult {
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // lower-case names

  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

class ServiceProcess {
 public:
  ServiceProcess();
  ~ServiceProcess();

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  const std::string& media_dir() const { return media_dir_; }

  HttpResult request(const std::string& method, const std::string& path, const std::string& body = "",
                     const std::map<std::string, std::string>& headers = {});
  HttpResult get(const std::string& path, const std::string& token = "");
  // Sends the request line exactly as given (no client-side path clean-up) over a plain socket.
  HttpResult raw_get(const std::string& target);
  HttpResult raw_request(const std::string& text);
  HttpResult post_json(const std::string& path, const nlohmann::json& body, const std::string& token = "");

  // Signs in by password and returns the access and refresh tokens.
  std::pair<std::string, std::string> sign_in(const std::string& username, const std::string& password);
  void reset();

 private:
  std::string root_;
  std::string media_dir_;
  int pid_ = 0;
  int port_ = 0;
  SoupSession* session_;
};

// One service per test suite, reset to the seed before every test.
class ServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // A fresh process starts at the seed; later tests in the same process reset it first.
  void SetUp() override {
    if (used_) service().reset();
    used_ = true;
  }
  static ServiceProcess& service() { return *process_; }

 private:
  static ServiceProcess* process_;
  static bool used_;
};

}  // namespace kivora::service::testing
