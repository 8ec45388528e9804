/*
 * Carries traffic between the page and the dispatcher in both directions. A request is checked
 * against the current secret, the document's address and the own origins, then dispatched; its
 * answer waits until the events emitted before it have been delivered. Events are queued and run
 * in the page as scripts, one batch at a time, and the end of a batch starts the next and releases
 * the answers that waited for it. Each load moves a secret from incoming_secret_ to secret_ when
 * the document commits. install must come before the first load, since renewing the secret needs
 * its manager and script source.
 */
#include "platform/gtk/page_bridge.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "base/random_hex.h"

#include "bridge/page_request.h"
#include "bridge/page_script.h"

namespace kivora::gtk {

using bridge::Json;

namespace {

// Parses without exceptions: a value that has no JSON form, or text that does not parse, becomes
// null, so callers need no error path.
Json to_json(JSCValue* value) {
  char* text = jsc_value_to_json(value, 0);
  Json parsed = text ? Json::parse(text, nullptr, false) : Json(nullptr);
  g_free(text);
  return parsed.is_discarded() ? Json(nullptr) : parsed;
}

// Answers a page request, now or later; keeps what it needs alive until then.
bridge::Reply reply_to(JSCValue* message, WebKitScriptMessageReply* reply) {
  // WebKit drops both objects when the signal handler returns, while an answer may come much
  // later, so each gets a reference of its own.
  webkit_script_message_reply_ref(reply);
  JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
  return bridge::Reply([reply, context](bool ok, const Json& value, const std::string& error) {
    if (ok) {
      // Invalid UTF-8 in a value is replaced, as dump would otherwise throw and the page would get
      // no answer.
      const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
      JSCValue* result = jsc_value_new_from_json(context, text.c_str());
      webkit_script_message_reply_return_value(reply, result);
      g_object_unref(result);
    } else {
      webkit_script_message_reply_return_error_message(reply, error.c_str());
    }
    // The references end with the first answer, so the callback must run only once.
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

// A value that is not an object, a missing member and a member that is not a string all give an
// empty text.
std::string text_member(const Json& object, const char* name) {
  if (!object.is_object() || !object.contains(name) || !object[name].is_string()) return {};
  return object[name].get<std::string>();
}

// Keeps one console message on one line of the output, so its text cannot look like several
// entries.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

PageBridge::PageBridge(const bridge::Dispatcher& dispatcher, std::vector<std::string> own_origins)
    : dispatcher_(dispatcher),
      own_origins_(std::move(own_origins)),
      deliveries_([](const bridge::DeliveryQueue::Limits& limits) {
        std::cerr << "kivora: the page is not keeping up with its events; beyond " << limits.queued_items
                  << " waiting, the oldest are dropped" << std::endl;
      }),
      events_([this](const Json& delivery) {
        // Events emitted before attach are dropped, not queued, as no page could receive them.
        if (view_ == nullptr) return;
        deliveries_.push(delivery.dump(-1, ' ', false, Json::error_handler_t::replace));
        send_events();
      }) {}

void PageBridge::send_events() {
  auto batch = deliveries_.take_batch();
  if (!batch) return;
  const std::string script = bridge::delivery_script(*batch);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, on_events_run, this);
}

// The finish call is needed even though its error is ignored. A script that failed gives a null
// value, and the batch still counts as done, or the queue would stop for good.
void PageBridge::on_events_run(GObject* view, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<PageBridge*>(data);
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value != nullptr) g_object_unref(value);
  self->deliveries_.batch_done();
  self->send_events();
  self->release_answers();
}

void PageBridge::answer_after_events(std::function<void()> answer) {
  const uint64_t ticket = deliveries_.ticket();
  // An answer whose events are already delivered still waits if others are held, since running it
  // now would overtake them.
  if (held_answers_.empty() && deliveries_.settled(ticket)) {
    answer();
    return;
  }
  held_answers_.push_back({ticket, std::move(answer)});
}

// Stops at the first answer that is not settled, so a later one never passes it. Each is taken off
// the queue before it runs, so a call that comes back here does not find it again.
void PageBridge::release_answers() {
  while (!held_answers_.empty() && deliveries_.settled(held_answers_.front().first)) {
    auto answer = std::move(held_answers_.front().second);
    held_answers_.pop_front();
    answer();
  }
}

void PageBridge::install(WebKitUserContentManager* manager, ScriptSource script_source) {
  manager_ = manager;
  script_source_ = std::move(script_source);
  // Needs manager_ and script_source_, which are set just above.
  renew_secret();

  const std::string requests(bridge::kRequestHandler), console(bridge::kConsoleHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, requests.c_str(), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, console.c_str(), nullptr);
  g_signal_connect(manager, ("script-message-with-reply-received::" + requests).c_str(), G_CALLBACK(on_request), this);
  g_signal_connect(manager, ("script-message-with-reply-received::" + console).c_str(), G_CALLBACK(on_console), this);
}

void PageBridge::renew_secret() {
  incoming_secret_ = random_hex(32);
  // Only documents of the client's own origins get the script, and with it the secret.
  std::vector<std::string> patterns;
  for (const std::string& origin : own_origins_) patterns.push_back(origin + "/*");
  std::vector<const char*> allow_list;
  // Pointers are taken only after patterns is complete: a growing vector moves its strings, and
  // short ones keep their text inside the object. The list must end with null.
  for (const std::string& pattern : patterns) allow_list.push_back(pattern.c_str());
  allow_list.push_back(nullptr);

  // The old script goes first, so that a document does not get two scripts with different secrets.
  if (script_ != nullptr) {
    webkit_user_content_manager_remove_script(manager_, script_);
    webkit_user_script_unref(script_);
  }
  script_ = webkit_user_script_new(script_source_(incoming_secret_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list.data(), nullptr);
  webkit_user_content_manager_add_script(manager_, script_);
}

// The emitter holds this, so the bridge must outlive every service that was given one.
bridge::EventEmitter PageBridge::emitter() {
  return [this](bridge::EventName event, const bridge::Json& payload) { events_.emit(std::string(event.text()), payload); };
}

void PageBridge::attach(WebKitWebView* view) {
  view_ = view;
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
}

// The client's document is about to be shown: the script it gets holds a new secret, so a secret
// read from an earlier document is worth nothing once this one is in place.
gboolean PageBridge::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      PageBridge* self) {
  // Only watches: FALSE on every path leaves the decision itself to the other handlers. Responses
  // for frames and subresources renew nothing, as they do not replace the main document.
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return FALSE;
  const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response_decision));
  const std::string origin = bridge::origin_of(uri ? uri : "");
  if (std::find(self->own_origins_.begin(), self->own_origins_.end(), origin) != self->own_origins_.end()) {
    self->renew_secret();
  }
  return FALSE;
}

void PageBridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, PageBridge* self) {
  // Until the commit the old document is still running, and its requests must go on matching
  // secret_.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  // From now on only the new document's secret is accepted.
  self->secret_ = std::exchange(self->incoming_secret_, {});
  // Listeners and waiting events belong to the document that is gone. Held answers are looked at
  // after the queue is cleared, so their tickets are judged against the emptied queue.
  self->events_.forget_listeners();
  self->deliveries_.clear();
  self->release_answers();
}

