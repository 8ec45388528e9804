#pragma once
// libsoup glue: listens on 127.0.0.1, turns SoupServerMessages into Requests for the Router,
// answers CORS (preflights included), caps body sizes and applies injected faults.

#include <libsoup/soup.h>

#include <string>

#include "app/service.h"
#include "http/router.h"

namespace kivora::service {

constexpr size_t kMaxBodyBytes = 64 * 1024;
constexpr size_t kMaxUploadBytes = 8 * 1024 * 1024;

class HttpServer {
 public:
  HttpServer(Service& service, Router& router);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the loopback port; returns the bound port or throws ServiceError with a clear message.
  int listen(int port);
  SoupServer* soup() const { return server_; }

 private:
  static void on_early(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self);
  static void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self);
  void handle(SoupServerMessage* msg);

  Service& service_;
  Router& router_;
  SoupServer* server_;
};

// Writes a Response into a message (status, headers, body or file) with CORS headers.
void write_response(SoupServerMessage* msg, const Response& response);
// Lets the request's origin read the answer.
void add_cors(SoupServerMessage* msg);
size_t body_limit_for(const std::string& path);
// Adds the message to the service's request log (never the test-control API's own requests) and
// returns its id, or 0 when it is not logged.
long long log_request(Service& service, SoupServerMessage* msg);

}  // namespace kivora::service
