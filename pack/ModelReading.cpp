/*
 * Reads a glTF model, from a file or from bytes given as the file's, into a ModelScene. readModel
 * reads the file through readModelFile and hands the bytes to loadModel. loadModel checks that
 * they look like glTF and refuses what the reader would misread. It then runs the glTF reader with
 * file callbacks held to the model's folder (Folder) and an image loader that decodes PNGs into
 * Images. sceneOfLoaded turns a file image that failed to decode into an error naming its material
 * and the reason, then passes the model and its decoded images to sceneOfModel.
 */
#include "pack/ModelReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "pack/GltfAccess.h"
#include "pack/GltfScene.h"
#include "util/Errors.h"
#include "util/FileSignature.h"
#include "util/FolderSafety.h"

namespace pak {

namespace {

namespace fs = std::filesystem;

// Throws a file error whose message is `what` followed by the system's text for the errno value
// `error`, such as "cannot open: " and the text for ENOENT.
[[noreturn]] void cannot(const fs::path& path, const char* what, int error) {
    throw fileError(FaultPlace{path.string(), {}, {}},
                    what + std::error_code(error, std::generic_category()).message());
}

// The bytes of a regular file; a special file (also behind a link) or one that is too large is
// refused before anything of it is read.
std::vector<unsigned char> readModelFile(const fs::path& path) {
    // O_NONBLOCK keeps the open of a FIFO that has no writer from waiting; the fstat below then
    // refuses it as not regular. O_CLOEXEC keeps the descriptor out of any child process.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        cannot(path, "cannot open: ", errno);
    }
    // Closes the descriptor on every way out of the function, including the throws from cannot and
    // fileError.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    // fstat looks at what was actually opened, so a link is judged by its target, and the file
    // checked is the one read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        throw fileError(FaultPlace{path.string(), {}, {}}, "not a regular file");
    }
    // The size is checked before the buffer is allocated, so a huge file costs no memory.
    if (static_cast<uint64_t>(status.st_size) > kMaxModelFileBytes) {
        throw fileError(FaultPlace{path.string(), {}, {}},
                        "the file has " + std::to_string(status.st_size) +
                            " bytes, more than the 2 GiB a model may have");
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(status.st_size));
    size_t got = 0;
    // read may return fewer bytes than asked for, so it loops. EINTR retries. A return of 0 means
    // the file ended early, because it shrank after the fstat.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            cannot(path, "cannot read: ", errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    // Drops the unread tail when the file shrank, so the bytes returned are only those actually
    // read.
    bytes.resize(got);
    return bytes;
}

// The glTF reader's file access: only regular files beside the model or below its folder (links
// resolved), never a write.
struct Folder {
    // Only a canonical path compares properly with liesInside, because links and ".." are resolved
    // on both sides.
    fs::path root;  // canonical; empty when it could not be resolved
    // The last name a callback refused, kept so that loadModel can report it once the reader
    // fails.
    std::string refused;

    // A name that weakly_canonical cannot resolve counts as outside. Links in the parts that exist
    // are followed, so a link out of the folder is caught.
    bool inside(const std::string& name, fs::path& resolved) {
        std::error_code error;
        resolved = fs::weakly_canonical(fs::path(name), error);
        return !error && liesInside(resolved, root);
    }
};

// Reports a refused name as missing to the reader and records it. The file must also be regular
// after resolving, which excludes folders and devices.
bool fileExists(const std::string& name, void* user) {
    auto* folder = static_cast<Folder*>(user);
    fs::path resolved;
    if (!folder->inside(name, resolved)) {
        folder->refused = name;
        return false;
    }
    return fs::is_regular_file(resolved);
}

// Returns the name unchanged, so no expansion happens before inside checks it.
std::string expandFilePath(const std::string& name, void*) {
    return name;
}

