#pragma once
// Temporary files a process left when it ended halfway through writing: store documents (in the
// data folder and the cache folder) and an update being installed (beside the executable).
#include <filesystem>
#include <ostream>
#include <vector>

namespace kivora {

std::vector<std::filesystem::path> folders_with_temporary_files(const std::filesystem::path& data_dir,
                                                                const std::filesystem::path& executable);

// Removes the temporary files from each folder, one line on `log` per folder that had some;
// answers how many went.
int sweep_temporary_files(const std::vector<std::filesystem::path>& folders, std::ostream& log);

}  // namespace kivora
