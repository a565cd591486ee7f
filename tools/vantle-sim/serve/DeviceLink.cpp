#include "tools/vantle-sim/serve/DeviceLink.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/read.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tools/vantle-sim/TempCleanup.hpp"

extern char** environ;

namespace vantlesim::serve {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

constexpr auto kReapInterval = std::chrono::milliseconds(20);

// Whether the process has ended and been reaped (or was reaped already).
bool reaped(pid_t pid) {
  int status = 0;
  const pid_t got = ::waitpid(pid, &status, WNOHANG);
  return got == pid || (got < 0 && errno == ECHILD);
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

struct DeviceLink::Child {
  Child(asio::io_context& loop, int out) : output(loop, out) {}
  pid_t pid = -1;
  int input = -1;
  asio::posix::stream_descriptor output;
  unsigned generation = 0;
  std::filesystem::path folder;
  char header[kMessageHeader] = {};
  std::string payload;
  bool letGo = false, killed = false;
  Clock::time_point deadline;

  void closeOutput() {
    boost::system::error_code ignored;
    if (output.is_open()) output.close(ignored);
  }
  // Reaped: forgotten by the signal handling, its folder removed.
  void forget() {
    cleanup::forgetChild(pid);
    if (!folder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
      cleanup::forgetPath(folder);
    }
  }
};

DeviceLink::DeviceLink(asio::io_context& loop, Receiver receive, Ended ended)
    : loop_(loop), receive_(std::move(receive)), ended_(std::move(ended)), reaper_(loop) {}

DeviceLink::~DeviceLink() {
  for (const auto& child : children_) {
    closeFd(child->input);
    child->closeOutput();
  }
  const Clock::time_point deadline = Clock::now() + kGraceToEnd;
  for (const auto& child : children_) {
    while (!reaped(child->pid)) {
      if (Clock::now() >= deadline && !child->killed) {
        ::kill(child->pid, SIGKILL);
        child->killed = true;
      }
      std::this_thread::sleep_for(kReapInterval);
    }
    child->forget();
  }
}

unsigned DeviceLink::start(const std::string& program, const std::vector<std::string>& arguments) {
  release();
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int failed = 0;
  cleanup::withoutInterruption([&] {
    failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    if (failed == 0) cleanup::registerChild(pid);
  });
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  if (failed != 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    throw std::runtime_error("cannot start the device process: " + std::string(std::strerror(failed)));
  }
  // A device that is slow to take its commands must not hold up the server.
  ::fcntl(toChild[1], F_SETFL, ::fcntl(toChild[1], F_GETFL) | O_NONBLOCK);
  auto child = std::make_shared<Child>(loop_, fromChild[0]);
  child->pid = pid;
  child->input = toChild[1];
  child->generation = ++generation_;
  running_ = child;
  children_.push_back(child);
  read(child);
  return child->generation;
}

void DeviceLink::read(const std::shared_ptr<Child>& child) {
  asio::async_read(child->output, asio::buffer(child->header), [this, child](boost::system::error_code error, std::size_t) {
    if (error == asio::error::operation_aborted) return;
    const std::optional<MessageHeader> header = error ? std::nullopt : parseHeader(child->header);
    if (!header) return outputEnded(child);
    child->payload.assign(header->length, '\0');
    asio::async_read(child->output, asio::buffer(child->payload),
                     [this, child, kind = header->kind](boost::system::error_code failed, std::size_t) {
                       if (failed == asio::error::operation_aborted) return;
                       if (failed) return outputEnded(child);
                       receive_(child->generation, Message{kind, std::move(child->payload)});
                       read(child);
                     });
  });
}

void DeviceLink::outputEnded(const std::shared_ptr<Child>& child) {
  child->closeOutput();
  if (running_ == child) running_.reset();
  letGo(child);
  ended_(child->generation);
}

void DeviceLink::release() {
  if (running_) letGo(running_);
  running_.reset();
}

void DeviceLink::letGo(const std::shared_ptr<Child>& child) {
  if (child->letGo) return;
  child->letGo = true;
  closeFd(child->input);
  child->deadline = Clock::now() + kGraceToEnd;
  lookAfterEnding();
}

void DeviceLink::lookAfterEnding() {
  if (reaping_) return;
  reaping_ = true;
  reaper_.expires_after(kReapInterval);
  reaper_.async_wait([this](boost::system::error_code error) {
    if (error) return;
    reaping_ = false;
    const Clock::time_point now = Clock::now();
    std::erase_if(children_, [now](const std::shared_ptr<Child>& child) {
      if (!child->letGo) return false;
      if (reaped(child->pid)) {
        child->closeOutput();
        child->forget();
        return true;
      }
      if (now >= child->deadline && !child->killed) {
        ::kill(child->pid, SIGKILL);
        child->killed = true;
      }
      return false;
    });
    if (ending() > 0) lookAfterEnding();
  });
}

bool DeviceLink::send(const std::string& line) {
  if (!running_ || running_->input < 0) return false;
  const std::string text = line + "\n";
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(running_->input, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

void DeviceLink::setFolder(unsigned generation, const std::filesystem::path& folder) {
  for (const auto& child : children_) {
    if (child->generation != generation || !child->folder.empty()) continue;
    child->folder = folder;
    cleanup::registerPath(folder);
  }
}

std::size_t DeviceLink::ending() const {
  return std::count_if(children_.begin(), children_.end(), [](const auto& child) { return child->letGo; });
}

}  // namespace vantlesim::serve
