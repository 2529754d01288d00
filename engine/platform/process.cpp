/*
 * Launches helper programs and collects their exit status so that no zombie is left. SpawnProcess
 * does the launch for both uses: a caller passes its pid to WaitProcess and blocks, or
 * SpawnDetached gives the pid to a background thread that waits and drops the status. Each child
 * can be reaped once.
 */
#include "engine/platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/log/log.h"

extern char** environ;

namespace cw {

int SpawnProcess(const std::string& program, const std::vector<std::string>& args) {
  // The array borrows the strings' own buffers, which must stay unchanged until posix_spawnp
  // returns; the two extra places are argv[0] and the closing null.
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The engine's threads may block signals; the child should start with the normal defaults.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  // Without this flag the mask set above is ignored.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
  if (rc != 0) {
    Log::Error("Platform: cannot start \"" + program + "\": " + std::strerror(rc));
    return -1;
  }
  return static_cast<int>(pid);
}

int WaitProcess(int pid) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(static_cast<pid_t>(pid), &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    Log::Error("Platform: cannot wait for process " + std::to_string(pid) + ": " +
               std::strerror(errno));
    return -1;
  }
  // A child killed by a signal also gives -1, but without a log line.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args) {
  int pid = SpawnProcess(program, args);
  if (pid < 0) return false;
  // The opener may outlive the call by seconds (it waits for the browser to take the URL).
  std::thread([pid] {
    int status = 0;
    while (waitpid(static_cast<pid_t>(pid), &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace cw
