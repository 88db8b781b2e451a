#pragma once

#include <filesystem>
#include <map>
#include <mutex>

namespace pak {

// The folders that one call of pakexport makes, shared by its jobs. A folder is made with its
// missing parents when a job first needs it, and once no job uses it any more, a folder that the
// call made and that is still empty is removed again, deepest first: a failed, refused or
// stopped run leaves no empty folder behind. Folders that were there before are never removed,
// and only empty ones are, so a file of a job (or of anyone else) keeps its folder.
class CallFolders {
  public:
    // Makes `folder` when it is missing (a file error says why it cannot be made) and counts one
    // more use of it and of the parents the call made.
    void use(const std::filesystem::path& folder);
    // Ends one use of `folder`; see above.
    void release(const std::filesystem::path& folder);

  private:
    struct Entry {
        int uses = 0;
        bool made = false;
    };
    std::mutex mutex_;
    std::map<std::filesystem::path, Entry> entries_;
};

// One use of a folder of the call, ended with the object.
class FolderUse {
  public:
    FolderUse(CallFolders& folders, const std::filesystem::path& folder)
        : folders_(folders), folder_(folder) {
        folders_.use(folder_);
    }
    ~FolderUse() { folders_.release(folder_); }
    FolderUse(const FolderUse&) = delete;
    FolderUse& operator=(const FolderUse&) = delete;

  private:
    CallFolders& folders_;
    std::filesystem::path folder_;
};

}  // namespace pak
