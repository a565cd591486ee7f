// A colour read from the preference store, which answers from its cache after
// one lstat() to notice a change, against decoding the file afresh at every read;
// with the library's realistic settings file and with a one-key file. The lstat()
// alone shows the floor of a cached read.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/HomeScreen.hpp"
#include "sim/preferences/Conversions.hpp"
#include "sim/preferences/PreferenceStore.hpp"

namespace {

// Names both the plist file, with ".plist" added, and the domain passed to readObject.
constexpr const char* kIdentifier = "com.tessavin.VantlePrefs";

// Holds the same backgroundChroma value as the realistic file, so the change check finds "#1C1C1E"
// in either content; replace would throw if find came back empty-handed.
std::string tinyPreferences() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "  <key>backgroundChroma</key> <string>#1C1C1E</string>\n</dict>\n</plist>\n";
}

// A device root of its own, so the benchmark's store starts cold.
struct PreferenceFolder {
  std::filesystem::path root;
  std::filesystem::path file;

  explicit PreferenceFolder(const std::string& content) {
    // The folder is named by process id, so concurrent benchmark processes stay apart; within one
    // process, two folders alive at once would share this path.
    root = std::filesystem::temp_directory_path() / ("vantle-bench-" + std::to_string(::getpid()));
    file = root / "var/mobile/Library/Preferences" / (std::string(kIdentifier) + ".plist");
    std::filesystem::create_directories(file.parent_path());
    write(content);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~PreferenceFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  // Writing a sibling ".new" file and renaming it over the old one replaces the file in one step
  // with a new inode, so a reader never sees half a file and the store's lstat sees the change.
  void write(const std::string& content) const {
    std::filesystem::path temporary = file;
    temporary += ".new";
    std::ofstream(temporary) << content;
    std::filesystem::rename(temporary, file);
  }
};

// Reads and decodes the whole file at every call, and falls back to opaque white when the decode
// fails, the key is absent, the value is not a string or the text is not a colour.
sim::preferences::Rgba readAfresh(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sim::preferences::DecodedPreferences decoded = sim::preferences::decodePreferences(bytes);
  const sim::preferences::Rgba white{1, 1, 1, 1};
  if (!decoded.entries) return white;
  auto found = decoded.entries->find(std::string_view("backgroundChroma"));
  if (found == decoded.entries->end()) return white;
  const auto* text = std::get_if<std::string>(&found->second);
  return text != nullptr ? sim::preferences::parseColour(*text).value_or(white) : white;
}

// Returns an empty string when the key is missing or not a string, so the change check then fails
// instead of crashing.
std::string backgroundText(const sim::preferences::PreferenceStore& store) {
  const auto value = store.readObject(kIdentifier, "backgroundChroma");
  const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text != nullptr ? *text : std::string();
}

// The point of the cache is moot if it hides a change: check once, loudly.
void requireChangeShowsAtNextRead(const sim::preferences::PreferenceStore& store, const PreferenceFolder& folder,
                                  const std::string& content) {
  // Writes a changed colour, reads it, restores the original, then reads again; both reads must
  // match the disk. The restore also leaves the benchmark's own content in place before timing.
  std::string changed = content;
  changed.replace(changed.find("#1C1C1E"), 7, "#00FF00");
  folder.write(changed);
  const std::string seen = backgroundText(store);
  folder.write(content);
  const std::string back = backgroundText(store);
  if (seen != "#00FF00" || back != "#1C1C1E") {
    std::fprintf(stderr, "bench: a change on disk did not show at the next read\n");
    std::exit(1);
  }
}

void cachedRead(benchmark::State& state, const std::string& content) {
  PreferenceFolder folder(content);
  sim::preferences::PreferenceStore store(folder.root);
  requireChangeShowsAtNextRead(store, folder, content);
  // Taken after the check, so the check's own reloads are not counted; a reload during the timed
  // loop marks the run as an error, and the ratio report skips errored runs.
  const auto loads = store.loadCount();
  for (auto _ : state) benchmark::DoNotOptimize(store.readObject(kIdentifier, "backgroundChroma"));
  if (store.loadCount() != loads) state.SkipWithError("the cached reads decoded the file again");
}

void freshRead(benchmark::State& state, const std::string& content) {
  PreferenceFolder folder(content);
  // No store here: each iteration opens, reads and decodes the file again.
  for (auto _ : state) benchmark::DoNotOptimize(readAfresh(folder.file));
}

void CachedPreferenceRead(benchmark::State& state) { cachedRead(state, bench::realisticPreferences()); }
void FreshPreferenceRead(benchmark::State& state) { freshRead(state, bench::realisticPreferences()); }
void CachedPreferenceReadOneKey(benchmark::State& state) { cachedRead(state, tinyPreferences()); }
void FreshPreferenceReadOneKey(benchmark::State& state) { freshRead(state, tinyPreferences()); }

// Times the lstat() a cached read makes, alone, on the one-key file.
void FileStatusCheck(benchmark::State& state) {
  PreferenceFolder folder(tinyPreferences());
  const std::string path = folder.file.string();
  struct stat info {};
  for (auto _ : state) benchmark::DoNotOptimize(::lstat(path.c_str(), &info));
}

BENCHMARK(CachedPreferenceRead);
BENCHMARK(FreshPreferenceRead);
BENCHMARK(CachedPreferenceReadOneKey);
BENCHMARK(FreshPreferenceReadOneKey);
BENCHMARK(FileStatusCheck);

}  // namespace
