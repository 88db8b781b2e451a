#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pak {

// The model folders of one call. A package whose model's folder an earlier package of the call
// holds gets "<model>-2" (or the next free number), as the log folders do, so that no package of
// a call replaces another's files. A package that failed lets its folder go, so that a package
// after it writes where it would have without the failed one.
//
// The folders are the same when packages are exported at the same time as when they run one
// after the other: a package waits until every earlier package has named its folder, and has
// ended where that folder is the model's own or a numbered one of it.
class ModelFolderNames {
  public:
    struct Claim {
        std::string folder;
        // The earlier package that holds the model's own folder, when `folder` is a numbered one.
        std::optional<size_t> takenBy;
    };

    explicit ModelFolderNames(size_t packages) : claims_(packages), done_(packages, false) {}

    // The folder of package `index`, whose model's folder name is `name`. The same package asks
    // again for each of its groups and gets the same folder.
    Claim claim(size_t index, const std::string& name);
    // Package `index` is done, or ended before it named its folder; `keep`: it holds its folder
    // (it exported something), so later packages of the model take another.
    void finish(size_t index, bool keep);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<Claim>> claims_;
    std::vector<bool> done_;
};

}  // namespace pak
