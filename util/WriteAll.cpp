#include "util/WriteAll.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

int writeAll(int fd, std::string_view first, std::string_view second) {
    while (!first.empty()) {
        iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                          {const_cast<char*>(second.data()), second.size()}};
        ssize_t written = ::writev(fd, parts, 2);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        auto done = static_cast<size_t>(written);
        if (done < first.size()) {
            first.remove_prefix(done);
            continue;
        }
        second.remove_prefix(done - first.size());
        first = {};
    }
    return writeAll(fd, second);
}
