#include "pack/ModelReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <system_error>

#include "pack/GltfAccess.h"
#include "pack/GltfScene.h"
#include "pack/PngImages.h"
#include "util/Errors.h"

namespace {

namespace fs = std::filesystem;

// Reads a regular file whole; a special file (also behind a link) or one that is too large is
// refused before anything of it is read.
std::string readRegularFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw FileError(path.string() + ": cannot open: " +
                        std::error_code(errno, std::generic_category()).message());
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        throw FileError(path.string() + ": not a regular file");
    }
    if (static_cast<uint64_t>(status.st_size) > kMaxModelFileBytes) {
        throw FileError(path.string() + ": the file has " + std::to_string(status.st_size) +
                        " bytes, more than the 2 GiB a model may have");
    }
    std::string bytes(static_cast<size_t>(status.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw FileError(path.string() + ": cannot read: " +
                            (got < 0 ? std::error_code(errno, std::generic_category()).message()
                                     : std::string("the file shrank")));
        }
        done += static_cast<size_t>(got);
    }
    return bytes;
}

// The glTF reader's file access: only regular files inside the model's folder (links
// resolved), never a write.
struct Folder {
    fs::path root;  // canonical
    std::string refused;

    bool inside(const std::string& name, fs::path& resolved) {
        std::error_code error;
        resolved = fs::weakly_canonical(fs::path(name), error);
        if (error) {
            return false;
        }
        auto [rootEnd, pathAt] =
            std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
        return rootEnd == root.end();
    }
};

bool fileExists(const std::string& name, void* user) {
    fs::path resolved;
    return static_cast<Folder*>(user)->inside(name, resolved) && fs::is_regular_file(resolved);
}

std::string expandFilePath(const std::string& name, void*) {
    return name;
}

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& name,
                   void* user) {
    auto* folder = static_cast<Folder*>(user);
    fs::path resolved;
    if (!folder->inside(name, resolved)) {
        folder->refused = name;
        *err = name + " lies outside the model's folder";
        return false;
    }
    try {
        const std::string bytes = readRegularFile(resolved);
        out->assign(bytes.begin(), bytes.end());
        return true;
    } catch (const PakError& error) {
        *err = error.what();
        return false;
    }
}

bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    *err = "the packer writes no files of the model";
    return false;
}

struct Images {
    std::vector<std::optional<ModelImage>> decoded;
    std::string file;
};

bool loadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
    auto* images = static_cast<Images*>(user);
    try {
        ModelImage decoded = decodePngImage(
            images->file + ": image " + std::to_string(index) + " (" + image->name + ")",
            {bytes, static_cast<size_t>(std::max(size, 0))});
        image->width = decoded.width;
        image->height = decoded.height;
        if (static_cast<size_t>(index) >= images->decoded.size()) {
            images->decoded.resize(static_cast<size_t>(index) + 1);
        }
        images->decoded[static_cast<size_t>(index)] = std::move(decoded);
        return true;
    } catch (const PakError& error) {
        *err = error.what();
        return false;
    }
}

ModelScene load(const fs::path& file, std::string bytes) {
    const std::string name = file.string();
    Folder folder;
    std::error_code error;
    folder.root = fs::weakly_canonical(fs::absolute(file, error).parent_path(), error);
    Images images;
    images.file = name;
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&fileExists, &expandFilePath, &readWholeFile, &refuseWrite, &folder});
    loader.SetImageLoader(&loadImage, &images);
    tinygltf::Model model;
    std::string problem, warning;
    const std::string base = folder.root.string();
    const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    const bool loaded =
        binary ? loader.LoadBinaryFromMemory(&model, &problem, &warning,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()), base)
               : loader.LoadASCIIFromString(&model, &problem, &warning, bytes.data(),
                                            static_cast<unsigned int>(bytes.size()), base);
    // The reader has copied the binary chunk: the file's bytes are no longer needed.
    std::string().swap(bytes);
    if (!loaded) {
        while (!problem.empty() && (problem.back() == '\n' || problem.back() == ' ')) {
            problem.pop_back();
        }
        throw PakError(name + ": not a glTF model that can be read: " +
                       (problem.empty() ? std::string("unknown fault") : problem));
    }
    images.decoded.resize(model.images.size());
    return sceneOfModel(model, std::move(images.decoded), GltfAccess(model, name));
}

}  // namespace

ModelScene readModelBytes(const fs::path& file, std::string bytes) {
    if (bytes.size() > kMaxModelFileBytes) {
        throw FileError(file.string() + ": more than the 2 GiB a model may have");
    }
    return load(file, std::move(bytes));
}

std::string readModelFile(const fs::path& file) {
    return readRegularFile(file);
}

ModelScene readModel(const fs::path& file) {
    return load(file, readRegularFile(file));
}
