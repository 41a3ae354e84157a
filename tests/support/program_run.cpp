/*
 * Starts the built program as a child process and collects its output and exit code. RunProgram
 * forks with a pipe for each output stream, reads both until they close, and only then waits for
 * the child, so a program that is still writing is never left blocked on a full pipe.
 */
#include "support/program_run.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace apsis::testing {

std::string ProgramPath() { return APSIS_PROGRAM; }

ProgramRun RunProgram(const std::vector<std::string>& args, const ProgramOptions& options) {
  ProgramRun run;
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0) return run;
  if (::pipe(errPipe) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return run;
  }
  std::string program = ProgramPath();
  // execv wants writable char pointers, so the arguments are copied. argv points into these
  // strings, which must stay unchanged until the call.
  std::vector<std::string> argStore = args;
  std::vector<char*> argv{program.data()};
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
    // Set after the fork, so the test's own environment is untouched.
    if (!options.userDir.empty()) ::setenv("APSIS_USER_DIR", options.userDir.c_str(), 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // Both streams are drained together: a program that fills one pipe while the other is read
  // would otherwise wait for ever.
  std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
  std::string* sinks[2] = {&run.out, &run.err};
  // A failed fork leaves nothing to read: the loop is skipped and the read ends are closed below.
  int open = pid > 0 ? 2 : 0;
  std::array<char, 4096> buffer;
  while (open > 0) {
    const int ready = ::poll(fds.data(), fds.size(), -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (n > 0) {
        sinks[i]->append(buffer.data(), static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll ignores negative descriptors, so a finished stream keeps its slot and the indexes
        // still match sinks.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  if (pid < 0) return run;
  int status = 0;
  // Death by a signal leaves exitCode at -1; a failed execv arrives here as 127.
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

}  // namespace apsis::testing
