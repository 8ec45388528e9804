#pragma once
// The shell's stock-service operations and the ones the client's window is granted, as the
// bridge's list (config/bridge.json) names them.
#include <string_view>
#include <vector>

namespace kivora::bridge {

// Whether the shell knows the operation at all (granted or not).
bool is_stock_operation(std::string_view name);
// Whether the client's window may call it.
bool is_granted(std::string_view name);
// Every operation the client's window may call.
std::vector<std::string_view> granted_operations();

}  // namespace kivora::bridge
