#pragma once
// A scratch folder for a fuzz target: made once for its process, under /tmp
// with a lower-case name (resource names are read in lower case), and removed
// with everything in it when the process exits.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzfixture {

inline std::vector<std::string>& FoldersToRemove() {
    static std::vector<std::string> folders;
    return folders;
}

inline void RemoveFolders() {
    for (const std::string& folder : FoldersToRemove()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

// A new empty folder named /tmp/NAME-PID-N.
inline std::string MakeTemporaryFolder(const std::string& name) {
    const std::string stem = "/tmp/" + name + "-" + std::to_string(getpid()) + "-";
    for (int i = 0;; ++i) {
        std::string folder = stem + std::to_string(i);
        if (mkdir(folder.c_str(), 0700) == 0) {
            if (FoldersToRemove().empty())
                std::atexit(RemoveFolders);
            FoldersToRemove().push_back(folder);
            return folder;
        }
        if (errno != EEXIST)
            std::abort();
    }
}

}  // namespace fuzzfixture
