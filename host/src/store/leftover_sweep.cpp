/*
 * Chooses the folders to look in, then has `remove_temporary_files` clear them one after another
 * and sums the counts it answers.
 */
#include "store/leftover_sweep.h"

#include "store/atomic_file.h"
#include "store/file_store.h"

namespace kivora {

std::vector<std::filesystem::path> folders_with_temporary_files(const std::filesystem::path& data_dir,
                                                                const std::filesystem::path& executable) {
  return {data_dir, cache_folder_of(data_dir), executable.parent_path()};
}

int sweep_temporary_files(const std::vector<std::filesystem::path>& folders, std::ostream& log) {
  int total = 0;
  for (const auto& folder : folders) {
    // A count of zero or less is neither logged nor added, so it cannot lower the total.
    if (int removed = remove_temporary_files(folder); removed > 0) {
      log << "kivora: removed " << removed << " unfinished temporary file(s) from " << folder.string() << std::endl;
      total += removed;
    }
  }
  return total;
}

}  // namespace kivora
