#pragma once
// Connects the client's document to the dispatcher: requests in, answers and events out, and
// the page's console lines to standard error.
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "bridge/dispatcher.h"
#include "bridge/event_hub.h"

namespace kivora::gtk {

class PageBridge {
 public:
  PageBridge(const bridge::Dispatcher& dispatcher, std::string secret, std::vector<std::string> own_origins);

  // Installs the page script and the message handlers into the view's content manager.
  void install(WebKitUserContentManager* manager, const std::string& page_script);
  // Starts delivering events to the view; listeners are forgotten whenever it loads a new page.
  void attach(WebKitWebView* view);

  bridge::EventHub& events() { return events_; }

 private:
  static gboolean on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             PageBridge* self);
  static gboolean on_console(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             PageBridge* self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, PageBridge* self);

  // The address of the document the view shows now.
  std::string document_uri() const;

  const bridge::Dispatcher& dispatcher_;
  std::string secret_;
  std::vector<std::string> own_origins_;
  WebKitWebView* view_ = nullptr;
  bridge::EventHub events_;
};

}  // namespace kivora::gtk
