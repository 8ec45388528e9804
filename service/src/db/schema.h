#pragma once

#include "db/database.h"

namespace kivora::service {

// Creates every table of the service (idempotent).
void create_schema(Database& db);

}  // namespace kivora::service