// Goes through readModelFile, so a .bin or image file meets the same regular-file and size rules
// as the model. A PakError becomes the reader's error text because the callback can only answer
// true or false.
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
        *out = readModelFile(resolved);
        return true;
    } catch (const PakError& error) {
        *err = error.what();
        return false;
    }
}

// Every write the reader attempts fails with this text.
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    *err = "the packer writes no files of the model";
    return false;
}

// Decoded images indexed like the model's images: an empty entry is an image that was never
// decoded. `file` names the model in fault places.
struct Images {
    std::vector<std::optional<ModelImage>> decoded;
    std::string file;
};

// Decodes with decodePng and gives the reader the width and height. A negative size is taken as 0
// bytes. On failure the PakError text goes to the reader through `err`, and its slot stays empty.
bool loadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
    auto* images = static_cast<Images*>(user);
    const std::string what = "image " + std::to_string(index) + " (" + image->name + ")";
    try {
        ModelImage decoded{decodePng(FaultPlace{images->file, what, {}},
                                     {bytes, static_cast<size_t>(std::max(size, 0))})};
        image->width = decoded.width;
        image->height = decoded.height;
        // Grows the table on demand because the indices may arrive sparse or out of order; the
        // slots skipped stay empty.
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

// The JSON text of a model: a GLB's first chunk, or the whole of a .gltf file. Empty when a GLB
// is too short to hold one; the glTF reader then says what is wrong with it.
std::string_view jsonTextOf(std::string_view bytes) {
    // Text without the GLB magic is taken whole as .gltf JSON.
    if (!bytes.starts_with("glTF")) {
        return bytes;
    }
    // A GLB has a 12-byte header, then the first chunk's length at bytes 12 to 15 and its type at
    // 16 to 19. The JSON starts at byte 20.
    if (bytes.size() < 20 || bytes.substr(16, 4) != "JSON") {
        return {};
    }
    uint32_t length = 0;
    // Little-endian: i runs from 3 down, so byte 15 ends up most significant. For example, bytes
    // 0x10 0x02 0x00 0x00 give 0x0210, which is 528. substr then clips a length that reaches past
    // the end.
    for (int i = 3; i >= 0; --i) {
        length = length << 8 | static_cast<unsigned char>(bytes[12 + static_cast<size_t>(i)]);
    }
    return bytes.substr(20, length);
}

// Two things the glTF reader does not check before it indexes its tables: that a GLB's buffer has
// bytes at all, and that an image's buffer view begins inside its buffer (it takes the address of
// the image's bytes before anything compares the view with the buffer). Both are refused here
// first. The buffers' data have exactly their declared byteLength once they are read.
void refuseWhatTheReaderMisreads(const std::string& file, std::string_view bytes) {
    // Parsing without exceptions gives a discarded value for bad JSON. member then finds nothing,
    // nothing is refused here, and the reader reports the fault itself.
    const nlohmann::json model = nlohmann::json::parse(jsonTextOf(bytes), nullptr, false);
    // The helpers give null or 0 for a wrong type, a missing key or an index out of range, so odd
    // JSON never throws here.
    const auto member = [](const nlohmann::json& table, const char* key) -> const nlohmann::json* {
        return table.is_object() && table.contains(key) ? &table[key] : nullptr;
    };
    const auto entry = [&member](const nlohmann::json& table, const char* key,
                                 const nlohmann::json* index) -> const nlohmann::json* {
        const nlohmann::json* list = member(table, key);
        if (!list || !list->is_array() || !index || !index->is_number_unsigned() ||
            index->get<uint64_t>() >= list->size()) {
            return nullptr;
        }
        return &(*list)[index->get<size_t>()];
    };
    const auto size = [&member](const nlohmann::json& table, const char* key) {
        const nlohmann::json* value = member(table, key);
        // A missing or non-unsigned number counts as 0.
        return value && value->is_number_unsigned() ? value->get<uint64_t>() : 0;
    };
    const nlohmann::json* buffers = member(model, "buffers");
    // Any buffer whose byteLength is exactly 0 is refused.
    for (size_t index = 0; buffers && buffers->is_array() && index < buffers->size(); ++index) {
        const nlohmann::json* length = member((*buffers)[index], "byteLength");
        if (length && length->is_number_unsigned() && length->get<uint64_t>() == 0) {
            throw damaged(FaultPlace{file, "buffer " + std::to_string(index), {}},
                          "its byteLength is 0; a buffer has at least one byte");
        }
    }
    const nlohmann::json* images = member(model, "images");
    if (!images || !images->is_array()) {
        return;
    }
    for (size_t index = 0; index < images->size(); ++index) {
        const nlohmann::json& image = (*images)[index];
        const nlohmann::json* view = entry(model, "bufferViews", member(image, "bufferView"));
        const nlohmann::json* buffer =
            view ? entry(model, "buffers", member(*view, "buffer")) : nullptr;
        if (!buffer) {
            continue;  // the glTF reader names what is missing
        }
        const uint64_t bufferLength = size(*buffer, "byteLength");
        const uint64_t offset = size(*view, "byteOffset");
        // offset is compared first so that bufferLength - offset cannot wrap below zero. For
        // example, with a buffer of 100 and an offset of 90, a view of 20 exceeds 10 and is
        // refused; an offset of 100 is refused even for an empty view.
        if (offset >= bufferLength || size(*view, "byteLength") > bufferLength - offset) {
            const nlohmann::json* name = member(image, "name");
            throw damaged(
                FaultPlace{file,
                           "image " + std::to_string(index) + " (" +
                               (name && name->is_string() ? name->get<std::string>() : "") + ")",
                           {}},
                "its buffer view " + member(image, "bufferView")->dump() +
                    " lies beyond its buffer");
        }
    }
}

struct LoadedModel {
    tinygltf::Model model;
    Images images;  // decoded while the model is read
};

// The model as the glTF reader reads it from `bytes`, which are no longer needed afterwards: the
// reader copies what it keeps of them.
void loadModel(const fs::path& file, std::string_view bytes, LoadedModel& loaded) {
    const std::string name = file.string();
    Folder folder;
    std::error_code error;
    // The root is the canonical folder of the model's absolute path; an error leaves it empty.
    folder.root = fs::weakly_canonical(fs::absolute(file, error).parent_path(), error);
    if (error) {
        folder.root.clear();
    }
    loaded.images.file = name;
    tinygltf::TinyGLTF loader;
    // The Folder is given to every file callback as user data and lives until the load returns.
    loader.SetFsCallbacks({&fileExists, &expandFilePath, &readWholeFile, &refuseWrite, &folder});
    loader.SetImageLoader(&loadImage, &loaded.images);
    const size_t text = bytes.find_first_not_of(" \t\r\n");
    // A .gltf must start with '{' after whitespace. Anything else is refused with a description of
    // its first 64 bytes.
    if (!bytes.starts_with("glTF") && (text == std::string_view::npos || bytes[text] != '{')) {
        throw damaged(FaultPlace{name, {}, {}}, "not a glTF model (.glb or .gltf): " +
                                                    whatTheFileBeginsLike(bytes.substr(0, 64)));
    }
    // Runs before the reader so that the reader never indexes the cases described above.
    refuseWhatTheReaderMisreads(name, bytes);
    std::string problem, warning;
    // The reader resolves relative URIs against this base.
    const std::string base = folder.root.string();
    const bool read =
        bytes.starts_with("glTF")
            ? loader.LoadBinaryFromMemory(&loaded.model, &problem, &warning,
                                          reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<unsigned int>(bytes.size()), base)
            : loader.LoadASCIIFromString(&loaded.model, &problem, &warning, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()), base);
    if (!read) {
        // Trims the trailing newlines and spaces of the reader's text before it goes into a
        // message.
        while (!problem.empty() && (problem.back() == '\n' || problem.back() == ' ')) {
            problem.pop_back();
        }
        // When a callback refused a file, that file is named rather than the reader's text.
        if (!folder.refused.empty()) {
            throw damaged(FaultPlace{name, {}, {}},
                          "\"" + fs::path(folder.refused).lexically_normal().string() +
                              "\" lies outside the model's folder: a model's files lie beside "
                              "or below it (or in data: addresses)");
        }
        throw damaged(FaultPlace{name, {}, {}},
                      "not a glTF model that can be read: " +
                          (problem.empty() ? std::string("unknown fault") : problem));
    }
}

