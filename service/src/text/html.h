#pragma once
// Fills the service's HTML page templates: {{name}} is replaced by the HTML-escaped value.

#include <map>
#include <string>

namespace kivora::service {

std::string escape_html(const std::string& text);
std::string fill_template(const std::string& page, const std::map<std::string, std::string>& values);

}  // namespace kivora::service
