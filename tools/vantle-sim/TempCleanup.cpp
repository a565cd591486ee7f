#include "tools/vantle-sim/TempCleanup.hpp"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "tools/vantle-sim/UsageError.hpp"

extern char** environ;

namespace vantlesim::cleanup {
namespace {

struct Registry {
  std::recursive_mutex mutex;
  std::set<std::filesystem::path> paths;
  std::set<pid_t> children;
  pthread_t mainThread{};
};

// Holds the main thread still while the paths are removed, so that it cannot make
// a file in a folder being removed. The handler only waits: nothing in it needs
// to be safe to call from a handler but pause().
const int kFreezeSignal = SIGRTMIN + 1;
std::atomic<bool> mainFrozen{false};

void freezeHere(int) {
  mainFrozen.store(true);
  for (;;) ::pause();
}

void freezeMainThread(pthread_t mainThread) {
  if (::pthread_kill(mainThread, kFreezeSignal) != 0) return;  // gone already
  for (int i = 0; i < 1000 && !mainFrozen.load(); ++i) ::usleep(1000);
}

Registry& registry() {
  static Registry* shared = new Registry;  // used until the very end, by any thread
  return *shared;
}

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGPIPE);
  return set;
}

// Removes everything registered, then lets the signal end the program as it
// would have without us. The lock is never released: nothing new gets registered.
[[noreturn]] void stopFor(int signal, std::unique_lock<std::recursive_mutex> held) {
  (void)held;  // kept until the program ends
  Registry& r = registry();
  freezeMainThread(r.mainThread);
  for (pid_t child : r.children) ::kill(child, signal);
  for (pid_t child : r.children) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  std::error_code ignored;
  // Deepest first, so a file inside a registered folder goes before the folder.
  for (auto path = r.paths.rbegin(); path != r.paths.rend(); ++path) std::filesystem::remove_all(*path, ignored);

  struct sigaction usual {};
  usual.sa_handler = SIG_DFL;
  sigemptyset(&usual.sa_mask);
  ::sigaction(signal, &usual, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // not reached: the signal ends the program
}

void waitForSignals() {
  const sigset_t set = stopSignals();
  for (;;) {
    int signal = 0;
    if (::sigwait(&set, &signal) != 0) continue;
    stopFor(signal, std::unique_lock(registry().mutex));
  }
}

}  // namespace

void install() {
  registry().mainThread = ::pthread_self();
  struct sigaction freeze {};
  freeze.sa_handler = freezeHere;
  sigemptyset(&freeze.sa_mask);
  ::sigaction(kFreezeSignal, &freeze, nullptr);
  const sigset_t set = stopSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(waitForSignals).detach();
}

void stopAsBy(int signal) {
  // Sent to the process, so the signal thread takes it; this thread waits there
  // to be held still with the rest.
  ::kill(::getpid(), signal);
  for (;;) ::pause();
}

void registerPath(const std::filesystem::path& path) {
  std::lock_guard lock(registry().mutex);
  registry().paths.insert(std::filesystem::absolute(path));
}

void forgetPath(const std::filesystem::path& path) {
  std::lock_guard lock(registry().mutex);
  registry().paths.erase(std::filesystem::absolute(path));
}

void registerChild(pid_t child) {
  std::lock_guard lock(registry().mutex);
  registry().children.insert(child);
}

void forgetChild(pid_t child) {
  std::lock_guard lock(registry().mutex);
  registry().children.erase(child);
}

void withoutInterruption(const std::function<void()>& work) {
  std::lock_guard lock(registry().mutex);
  work();
}

std::filesystem::path makeTemporaryFolder(const std::string& prefix) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  std::filesystem::path made;
  withoutInterruption([&] {
    if (::mkdtemp(pattern.data()) == nullptr) return;
    made = pattern;
    registerPath(made);
  });
  if (made.empty()) throw UsageError("cannot make a temporary folder under '" + base.string() + "'");
  return made;
}

bool runChild(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  pid_t child = 0;
  int spawned = 0;
  withoutInterruption([&] {
    spawned = ::posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    if (spawned == 0) registerChild(child);
  });
  ::posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return false;

  int status = 0;
  pid_t waited = 0;
  while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  forgetChild(child);
  return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vantlesim::cleanup
