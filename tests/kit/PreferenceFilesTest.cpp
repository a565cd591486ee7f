// The store's dealings with the file system: broken and odd files, identifiers that
// try to leave the folder, changes on disk, caching and concurrent reads.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "kit/DeviceRoot.hpp"
#include "support/HostilePlists.hpp"
#include "sim/preferences/PreferenceStore.hpp"
#include "sim/process/Diagnostics.hpp"

namespace {

namespace fs = std::filesystem;
using sim::preferences::PreferenceStore;
using namespace std::string_literals;

constexpr const char* identifier = "com.example.prefs";
const std::string validBody = "<key>enabled</key><true/><key>level</key><integer>7</integer>";

// Diagnostics lines that mention the identifier.
std::size_t notesAbout(std::string_view id) {
  // Counts come from the process-wide diagnostics log, which the fixture's SetUp clears, so they
  // cover only the current test; a line counts once, however often it holds the identifier.
  const auto lines = sim::diagnostics().lines();
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(id) != std::string::npos;
  }));
}

// The whole number stored under "level", or -1 for nothing.
int levelOf(const PreferenceStore& store, std::string_view id) {
  // Gives -1 when the key is missing, when its value is not a PreferenceInteger, or when the
  // integer is negative; for example {negative false, magnitude 7} gives 7, while a real 7.0 gives
  // -1.
  const auto value = store.readObject(id, "level");
  const auto* integer = value ? std::get_if<sim::preferences::PreferenceInteger>(&*value) : nullptr;
  return integer != nullptr && !integer->negative ? static_cast<int>(integer->magnitude) : -1;
}

class PreferenceFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Broken files are expected here, so their notes are kept out of stderr; clearing makes every
    // count in a test start at zero.
    sim::diagnostics().setEchoToStderr(false);
    sim::diagnostics().clear();
  }

  // Every read of the valid file's keys gives the caller's defaults.
  void expectDefaults(std::string_view id) const {
    EXPECT_EQ(store.readObject(id, "enabled"), std::nullopt);
    EXPECT_EQ(levelOf(store, id), -1);
  }
  void expectValid(std::string_view id) const {
    EXPECT_EQ(store.readObject(id, "enabled"), sim::preferences::PreferenceValue{true});
    EXPECT_EQ(levelOf(store, id), 7);
  }

  kittest::DeviceRoot device;
  // Members are built in declaration order, so device exists before the store takes its path.
  PreferenceStore store{device.path()};
};

struct BrokenCase {
  const char* name;
  // Lays one kind of broken file at the identifier's place inside the root it is given.
  std::function<void(const kittest::DeviceRoot&)> lay;
};

