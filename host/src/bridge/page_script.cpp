/*
 * Builds the JavaScript that runs in the page by filling the markers of one template. page_script
 * puts a JSON text in place of each marker, and delivery_script writes the call that hands over
 * events later. The two meet in kDeliverFunction, so the page script must have run in a document
 * before a delivery is evaluated there.
 */
#include "bridge/page_script.h"

namespace kivora::bridge {
namespace {

constexpr std::string_view kTemplate = R"JS((() => {
  'use strict';
  const SECRET = @SECRET@;
  const DRAG = @DRAG@;
  const handlers = window.webkit.messageHandlers;
  const requests = handlers[@REQUEST@];
  const logger = handlers[@CONSOLE@];
  const listeners = new Map();
  let nextListener = 1;

  const reason = (error) => (typeof error === 'string' ? error : (error && error.message) || String(error));
  // The arguments travel as JSON text: the host then tells text JSON cannot carry apart from
  // a request of a foreign sender.
  const invoke = (command, args) => {
    let text;
    try {
      text = JSON.stringify(args === undefined ? {} : args);
    } catch (error) {
      return Promise.reject('invalid args: ' + reason(error));
    }
    try {
      return requests
        .postMessage({ secret: SECRET, command: String(command), args: text })
        .catch((error) => Promise.reject(reason(error)));
    } catch (error) {
      return Promise.reject(reason(error));
    }
  };

  const api = Object.freeze({
    invoke,
    listen(event, handler) {
      const id = nextListener++;
      listeners.set(id, handler);
      return invoke('event.listen', { event: String(event), id }).then(
        () => id,
        (error) => { listeners.delete(id); return Promise.reject(error); });
    },
    unlisten(id) {
      if (listeners.delete(id)) invoke('event.unlisten', { id }).catch(() => {});
    },
    osType: @OS_TYPE@,
    config: Object.freeze(@CONFIG@),
  });
  Object.defineProperty(window, 'kivoraHost', { value: api, enumerable: true });
  Object.defineProperty(window, @DELIVER@, {
    value: (deliveries) => {
      for (const delivery of deliveries) {
        const handler = listeners.get(delivery.id);
        try {
          if (handler) handler(delivery);
        } catch (error) {
          console.error('Uncaught', reason(error));
        }
      }
    },
  });

  const format = (part) => {
    if (typeof part === 'string') return part;
    if (part instanceof Error) return String(part);
    try { return JSON.stringify(part) ?? String(part); } catch { return String(part); }
  };
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level].bind(console);
    console[level] = (...parts) => {
      original(...parts);
      try { logger.postMessage({ secret: SECRET, level, text: parts.map(format).join(' ') }); } catch {}
    };
  }
  window.addEventListener('error', (event) => console.error('Uncaught', event.message));
  window.addEventListener('unhandledrejection', (event) => console.error('Unhandled rejection', format(event.reason)));

  // A press on a drag region moves the window; a second press soon after maximises or restores
  // it. The page counts the presses itself: the window manager holds the pointer while it moves
  // the window, so the web view never sees the first click end and its own count stays at one.
  const DOUBLE_PRESS_MS = 500;
  let lastPress = -Infinity;
  document.addEventListener('mousedown', (event) => {
    const target = event.target;
    if (event.button !== 0 || !(target instanceof Element) || !target.hasAttribute(DRAG)) return;
    event.preventDefault();
    const second = event.detail === 2 || event.timeStamp - lastPress < DOUBLE_PRESS_MS;
    lastPress = second ? -Infinity : event.timeStamp;
    invoke(second ? 'window.internal_toggle_maximize' : 'window.start_dragging').catch(() => {});
  }, true);
})();
)JS";

// The search goes on after the inserted value, so a value that contains its own marker is not
// expanded again and the loop ends.
void replace(std::string& text, std::string_view marker, const std::string& value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
    text.replace(at, marker.size(), value);
  }
}

// A dumped JSON string brings its own quotes and escapes, which is why the markers stand unquoted
// in the template.
std::string as_js_string(std::string_view text) { return Json(std::string(text)).dump(); }

}  // namespace

std::string page_script(const std::string& secret, std::string_view os_type, const Json& config) {
  std::string script(kTemplate);
  replace(script, "@SECRET@", as_js_string(secret));
  replace(script, "@DRAG@", as_js_string(kDragRegionAttribute));
  replace(script, "@REQUEST@", as_js_string(kRequestHandler));
  replace(script, "@CONSOLE@", as_js_string(kConsoleHandler));
  replace(script, "@DELIVER@", as_js_string(kDeliverFunction));
  replace(script, "@OS_TYPE@", as_js_string(os_type));
  // The configuration goes in last, so marker-like text inside it, such as "@OS_TYPE@", stays as
  // it is.
  replace(script, "@CONFIG@", config.dump());
  return script;
}

// The batch goes in as code, not as a quoted string: [{"id":1}] becomes
// window.__kivoraDeliver([{"id":1}]);. It must be a list, because the page's function iterates
// over it.
std::string delivery_script(const std::string& batch) {
  return "window." + std::string(kDeliverFunction) + "(" + batch + ");";
}

}  // namespace kivora::bridge
