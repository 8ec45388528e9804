#pragma once
// Reads one field of a multipart/form-data body.

#include <optional>
#include <string>

#include "http/types.h"

namespace kivora::service {

struct FormPart {
  std::string filename;
  std::string content_type;
  std::string data;
};

// The named part, nullopt when the body is not multipart or has no such part.
std::optional<FormPart> multipart_field(const Request& request, const std::string& field);

}  // namespace kivora::service
