#include "fuzz/ForkedRun.hpp"

#include <elf.h>
#include <errno.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Present only when a sanitizer runtime is linked.
extern "C" {
__attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)(void));
__attribute__((weak)) int __lsan_do_recoverable_leak_check(void);
}

namespace fuzzfork {
namespace {

// The section in which clang keeps a module's inline 8-bit coverage counters.
constexpr const char* kCounterSection = "__sancov_cntrs";
constexpr int kLeakStatus = 23;

struct Region {
  std::uint8_t* start;
  std::size_t size;
};

std::vector<Region>& regions() {
  static std::vector<Region> list;
  return list;
}

// Every region's counters, one after the other; shared with each child.
std::uint8_t* shared = nullptr;

template <typename T>
bool readAt(std::ifstream& file, std::streamoff offset, T* into, std::size_t count) {
  file.seekg(offset);
  return static_cast<bool>(file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(sizeof(T) * count)));
}

// The counters section of the ELF file at `path`, where the module is loaded at `bias`.
std::optional<Region> countersIn(const std::string& path, ElfW(Addr) bias) {
  std::ifstream file(path, std::ios::binary);
  ElfW(Ehdr) header{};
  if (!file || !readAt(file, 0, &header, 1)) return std::nullopt;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_shentsize != sizeof(ElfW(Shdr)) ||
      header.e_shstrndx >= header.e_shnum)
    return std::nullopt;
  std::vector<ElfW(Shdr)> sections(header.e_shnum);
  if (!readAt(file, static_cast<std::streamoff>(header.e_shoff), sections.data(), sections.size()))
    return std::nullopt;
  const ElfW(Shdr)& names = sections[header.e_shstrndx];
  std::string table(names.sh_size, '\0');
  if (!readAt(file, static_cast<std::streamoff>(names.sh_offset), table.data(), table.size())) return std::nullopt;
  for (const ElfW(Shdr)& section : sections) {
    if (section.sh_name >= table.size() || section.sh_size == 0) continue;
    if (std::strcmp(table.c_str() + section.sh_name, kCounterSection) != 0) continue;
    return Region{reinterpret_cast<std::uint8_t*>(bias + section.sh_addr), section.sh_size};
  }
  return std::nullopt;
}

int addModule(dl_phdr_info* info, std::size_t, void*) {
  // The program itself comes first, without a name; the kernel's vDSO has no file.
  const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
  if (auto region = countersIn(program ? "/proc/self/exe" : info->dlpi_name, info->dlpi_addr))
    regions().push_back(*region);
  return 0;
}

std::size_t counterCount() {
  std::size_t total = 0;
  for (const Region& region : regions()) total += region.size;
  return total;
}

void copyCounters(bool toShared) {
  std::uint8_t* at = shared;
  for (const Region& region : regions()) {
    if (toShared)
      std::memcpy(at, region.start, region.size);
    else
      std::memcpy(region.start, at, region.size);
    at += region.size;
  }
}

[[noreturn]] void child(Body body, const std::uint8_t* data, std::size_t size) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The fuzzer's own handlers would report the child's end as the fuzzer's and
  // write the input from here too: the parent does that.
  for (int number : {SIGABRT, SIGILL, SIGINT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ})
    std::signal(number, SIG_DFL);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(nullptr);
  body(data, size);
  if (__lsan_do_recoverable_leak_check != nullptr && __lsan_do_recoverable_leak_check() != 0) {
    std::fflush(nullptr);
    _exit(kLeakStatus);
  }
  if (shared != nullptr) copyCounters(true);
  std::fflush(nullptr);
  _exit(0);
}

[[noreturn]] void reportChild(int status) {
  if (WIFSIGNALED(status))
    std::fprintf(stderr, "forked run: the input's process died of signal %d (%s)\n", WTERMSIG(status),
                 strsignal(WTERMSIG(status)));
  else if (WIFEXITED(status) && WEXITSTATUS(status) == kLeakStatus)
    std::fprintf(stderr, "forked run: the input's process leaked memory\n");
  else
    std::fprintf(stderr, "forked run: the input's process failed with status %d\n", WEXITSTATUS(status));
  std::abort();
}

}  // namespace

void prepare() {
  if (!regions().empty() || shared != nullptr) return;
  dl_iterate_phdr(&addModule, nullptr);
  const std::size_t total = counterCount();
  if (total == 0) return;  // a build without coverage: nothing to carry back
  void* memory = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    std::perror("forked run: shared counters");
    std::abort();
  }
  shared = static_cast<std::uint8_t*>(memory);
}

void runForked(Body body, const std::uint8_t* data, std::size_t size) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("forked run: fork");
    std::abort();
  }
  if (pid == 0) child(body, data, size);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno == EINTR) continue;
    std::perror("forked run: waitpid");
    std::abort();
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) reportChild(status);
  if (shared != nullptr) copyCounters(false);
}

}  // namespace fuzzfork
