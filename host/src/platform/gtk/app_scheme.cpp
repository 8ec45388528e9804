/*
 * Answers requests for the app scheme out of files built into the program. register_app_scheme
 * gives WebKit a heap copy of the policy, and WebKit hands it to serve on each request as untyped
 * data. serve looks the path up and finishes the request either with an error or with the bytes,
 * MIME type and policy header.
 */
#include "platform/gtk/app_scheme.h"

#include <string>
#include <utility>

#include <libsoup/soup.h>

#include "resources/embedded_files.h"

namespace kivora::gtk {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer policy) {
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const EmbeddedFile* file = nullptr;
  if (uri.rfind(std::string(kAppOrigin) + "/", 0) == 0) {
    file = find_client_file(webkit_uri_scheme_request_get_path(request));
  }
  if (file == nullptr) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", uri.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The stream neither copies nor frees the bytes, so they must outlive it.
  GInputStream* stream = g_memory_input_stream_new_from_data(file->bytes.data(), file->bytes.size(), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, file->bytes.size());
  webkit_uri_scheme_response_set_content_type(response, std::string(file->mime_type).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", static_cast<const std::string*>(policy)->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, std::string policy) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve, new std::string(std::move(policy)),
                                         [](gpointer policy) { delete static_cast<std::string*>(policy); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace kivora::gtk