// Why the image at `uri` (not a data URI) could not be read: a model's files lie beside it or
// below its folder, as files, and its images are PNGs.
std::string whyNotRead(const fs::path& file, const std::string& uri) {
    // Any scheme with "://" counts as a URL, as do http: and https: without slashes.
    if (uri.find("://") != std::string::npos || uri.starts_with("http:") ||
        uri.starts_with("https:")) {
        return "it is a URL; a model's files lie beside or below it";
    }
    std::error_code error;
    // Resolves the URI the way loadModel's root does, so the answer matches the refusal the
    // callbacks gave.
    const fs::path root = fs::weakly_canonical(fs::absolute(file, error).parent_path(), error);
    const fs::path resolved = fs::weakly_canonical(root / uri, error);
    if (error || fs::path(uri).is_absolute() || !liesInside(resolved, root)) {
        return "it lies outside the model's folder; a model's files lie beside or below it";
    }
    if (!fs::exists(resolved, error)) {
        return "there is no such file";
    }
    if (!fs::is_regular_file(resolved, error)) {
        return "it is not a regular file";
    }
    // The remaining case: a regular file inside the folder that the PNG decoder refused.
    return "it is not a PNG image";
}

ModelScene sceneOfLoaded(const fs::path& file, LoadedModel& loaded) {
    const tinygltf::Model& model = loaded.model;
    for (const tinygltf::Material& material : model.materials) {
        const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
        // Only a material's base-colour texture is checked, and only when its texture index is in
        // range.
        if (texture < 0 || static_cast<size_t>(texture) >= model.textures.size()) {
            continue;
        }
        const int source = model.textures[static_cast<size_t>(texture)].source;
        if (source >= 0 && static_cast<size_t>(source) < model.images.size() &&
            static_cast<size_t>(source) < loaded.images.decoded.size() &&
            !loaded.images.decoded[static_cast<size_t>(source)]) {
            const std::string& uri = model.images[static_cast<size_t>(source)].uri;
            // Only an image named by a file path is reported here; data URIs and images with no
            // URI are skipped.
            if (!uri.empty() && !uri.starts_with("data:")) {
                throw damaged(FaultPlace{file.string(), "material " + material.name, {}},
                              "its image \"" + uri + "\" cannot be read: " + whyNotRead(file, uri));
            }
        }
    }
    const GltfAccess access(loaded.model, file.string());
    // Gives every model image an entry, so any image the loader never decoded is an empty entry
    // for sceneOfModel.
    loaded.images.decoded.resize(loaded.model.images.size());
    return sceneOfModel(loaded.model, std::move(loaded.images.decoded), access);
}

}  // namespace

ModelScene readModelBytes(const fs::path& file, std::string_view bytes) {
    // This check keeps the 32-bit cast in loadModel in range.
    if (bytes.size() > kMaxModelFileBytes) {
        throw fileError(FaultPlace{file.string(), {}, {}}, "more than the 2 GiB a model may have");
    }
    LoadedModel loaded;
    loadModel(file, bytes, loaded);
    return sceneOfLoaded(file, loaded);
}

ModelScene readModel(const fs::path& file) {
    LoadedModel loaded;
    {
        // The bytes live only in this block, so they are freed before the scene is built.
        const std::vector<unsigned char> bytes = readModelFile(file);
        loadModel(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, loaded);
    }
    return sceneOfLoaded(file, loaded);
}

}  // namespace pak
