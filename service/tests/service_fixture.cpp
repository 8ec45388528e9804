/*
 * Starts the real service as a child process on a temporary folder, talks to it over HTTP and
 * removes everything afterwards. The constructor writes the media files, forks, and returns only
 * when the child has printed its port, so requests can follow at once. Most calls go through
 * request() and a shared libsoup session, while raw_get and raw_request use a plain socket to send
 * text unchanged. The suite hooks keep one process for all tests of a suite, and reset() brings it
 * back to the seed between them.
 */
#include "service_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kivora::service::testing {

namespace fs = std::filesystem;

ServiceProcess* ServiceTest::process_ = nullptr;
// Cleared with each new process, so the first test of a suite skips the reset that later ones
// need.
bool ServiceTest::used_ = false;

void ServiceTest::SetUpTestSuite() {
  process_ = new ServiceProcess();
  used_ = false;
}
// Deleting the process object also stops the child and removes its folder.
void ServiceTest::TearDownTestSuite() {
  delete process_;
  process_ = nullptr;
}

namespace {

void write(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

}  // namespace

ServiceProcess::ServiceProcess() : session_(soup_session_new()) {
  char pattern[] = "/tmp/kivora-service-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern has to be a writable array.
  root_ = mkdtemp(pattern);
  media_dir_ = root_ + "/media";
  write(media_dir_ + "/posters/1.jpg", "\xff\xd8\xff poster one");
  write(media_dir_ + "/hls/clip1/720/index.m3u8", "#EXTM3U\n");
  write(media_dir_ + "/avatars/1.png", "\x89PNG\r\n\x1a\n seeded avatar");
  write(media_dir_ + "/banners/1.jpg", "\xff\xd8\xff seeded banner");
  // Lies in root_, one level above the media folder that the service is given.
  write(root_ + "/secret.txt", "not to be served");

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    // The child's standard output becomes the pipe. The copy stays open, so both original
    // descriptors can be closed.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    auto data = root_ + "/data";
    // Port 0 lets the system choose a free port. The closing null needs its cast because execl
    // takes variadic arguments and expects a pointer there.
    execl(KIVORA_SERVICE_BINARY, KIVORA_SERVICE_BINARY, "--port", "0", "--data", data.c_str(), "--media",
          media_dir_.c_str(), "--test-control", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }
  // If the parent kept its write end, fgets would never see the end of the pipe when the child
  // dies early, and would hang.
  close(out[1]);
  FILE* stream = fdopen(out[0], "r");
  char line[256] = {};
  // Blocks until the first line. A line ending in ":40123" sets port_ to 40123; an early exit or
  // other text throws with whatever was read.
  if (!fgets(line, sizeof line, stream) || sscanf(line, "kivora-service listening on http://127.0.0.1:%d", &port_) != 1)
    throw std::runtime_error(std::string("the service did not start: ") + line);
  fclose(stream);
}

ServiceProcess::~ServiceProcess() {
  kill(pid_, SIGTERM);
  int status = 0;
  // Waits for the child to end, so it cannot write into the folder while it is being removed.
  waitpid(pid_, &status, 0);
  g_object_unref(session_);
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  fs::remove_all(root_, ec);
}

HttpResult ServiceProcess::request(const std::string& method, const std::string& path, const std::string& body,
                                   const std::map<std::string, std::string>& headers) {
  SoupMessage* msg = soup_message_new(method.c_str(), (base() + path).c_str());
  if (!msg) throw std::runtime_error("bad address " + path);
  // Redirects are returned as they are, so a test sees the 3xx status itself.
  soup_message_add_flags(msg, SOUP_MESSAGE_NO_REDIRECT);
  auto* request_headers = soup_message_get_request_headers(msg);
  std::string type = "application/json";
  for (const auto& [name, value] : headers) {
    // Held back because the body call below sets this header itself. Without a body the given type
    // is not sent.
    if (g_ascii_strcasecmp(name.c_str(), "content-type") == 0) type = value;
    else soup_message_headers_replace(request_headers, name.c_str(), value.c_str());
  }
  // POST and PUT get a body even when it is empty, as in reset().
  if (!body.empty() || method == "POST" || method == "PUT") {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(msg, type.c_str(), bytes);
    g_bytes_unref(bytes);
  }
  GError* error = nullptr;
  GBytes* answer = soup_session_send_and_read(session_, msg, nullptr, &error);
  HttpResult result;
  // Null means that no complete answer came. Error statuses such as 404 are ordinary results and
  // do not throw.
  if (!answer) {
    std::string message = error ? error->message : "unknown";
    g_clear_error(&error);
    g_object_unref(msg);
    throw std::runtime_error("request failed: " + message);
  }
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(answer, &size));
  result.body.assign(data ? data : "", size);
  result.status = static_cast<int>(soup_message_get_status(msg));
  SoupMessageHeadersIter it;
  const char *name, *value;
  soup_message_headers_iter_init(&it, soup_message_get_response_headers(msg));
  while (soup_message_headers_iter_next(&it, &name, &value)) {
    gchar* lower = g_ascii_strdown(name, -1);
    // When a header is repeated, the last value wins.
    result.headers[lower] = value;
    g_free(lower);
  }
  g_bytes_unref(answer);
  g_object_unref(msg);
  return result;
}

HttpResult ServiceProcess::get(const std::string& path, const std::string& token) {
  std::map<std::string, std::string> headers;
  if (!token.empty()) headers["Authorization"] = "Bearer " + token;
  return request("GET", path, "", headers);
}

HttpResult ServiceProcess::post_json(const std::string& path, const nlohmann::json& body, const std::string& token) {
  std::map<std::string, std::string> headers;
  if (!token.empty()) headers["Authorization"] = "Bearer " + token;
  return request("POST", path, body.dump(), headers);
}

HttpResult ServiceProcess::raw_get(const std::string& target) {
  // Asking the server to close the connection is what lets raw_request read until the end.
  return raw_request("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

HttpResult ServiceProcess::raw_request(const std::string& text) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw std::runtime_error("cannot connect");
  }
  if (send(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) throw std::runtime_error("send failed");
  std::string answer;
  char buffer[4096];
  // Stops when the peer closes or a read fails; the length headers are not looked at.
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(fd);
  HttpResult result;
  // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 404 Not Found" gives 404. Any other start
  // leaves status at 0.
  if (answer.rfind("HTTP/1.1 ", 0) == 0) result.status = std::stoi(answer.substr(9, 3));
  auto body = answer.find("\r\n\r\n");
  // The body is kept as received, without undoing a transfer encoding, and headers stays empty.
  if (body != std::string::npos) result.body = answer.substr(body + 4);
  return result;
}

std::pair<std::string, std::string> ServiceProcess::sign_in(const std::string& username, const std::string& password) {
  auto answer = post_json("/api/app2/auth/login", {{"username", username}, {"password", password}});
  auto json = answer.json();
  // json() does not throw on a body that fails to parse; contains is then false, so the error here
  // shows the raw answer.
  if (answer.status != 200 || !json.contains("accessToken")) throw std::runtime_error("sign-in failed: " + answer.body);
  return {json["accessToken"], json["refreshToken"]};
}

void ServiceProcess::reset() {
  if (request("POST", "/test-control/reset").status != 200) throw std::runtime_error("reset failed");
}

}  // namespace kivora::service::testing