gboolean PageBridge::on_load_failed(WebKitWebView*, WebKitLoadEvent event, char*, GError*, PageBridge* self) {
  // The load ended before its commit, so its secret must not pass to whatever commits next.
  // secret_ stays for the document still in place.
  if (event == WEBKIT_LOAD_STARTED) self->incoming_secret_.clear();
  return FALSE;
}

std::string PageBridge::document_uri() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri ? uri : "";
}

gboolean PageBridge::on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                PageBridge* self) {
  const bridge::Reply direct = reply_to(message, reply);
  // Refusals and results take the same way out, so both keep their place behind earlier events.
  // The values are copied because the answer may run after this call has returned.
  const bridge::Reply answer([self, direct](bool ok, const Json& value, const std::string& error) {
    self->answer_after_events([direct, ok, value, error] { ok ? direct.ok(value) : direct.fail(error); });
  });
  auto request = bridge::read_page_request(to_json(message), self->secret_, self->document_uri(), self->own_origins_);
  if (!request.ok()) {
    answer.fail(request.error());
    return TRUE;
  }
  self->dispatcher_.dispatch(request.value().command, request.value().args, answer);
  return TRUE;
}

gboolean PageBridge::on_console(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                PageBridge* self) {
  const bridge::Reply answer = reply_to(message, reply);
  const Json line = to_json(message);
  // A line that fails the check is not printed but is still answered, so the page's promise does
  // not stay open. Console answers do not wait for events.
  if (bridge::is_from_own_document(line, self->secret_, self->document_uri(), self->own_origins_)) {
    std::cerr << "[console." << text_member(line, "level") << "] " << one_line(text_member(line, "text"))
              << std::endl;
  }
  answer.ok();
  return TRUE;
}

}  // namespace kivora::gtk
