#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace pak {

// pakexport in a child process of its own, with its stdout and stderr in files, and at most
// `dataLimit` bytes of data (heap and private mappings) when given.
class PakexportChild {
  public:
    PakexportChild(const std::vector<std::string>& args, const std::string& outPath,
                   const std::string& errPath, rlim_t dataLimit = RLIM_INFINITY) {
        pid_ = fork();
        if (pid_ == 0) {
            const rlimit limit{dataLimit, dataLimit};
            if (dataLimit != RLIM_INFINITY && setrlimit(RLIMIT_DATA, &limit) != 0) {
                _exit(126);
            }
            dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
            dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
            // A guard for a child that would hang: the test still ends, and reports it.
            alarm(kGuardSeconds);
            std::vector<char*> argv{const_cast<char*>("pakexport")};
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execv(PAK_PAKEXPORT, argv.data());
            _exit(127);
        }
    }
    ~PakexportChild() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            wait();
        }
    }
    PakexportChild(const PakexportChild&) = delete;
    PakexportChild& operator=(const PakexportChild&) = delete;

    void signal(int signalNo) { kill(pid_, signalNo); }

    // The exit status, or 1000 + the signal that ended the child (SIGALRM: it hung).
    int wait() {
        int status = 0;
        waited_ = true;
        if (waitpid(pid_, &status, 0) != pid_) {
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

    static constexpr unsigned kGuardSeconds = 60;

  private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

}  // namespace pak
