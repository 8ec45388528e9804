/*
 * Keeps the links of the latest launch that had some, for the page to hear of or ask for.
 */
#include "deep_link/deep_link_service.h"

#include "deep_link/zelt_links.h"

namespace kivora::deep_link {

void DeepLinkService::receive(const std::vector<std::string>& args) {
  auto links = zelt_links(args);
  if (links.empty()) return;
  // Stored before the event goes out, so get_current already answers the new links when the page
  // reacts.
  current_ = links;
  emit_(kNewUrlEvent, links);
}

void DeepLinkService::register_operations(bridge::Dispatcher& dispatcher) {
  dispatcher.add_operation("deep_link.get_current", [this](const bridge::Json&, const bridge::Reply& reply) {
    reply.ok(current_ ? bridge::Json(*current_) : bridge::Json(nullptr));
  });
}

}  // namespace kivora::deep_link