TEST_F(PreferenceFiles, BrokenFileGivesDefaultsAndIsNotedOnce) {
  const BrokenCase cases[] = {
      {"empty file", [](const auto& d) { d.write(identifier, ""); }},
      {"text", [](const auto& d) { d.write(identifier, "enabled = YES\n"); }},
      {"binary header only", [](const auto& d) { d.write(identifier, "bplist00"); }},
      {"truncated binary",
       [](const auto& d) {
         const std::string whole = kittest::binaryDocument(validBody);
         // Cuts the last 10 bytes off a valid binary document, so the document is incomplete.
         d.write(identifier, whole.substr(0, whole.size() - 10));
       }},
      {"unclosed XML",
       [](const auto& d) {
         const std::string whole = kittest::xmlDocument(validBody);
         // Keeps only the first half of the XML, so the closing tags are gone.
         d.write(identifier, whole.substr(0, whole.size() / 2));
       }},
      {"array root", [](const auto& d) { d.write(identifier, "<plist version=\"1.0\"><array><true/></array></plist>"); }},
      {"string root", [](const auto& d) { d.write(identifier, "<plist version=\"1.0\"><string>x</string></plist>"); }},
      {"larger than the cap",
       [](const auto& d) {
         // Valid content, then padding past the cap (sparse, so cheap).
         d.write(identifier, kittest::xmlDocument(validBody));
         // One byte past maxFileSize is the smallest size that must be refused; the growth is
         // zero-filled.
         fs::resize_file(d.fileOf(identifier), PreferenceStore::maxFileSize + 1);
       }},
      // Beyond the shape limits, though the parser would take them (slowly, or by
      // running out of memory or stack).
      {"shared-reference bomb", [](const auto& d) { d.write(identifier, hostile::sharedReferenceBomb(10, 10)); }},
      {"deep binary nesting", [](const auto& d) { d.write(identifier, hostile::nestedBinary(40000)); }},
      {"deep XML nesting", [](const auto& d) { d.write(identifier, hostile::nestedXml(40000)); }},
      {"directory", [](const auto& d) { fs::create_directory(d.fileOf(identifier)); }},
      {"fifo", [](const auto& d) { ASSERT_EQ(::mkfifo(d.fileOf(identifier).c_str(), 0644), 0); }},
      {"symbolic link",
       [](const auto& d) {
         // Points outside the device root's preferences; links are never followed.
         const fs::path outside = d.path() / "outside.plist";
         // writeAt is static and takes a full path, so it can place a file outside the preferences
         // folder.
         kittest::DeviceRoot::writeAt(outside, kittest::xmlDocument(validBody));
         fs::create_symlink(outside, d.fileOf(identifier));
       }},
  };
  // Each case gets its own root and store, so a file or note left by one case cannot change the
  // next.
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    kittest::DeviceRoot fresh;
    PreferenceStore freshStore(fresh.path());
    // Cleared after the fresh root and store are built, so only notes caused by the reads below
    // are counted.
    sim::diagnostics().clear();
    c.lay(fresh);

    // Three rounds each give defaults, yet only one note is expected: the store remembers the
    // broken file and does not note it on every read.
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(freshStore.readObject(identifier, "enabled"), std::nullopt);
      EXPECT_EQ(levelOf(freshStore, identifier), -1);
    }
    EXPECT_EQ(notesAbout(identifier), 1u);
  }
}

TEST_F(PreferenceFiles, BrokenFileIsNotedAgainOnlyAfterItChanges) {
  device.write(identifier, "garbage");
  expectDefaults(identifier);
  expectDefaults(identifier);
  EXPECT_EQ(notesAbout(identifier), 1u);

  device.replace(identifier, "other garbage");
  expectDefaults(identifier);
  expectDefaults(identifier);
  EXPECT_EQ(notesAbout(identifier), 2u);

  // A valid file in place of the broken one reads again without a new note, so the count stays at
  // 2.
  device.replace(identifier, kittest::xmlDocument(validBody));
  expectValid(identifier);
  EXPECT_EQ(notesAbout(identifier), 2u);
}

TEST_F(PreferenceFiles, NotesAreKeptPerIdentifier) {
  device.write("com.example.one", "garbage");
  device.write("com.example.two", "");
  expectDefaults("com.example.one");
  expectDefaults("com.example.two");
  expectDefaults("com.example.one");
  // Rereading one broken identifier adds no note, and the note for one identifier does not stand
  // in for the other.
  EXPECT_EQ(notesAbout("com.example.one"), 1u);
  EXPECT_EQ(notesAbout("com.example.two"), 1u);
}

TEST_F(PreferenceFiles, MissingFileOrFolderGivesDefaultsSilently) {
  expectDefaults(identifier);
  // Removing var takes the whole preferences folder with it; a missing folder, like a missing
  // file, adds no diagnostics line.
  fs::remove_all(device.path() / "var");
  expectDefaults(identifier);
  EXPECT_TRUE(sim::diagnostics().lines().empty());
}

