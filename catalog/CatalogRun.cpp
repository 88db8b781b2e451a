/*
 * Builds a static catalogue site from package files. It finds the .pak files under the given paths
 * and catalogues each one on a pool of worker threads. It then writes index.html, catalog.csv,
 * catalog.json, a contact sheet and a state file. The state file records the title, the generator
 * and each package folder's SHA-256. A later run with the same title and generator reuses a
 * package's folder when the checksum matches and every file its entry.json lists still exists. One
 * package's failure is only recorded, but a cancellation stops every worker and skips the
 * catalogue files.
 */
#include "catalog/CatalogRun.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "catalog/ContactSheet.h"
#include "catalog/EntryJson.h"
#include "catalog/IndexPage.h"
#include "catalog/PackageEntry.h"
#include "catalog/Sha256.h"
#include "catalog/SiteAssets.h"
#include "util/Cancellation.h"
#include "util/Errors.h"
#include "util/FolderSafety.h"
#include "util/Folders.h"
#include "util/OutputFile.h"
#include "util/Version.h"
#include "util/WholeFile.h"

namespace pak {

namespace {

using json = nlohmann::ordered_json;

// This path is relative to the site. readPreviousRun reads it and writeCatalogFiles rewrites it.
constexpr const char* kStateFile = "packages/catalog-state.json";

// The comparison ignores case, so "SHIP.PAK" and "ship.pak" both count. Only the last extension is
// checked.
bool isPackageName(const std::filesystem::path& file) {
    return ::strcasecmp(file.extension().c_str(), ".pak") == 0;
}

// What the run before left: its title and generator, and each package folder's checksum.
struct PreviousRun {
    std::string title;
    std::string generator;
    std::map<std::string, std::string> shaOfSlug;
};

// A missing or malformed state yields an empty PreviousRun. Then no slug has a checksum, and every
// package is written anew.
PreviousRun readPreviousRun(const SiteFiles& site) {
    PreviousRun previous;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(site.pathOf(kStateFile), ignored)) {
        return previous;
    }
    try {
        const json state = json::parse(readWholeFile(site.pathOf(kStateFile)));
        previous.title = state.at("title").get<std::string>();
        previous.generator = state.at("generator").get<std::string>();
        for (const auto& [slug, sha] : state.at("packages").items()) {
            previous.shaOfSlug[slug] = sha.get<std::string>();
        }
    } catch (const json::exception&) {
        return {};  // not a state this program wrote: everything is made anew
    }
    return previous;
}

// The files an entry.json lists, when it can be read.
std::vector<std::string> filesOfEntry(const SiteFiles& site, const std::string& slug) {
    // Entries read before a parse or lookup failure are kept. An unreadable entry yields an empty
    // list.
    std::vector<std::string> files;
    try {
        const json entry = json::parse(readWholeFile(site.pathOf(entryFileOf(slug))));
        for (const json& file : entry.at("files")) {
            files.push_back(file.at("path").get<std::string>());
        }
    } catch (const std::exception&) {
    }
    return files;
}

// The card of an unchanged package, when its folder is whole.
std::optional<CatalogCard> unchangedCard(const SiteFiles& site, const std::string& slug) {
    // The entry is read once as text for cardOfJson and again by filesOfEntry. Any listed file
    // that is missing gives nullopt, which makes catalogOne rewrite the package.
    try {
        const std::string text = readWholeFile(site.pathOf(entryFileOf(slug)));
        for (const std::string& file : filesOfEntry(site, slug)) {
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(site.pathOf(file), ignored)) {
                return std::nullopt;
            }
        }
        return cardOfJson(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Removes what the catalogue wrote of a package folder that `keep` does not list, and the
// folder when that empties it. Only files of the folder that its entry listed are removed.
size_t removeFiles(const SiteFiles& site, const std::vector<std::string>& files,
                   const std::vector<std::string>& keep) {
    size_t removed = 0;
    std::error_code ignored;
    // If the site cannot be resolved, siteFolder is empty and the check below skips every file, so
    // nothing is removed.
    const std::filesystem::path siteFolder = std::filesystem::canonical(site.site(), ignored);
    for (const std::string& file : files) {
        const std::filesystem::path path = site.pathOf(file);
        // Paths outside "packages/", any path containing "..", such as "packages/a/../../x", and
        // anything the new entry lists are all left alone.
        if (!file.starts_with("packages/") || file.find("..") != std::string::npos ||
            std::find(keep.begin(), keep.end(), file) != keep.end()) {
            continue;
        }
        // A folder that a link put elsewhere is not the catalogue's.
        const std::filesystem::path folder =
            std::filesystem::weakly_canonical(path.parent_path(), ignored);
        if (siteFolder.empty() || !liesInside(folder, siteFolder)) {
            continue;
        }
        // The count includes only files that remove() actually deleted. Errors are ignored.
        removed += std::filesystem::remove(path, ignored) ? 1 : 0;
    }
    return removed;
}

void removeGonePackage(const SiteFiles& site, const std::string& slug) {
    // A slug containing '/' or ".." is refused, so removal stays inside one folder under packages.
    if (slug.find('/') != std::string::npos || slug.find("..") != std::string::npos) {
        return;
    }
    removeFiles(site, filesOfEntry(site, slug), {});
    std::error_code ignored;
    // The entry file goes after its listed files, because filesOfEntry still needed to read it.
    std::filesystem::remove(site.pathOf(entryFileOf(slug)), ignored);
    std::filesystem::remove(site.pathOf("packages/" + slug), ignored);  // only when empty
}

struct PackageOutcome {
    std::optional<CatalogCard> card;
    bool unchanged = false;
    std::string failure;
};

// Catalogues one package. If its checksum matches the previous run and its folder is whole, the
// stored card is reused. Otherwise the package is written again and the files that only the old
// entry listed are deleted. Cancellation is rethrown to the worker, while any other error becomes
// the failure text and leaves card empty.
PackageOutcome catalogOne(const SiteFiles& site, const FoundPackage& package,
                          const CatalogRequest& request, const PreviousRun& previous, bool redoAll,
                          bool viewerScripts) {
    PackageOutcome outcome;
    try {
        const std::string bytes = readWholeFile(package.file);
        const std::string slug = packageSlug(package);
        const auto before = previous.shaOfSlug.find(slug);
        // sha256Hex runs only when redoAll is false and the previous run knew the slug, because
        // the checks short-circuit.
        if (!redoAll && before != previous.shaOfSlug.end() && before->second == sha256Hex(bytes)) {
            outcome.card = unchangedCard(site, slug);
            if (outcome.card) {
                outcome.unchanged = true;
                return outcome;
            }
        }
        // The old list is read before writePackageSite, which may replace entry.json with the new
        // list.
        const std::vector<std::string> oldFiles = filesOfEntry(site, slug);
        const PackageEntry entry =
            writePackageSite(site, package, bytes, request.title, viewerScripts);
        std::vector<std::string> newFiles;
        for (const SiteFile& file : entry.files) {
            newFiles.push_back(file.path);
        }
        removeFiles(site, oldFiles, newFiles);
        outcome.card = cardOf(entry);
    } catch (const PakError& error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        outcome.failure = error.what();
    } catch (const std::exception& error) {
        // Out of memory, or a folder the file system refused: this package fails, not the run.
        outcome.failure = error.what();
    }
    return outcome;
}

void writeCatalogFiles(const SiteFiles& site, const CatalogRequest& request,
                       const std::vector<CatalogCard>& cards, const CatalogSummary& summary) {
    // These are written in order: the index, then catalog.csv, then catalog.json, and last the
    // state file and the contact sheet. An exception from any step leaves the state file
    // unwritten.
    site.write("index.html", indexPage(cards, request.title));

    OutputFile csv(site.pathOf("catalog.csv"), OutputFile::Mode::Replace);
    csv.write(catalogCsvHeader());
    for (const CatalogCard& card : cards) {
        csv.write(catalogCsvLine(card));
    }
    csv.close();

    // The entries are copied in one at a time from their folders, so the catalogue never holds
    // more than one of them.
    OutputFile catalog(site.pathOf("catalog.json"), OutputFile::Mode::Replace);
    const json head = {{"schemaVersion", kCatalogSchemaVersion},
                       {"generator", request.generator},
                       {"title", request.title},
                       {"packageCount", cards.size()},
                       {"damagedCount", summary.damaged}};
    // The head is dumped with an indent of 1, and the trailing "\n}" is then cut off so the
    // packages array can be appended by hand. The replace handler substitutes invalid UTF-8
    // instead of throwing.
    std::string opening = head.dump(1, ' ', false, json::error_handler_t::replace);
    opening.pop_back();  // the closing brace
    opening.pop_back();  // the line break before it
    catalog.write(opening + ",\n \"packages\": [\n");
    for (size_t i = 0; i < cards.size(); ++i) {
        // Each entry.json is inserted verbatim as one array item. Items are separated by ",\n"
        // except after the last one.
        catalog.write(readWholeFile(site.pathOf(entryFileOf(cards[i].slug))));
        catalog.write(i + 1 < cards.size() ? ",\n" : "\n");
    }
    catalog.write(" ]\n}\n");
    catalog.close();

    // Only packages that produced a card are recorded, so a failed package has no checksum next
    // time.
    json state = {{"title", request.title}, {"generator", request.generator}};
    state["packages"] = json::object();
    for (const CatalogCard& card : cards) {
        state["packages"][card.slug] = card.sha256;
    }
    site.write(kStateFile, state.dump(1, ' ', false, json::error_handler_t::replace));
    writeContactSheet(site, cards);
}

// For example, countOf(1, "package", "packages") gives "1 package", and a count of 3 gives "3
// packages".
std::string countOf(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string catalogGenerator() {
    return std::string("pakexport ") + kVersionText;
}

std::string catalogSummaryLine(const CatalogSummary& summary, double seconds,
                               std::string_view index) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    // A run of 3 packages in 2.5 s reads like "catalog: 3 packages (1 damaged, 0 unchanged, 0
    // removed) in 2.5 s -> " followed by the index. The failed count appears only when some
    // package failed.
    std::string line = "catalog: " + countOf(summary.packages, "package", "packages") + " (" +
                       std::to_string(summary.damaged) + " damaged, " +
                       std::to_string(summary.unchanged) + " unchanged, " +
                       std::to_string(summary.removed) + " removed";
    if (!summary.failures.empty()) {
        line += ", " + std::to_string(summary.failures.size()) + " failed";
    }
    return line + ") in " + time + " -> " + std::string(index);
}

// A path that names a file is taken whatever its extension, with its file name as the relative
// path. A folder is searched recursively for .pak files, and files inside the site are skipped.
// Each folder's results are sorted by relative path, while the paths keep their given order. A
// path that is neither a file nor a folder throws.
std::vector<FoundPackage> findPackages(const std::vector<std::filesystem::path>& paths,
                                       const std::filesystem::path& site) {
    std::error_code ignored;
    const std::filesystem::path siteFolder = std::filesystem::weakly_canonical(site, ignored);
    std::vector<FoundPackage> found;
    for (const std::filesystem::path& path : paths) {
        if (std::filesystem::is_regular_file(path, ignored)) {
            found.push_back({path, path.filename().string()});
            continue;
        }
        if (!std::filesystem::is_directory(path, ignored)) {
            throw wrongRequest(path.string() + " is neither a package nor a folder");
        }
        std::vector<FoundPackage> inFolder;
        const auto options = std::filesystem::directory_options::skip_permission_denied;
        for (std::filesystem::recursive_directory_iterator it(path, options, ignored), end;
             it != end; it.increment(ignored)) {
            if (!it->is_regular_file(ignored) || !isPackageName(it->path())) {
                continue;
            }
            const std::filesystem::path canonical =
                std::filesystem::weakly_canonical(it->path(), ignored);
            if (!siteFolder.empty() && liesInside(canonical, siteFolder)) {
                continue;  // the catalogue's own copies
            }
            inFolder.push_back({it->path(), it->path().lexically_relative(path).generic_string()});
        }
        std::sort(inFolder.begin(), inFolder.end(),
                  [](const auto& a, const auto& b) { return a.relativePath < b.relativePath; });
        found.insert(found.end(), inFolder.begin(), inFolder.end());
    }
    return found;
}

CatalogSummary makeCatalog(const CatalogRequest& request, const CatalogProgress& progress) {
    const std::vector<FoundPackage> packages = findPackages(request.paths, request.site);
    createFolder(request.site, true);
    const SiteFiles site(request.site);
    site.prepareFolder("packages");
    CatalogSummary summary;
    summary.viewerScripts = hasViewerScripts(request.threeFolder);
    writeSiteAssets(site, request.threeFolder);
    const PreviousRun previous = readPreviousRun(site);
    // Any change of title or generator forces every package to be rewritten.
    const bool redoAll = previous.title != request.title || previous.generator != request.generator;

    // There is one slot per package, and each index goes to exactly one worker, so the outcomes
    // need no lock.
    std::vector<PackageOutcome> outcomes(packages.size());
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    auto work = [&] {
        // The atomic next++ hands out each index once. A worker stops when the indexes run out or
        // a cancellation is requested.
        for (size_t i = next++; i < packages.size() && !cancellationRequested(); i = next++) {
            try {
                outcomes[i] = catalogOne(site, packages[i], request, previous, redoAll,
                                         summary.viewerScripts);
            } catch (const PakError&) {
                // Cancelled: the other workers stop at their next package.
            }
            // done is raised under the mutex so that the waiting loop cannot miss the
            // notification.
            std::lock_guard lock(mutex);
            ++done;
            finished.notify_all();
        }
        // This final notification wakes the waiting loop when a worker leaves because of a
        // cancellation.
        std::lock_guard lock(mutex);
        finished.notify_all();
    };
    {
        std::vector<std::jthread> workers;
        // The count is at least 1 and at most the number of packages. For example, 8 jobs with 3
        // packages start 3 threads, and 0 packages still start 1.
        const size_t jobs = std::clamp<size_t>(static_cast<size_t>(std::max(request.jobs, 1)), 1,
                                               std::max<size_t>(packages.size(), 1));
        for (size_t w = 0; w < jobs; ++w) {
            workers.emplace_back(work);
        }
        size_t shown = 0;
        std::unique_lock lock(mutex);
        // shown can jump by several when workers finish together. The progress callback runs
        // without the lock so that workers are never held up.
        while (shown < packages.size() && !cancellationRequested()) {
            finished.wait(lock, [&] { return done != shown || cancellationRequested(); });
            shown = done;
            if (progress) {
                lock.unlock();
                progress(shown, packages.size());
                lock.lock();
            }
        }
    }
    // A cancelled run writes no catalogue files and removes nothing. Package folders written
    // before the cancellation remain.
    if (cancellationRequested()) {
        summary.cancelled = true;
        return summary;
    }

    std::vector<CatalogCard> cards;
    std::set<std::string> slugs;
    for (size_t i = 0; i < packages.size(); ++i) {
        PackageOutcome& outcome = outcomes[i];
        if (!outcome.card) {
            summary.failures.push_back(packages[i].file.string() + ": " + outcome.failure);
            continue;
        }
        summary.damaged += outcome.card->damaged ? 1 : 0;
        summary.unchanged += outcome.unchanged ? 1 : 0;
        slugs.insert(outcome.card->slug);
        cards.push_back(std::move(*outcome.card));
    }
    summary.packages = cards.size();
    writeCatalogFiles(site, request, cards, summary);
    // This runs after the catalogue files are written. Any slug in the previous state but absent
    // from this run's cards is removed, and a package that failed this time is absent too. Every
    // such slug is counted, whether or not anything was deleted.
    for (const auto& [slug, sha] : previous.shaOfSlug) {
        if (!slugs.contains(slug)) {
            removeGonePackage(site, slug);
            ++summary.removed;
        }
    }
    return summary;
}

}  // namespace pak
