// README and the reference in docs/ link each other; every relative link must
// lead to a file that exists and, with an anchor, to one of its headings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/docs/MarkdownLinks.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> documents() {
  std::vector<fs::path> files{fs::path(VANTLE_SOURCE_DIR) / "README.md"};
  for (const auto& entry : fs::directory_iterator(fs::path(VANTLE_SOURCE_DIR) / "docs")) {
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  }
  return files;
}

TEST(Links, EveryRelativeLinkInReadmeAndDocsResolves) {
  std::vector<fs::path> files = documents();
  ASSERT_GT(files.size(), 1u) << "docs/ holds the reference";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::vector<std::string> broken = docs::brokenLinksOf(file);
    std::string list;
    for (const std::string& link : broken) list += "\n  " + link;
    EXPECT_TRUE(broken.empty()) << list;
  }
}

TEST(Links, ReadmeLinksEveryReferenceFile) {
  std::ifstream in(fs::path(VANTLE_SOURCE_DIR) / "README.md");
  std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> links = docs::relativeLinksIn(readme);
  for (const fs::path& file : documents()) {
    if (file.filename() == "README.md") continue;
    std::string name = "docs/" + file.filename().string();
    EXPECT_NE(std::find(links.begin(), links.end(), name), links.end()) << name << " is not linked from README";
  }
}

// Anchors as the code host makes them.
struct AnchorCase {
  const char* heading;
  const char* anchor;
};

class Anchors : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchors, AreMadeFromHeadings) {
  EXPECT_EQ(docs::anchorOf(GetParam().heading), GetParam().anchor);
}

INSTANTIATE_TEST_SUITE_P(Cases, Anchors,
                         ::testing::Values(AnchorCase{"Preference keys", "preference-keys"},
                                           AnchorCase{"The live phone: `vantle-sim serve`",
                                                      "the-live-phone-vantle-sim-serve"},
                                           AnchorCase{"Running the phone's own binary", "running-the-phones-own-binary"},
                                           AnchorCase{"Errors, exit statuses, files", "errors-exit-statuses-files"},
                                           AnchorCase{"arm64e_fixups (2)", "arm64e_fixups-2"}));

// The checker on a small folder: what it must catch and what it must let be.
class Checker : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "docs");
    write(dir_ / "docs" / "a.md", "# A\n\n## Same\n\n## Same\n\n```\n## Inside code\n```\n");
    write(dir_ / "docs" / "picture.png", "png");
  }
  void TearDown() override { fs::remove_all(dir_); }
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
  std::vector<std::string> brokenIn(const std::string& readme) {
    write(dir_ / "README.md", readme);
    return docs::brokenLinksOf(dir_ / "README.md");
  }
  fs::path dir_ = fs::temp_directory_path() / ("vantle-links-" + std::to_string(::getpid()));
};

TEST_F(Checker, CatchesMissingFilesAndAnchors) {
  using V = std::vector<std::string>;
  EXPECT_EQ(brokenIn("[x](docs/b.md)\n"), V{"docs/b.md: no such file"});
  EXPECT_EQ(brokenIn("<img src=\"docs/gone.png\">\n"), V{"docs/gone.png: no such file"});
  EXPECT_EQ(brokenIn("![p](docs/gone.png)\n"), V{"docs/gone.png: no such file"});
  EXPECT_EQ(brokenIn("[x](docs/a.md#other)\n"), V{"docs/a.md#other: no heading makes #other"});
  EXPECT_EQ(brokenIn("[x](docs/a.md#inside-code)\n"), V{"docs/a.md#inside-code: no heading makes #inside-code"});
  EXPECT_EQ(brokenIn("# Top\n[x](#bottom)\n"), V{"#bottom: no heading makes #bottom"});
  EXPECT_EQ(brokenIn("[x](docs/picture.png#a)\n").size(), 1u);
}

TEST_F(Checker, LetsGoodAndOutsideLinksBe) {
  EXPECT_TRUE(brokenIn("# Top\n[a](docs/a.md) [b](docs/a.md#same-1) [c](#top) ![p](docs/picture.png)\n"
                       "[d](https://example.invalid/x) <a href=\"mailto:x@example.invalid\">m</a>\n"
                       "`[e](docs/missing.md)`\n```\n[f](docs/missing.md)\n```\n")
                  .empty());
}

}  // namespace
