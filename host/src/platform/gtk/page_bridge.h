#pragma once
// Connects the client's document to the dispatcher: requests in, answers and events out, and
// the page's console lines to standard error.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <webkit2/webkit2.h>

#include "bridge/delivery_queue.h"
#include "bridge/dispatcher.h"
#include "bridge/event_hub.h"

namespace kivora::gtk {

class PageBridge {
 public:
  // The page script for a given secret.
  using ScriptSource = std::function<std::string(const std::string& secret)>;

  PageBridge(const bridge::Dispatcher& dispatcher, std::vector<std::string> own_origins);

  // Registers the message handlers and puts the page script into the client's own documents only.
  void install(WebKitUserContentManager* manager, ScriptSource script_source);
  // Starts delivering events to the view; listeners are forgotten whenever it loads a new page,
  // and every load of the client's document gets a secret of its own.
  void attach(WebKitWebView* view);

  bridge::EventHub& events() { return events_; }
  // How the host's services send their events to the page.
  bridge::EventEmitter emitter();

 private:
  static gboolean on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             PageBridge* self);
  static gboolean on_console(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             PageBridge* self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   PageBridge* self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, PageBridge* self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char*, GError*, PageBridge* self);

  // Hands the next batch of waiting events to the page, unless it is still running one.
  void send_events();
  // Runs `answer` once every event emitted before it has reached the page, so the page never
  // hears how a command ended before the events the command sent on its way; events emitted
  // after it do not hold it back. Answers keep their order.
  void answer_after_events(std::function<void()> answer);
  void release_answers();
  static void on_events_run(GObject* view, GAsyncResult* result, gpointer self);

  // Puts a page script with a fresh secret in place for the document about to load.
  void renew_secret();
  // The address of the document the view shows now.
  std::string document_uri() const;

  const bridge::Dispatcher& dispatcher_;
  std::vector<std::string> own_origins_;
  ScriptSource script_source_;
  WebKitUserContentManager* manager_ = nullptr;
  WebKitUserScript* script_ = nullptr;
  std::string secret_;           // held by the document shown now
  std::string incoming_secret_;  // held by the document being loaded, once it commits
  WebKitWebView* view_ = nullptr;
  bridge::DeliveryQueue deliveries_;
  std::deque<std::pair<uint64_t, std::function<void()>>> held_answers_;
  bridge::EventHub events_;
};

}  // namespace kivora::gtk
