/*
 * Answers each question by a fresh scan of the list in bridge_names.h, so there is no state to
 * keep in step.
 */
#include "bridge/grants.h"

#include <algorithm>
#include <vector>

#include "bridge_names.h"

namespace kivora::bridge {
namespace {

const listed::Operation* find(std::string_view name) {
  auto it = std::find_if(listed::kOperations.begin(), listed::kOperations.end(),
                         [&](const listed::Operation& op) { return op.name == name; });
  return it == listed::kOperations.end() ? nullptr : &*it;
}

}  // namespace

bool is_stock_operation(std::string_view name) { return find(name) != nullptr; }

std::vector<std::string_view> granted_operations() {
  std::vector<std::string_view> names;
  for (const listed::Operation& op : listed::kOperations) {
    if (op.granted) names.push_back(op.name);
  }
  return names;
}

// An unlisted name and a listed one without the grant both give false; is_stock_operation tells
// the two apart.
bool is_granted(std::string_view name) {
  const listed::Operation* op = find(name);
  return op != nullptr && op->granted;
}

}  // namespace kivora::bridge