// Lets the test read as an unprivileged user when it runs as root.
class UnprivilegedScope {
 public:
  UnprivilegedScope() {
    // Switches the effective user away from root only when running as root; switched_ records
    // success, so the destructor restores only what was changed.
    if (::geteuid() == 0) switched_ = ::seteuid(65534) == 0;
  }
  ~UnprivilegedScope() {
    if (switched_) {
      // Returns to root so that later steps and the removal of the device root run with the
      // privileges the test started with.
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  // True when not root, either because the test never was root or because the switch worked.
  bool ok() const { return ::geteuid() != 0; }

 private:
  bool switched_ = false;
};

TEST_F(PreferenceFiles, UnreadableFileIsBrokenUntilItsPermissionsChange) {
  device.write(identifier, kittest::xmlDocument(validBody));
  // With no permissions, only a non-root reader is refused, hence the scope below.
  fs::permissions(device.fileOf(identifier), fs::perms::none);
  {
    UnprivilegedScope unprivileged;
    // GTEST_SKIP returns from the test body; the scope's destructor still runs on the way out.
    if (!unprivileged.ok()) GTEST_SKIP() << "cannot drop root privileges here";
    expectDefaults(identifier);
    expectDefaults(identifier);
  }
  // Counted after leaving the scope: two refused reads give one note.
  EXPECT_EQ(notesAbout(identifier), 1u);

  // Only the status-change time tells this apart.
  fs::permissions(device.fileOf(identifier), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  {
    UnprivilegedScope unprivileged;
    // The same file now reads as valid, so the store noticed the permission change and loaded it.
    expectValid(identifier);
  }
}

TEST_F(PreferenceFiles, IdentifiersThatLeaveTheFolderGiveDefaults) {
  // Where each escape would land, a file that would say "enabled".
  const std::string valid = kittest::xmlDocument(validBody);
  // Each file sits where one escape would land if the identifier were joined unchecked; e.g.
  // "../evil" plus ".plist" from the preferences folder reaches var/mobile/Library/evil.plist, and
  // expectDefaults would then see "enabled".
  kittest::DeviceRoot::writeAt(device.path() / "var/mobile/Library/evil.plist", valid);
  // "../../../../secret" climbs the four levels var/mobile/Library/Preferences back to the device
  // root.
  kittest::DeviceRoot::writeAt(device.path() / "secret.plist", valid);
  kittest::DeviceRoot::writeAt(device.preferences() / identifier, valid);  // what a NUL would cut to
  fs::create_directories(device.preferences() / "sub");
  kittest::DeviceRoot::writeAt(device.preferences() / "sub/inner.plist", valid);
  // ".." plus ".plist" names this file.
  kittest::DeviceRoot::writeAt(device.preferences() / "..plist", valid);

  const std::string escapes[] = {
      "",
      "..",
      "../evil",
      "../../../../secret",
      "..\\evil",
      "sub/inner",
      "sub\\inner",
      "/etc/passwd",
      std::string(identifier) + "\0junk"s,
      "\0"s,
      "com..example",
      std::string(300, 'a'),
  };
  for (const auto& id : escapes) {
    SCOPED_TRACE(testing::PrintToString(id));
    // A refused identifier gets no path at all, so no read can reach any of the files above.
    EXPECT_EQ(store.fileFor(id), std::nullopt);
    expectDefaults(id);
  }
  // None of the refused identifiers reached a decode.
  EXPECT_EQ(store.loadCount(), 0u);

  // An ordinary identifier next to them still reads.
  device.write(identifier, valid);
  // An ordinary identifier maps exactly to the file the device root writes for it.
  EXPECT_EQ(store.fileFor(identifier), device.fileOf(identifier));
  expectValid(identifier);
}

TEST_F(PreferenceFiles, UnchangedFileIsDecodedOnce) {
  device.write(identifier, kittest::xmlDocument(validBody));
  for (int i = 0; i < 100; ++i) expectValid(identifier);
  // A hundred reads of an unchanged file cost one decode, so later reads come from the store's
  // cache.
  EXPECT_EQ(store.loadCount(), 1u);
}

struct Times {
  std::int64_t modified, modifiedNanoseconds, changed, changedNanoseconds;
  friend bool operator==(const Times&, const Times&) = default;
};

Times timesOf(const fs::path& file) {
  // Zero-initialised, so a failed stat gives all-zero times after its failure is reported.
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0);
  return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

TEST_F(PreferenceFiles, ChangeOnDiskShowsAtTheNextRead) {
  device.write(identifier, kittest::xmlDocument("<key>level</key><integer>1</integer>"));
  EXPECT_EQ(levelOf(store, identifier), 1);

  device.write(identifier, kittest::xmlDocument("<key>level</key><integer>22</integer>"));
  // Written in place with "22" instead of "1", so the file changes size as well as content.
  EXPECT_EQ(levelOf(store, identifier), 22);

  // The replacement also switches from XML to binary, and the next read follows it.
  device.replace(identifier, kittest::binaryDocument("<key>level</key><integer>333</integer>"));
  EXPECT_EQ(levelOf(store, identifier), 333);

  fs::remove(device.fileOf(identifier));
  // A removed file reads as the default without a note; a new file at the same place reads again.
  EXPECT_EQ(levelOf(store, identifier), -1);

  device.write(identifier, kittest::xmlDocument("<key>level</key><integer>4</integer>"));
  EXPECT_EQ(levelOf(store, identifier), 4);
  EXPECT_TRUE(sim::diagnostics().lines().empty());
}

// File systems stamp times from a coarse clock, so two writes in a row often share
// every timestamp. Such a pair is caught here by retrying until it happens; then only
// the size or the inode can tell the two apart.
void expectSameTickChangeSeen(PreferenceStore& store, const kittest::DeviceRoot& device,
                              const std::function<void(std::string_view)>& change) {
  // Each attempt restores "1", records the times, reads (filling the cache), then changes the
  // file.
  const std::string first = kittest::xmlDocument("<key>level</key><integer>1</integer>");
  for (int attempt = 0; attempt < 50; ++attempt) {
    device.replace(identifier, first);
    const Times before = timesOf(device.fileOf(identifier));
    ASSERT_EQ(levelOf(store, identifier), 1);
    change(identifier);
    // A differing timestamp means this pair did not share a tick, so the attempt proves nothing
    // and is retried.
    if (timesOf(device.fileOf(identifier)) != before) continue;
    // Every timestamp matches, yet the read must give 2 rather than the cached 1.
    EXPECT_EQ(levelOf(store, identifier), 2);
    return;
  }
  // Fifty attempts without a shared tick end the test as skipped, not failed.
  GTEST_SKIP() << "timestamps here are too fine for two writes to share one";
}

TEST_F(PreferenceFiles, RewriteInTheSameTickIsSeenBySize) {
  expectSameTickChangeSeen(store, device, [this](std::string_view id) {
    // Five trailing spaces make this file five bytes longer than the "1" version of the same
    // length, written in place, so only the size differs.
    device.write(id, kittest::xmlDocument("<key>level</key><integer>2</integer>     "));
  });
}

TEST_F(PreferenceFiles, ReplacementInTheSameTickIsSeenByInode) {
  expectSameTickChangeSeen(store, device, [this](std::string_view id) {
    // Same length as the "1" version and put in by replace, so size and times match and only the
    // inode differs.
    device.replace(id, kittest::xmlDocument("<key>level</key><integer>2</integer>"));
  });
}

// Readers on two threads while a third swaps the file: every read sees one of the
// two contents whole, never a default.
TEST_F(PreferenceFiles, ConcurrentReadsSeeWholeFiles) {
  const std::string one = kittest::xmlDocument("<key>level</key><integer>1</integer>");
  // One form is XML and the other binary, so every swap also changes the format.
  const std::string two = kittest::binaryDocument("<key>level</key><integer>2</integer>");
  device.write(identifier, one);

  std::atomic<bool> done = false;
  // Counts every read that was neither 1 nor 2, which includes the default -1.
  std::atomic<int> badReads = 0;
  auto reader = [&] {
    while (!done) {
      const int level = levelOf(store, identifier);
      if (level != 1 && level != 2) ++badReads;
    }
  };
  std::thread first(reader);
  std::thread second(reader);
  // The last swap, i = 299, is odd and writes one, which is why the final read expects 1.
  for (int i = 0; i < 300; ++i) device.replace(identifier, i % 2 ? one : two);
  // Set only after all swaps; the joins below finish every read before the checks.
  done = true;
  first.join();
  second.join();

  EXPECT_EQ(badReads, 0);
  EXPECT_EQ(levelOf(store, identifier), 1);
  // No read met a broken file, since a broken file would have been noted.
  EXPECT_TRUE(sim::diagnostics().lines().empty());
}

}  // namespace
