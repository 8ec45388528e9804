#pragma once
// Fills an empty database from the demo catalogue and people in the seed folder.

#include <string>

#include "db/database.h"

namespace kivora::service {

void seed_database(Database& db, const std::string& seed_dir);

// A random version-4 UUID text, the form of user ids.
std::string new_user_id();

}  // namespace kivora::service
