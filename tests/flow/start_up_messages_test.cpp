// The messages written before the questionnaire starts follow the user's
// language: Japanese under a Japanese locale (from the catalog beside the
// program, or in an installed tree's locale directory), English otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/japanese_locales.hpp"
#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/shift_jis.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

class StartUpMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RETINADIAG_CATALOG_BUILT) GTEST_SKIP() << "msgfmt was missing: no catalog was built";
  }
};

TEST_F(StartUpMessages, FollowTheLocale) {
  struct Case {
    const char* why;
    std::string locale;
    std::vector<std::string> args;
    int status;
    std::string out;  // UTF-8; in stdout ("" when stdout must be empty)
    std::string err;  // UTF-8; in stderr ("" when stderr must be empty)
    bool shiftJis;    // the messages come in the locale's Shift-JIS
  } cases[] = {
      {"help in Japanese", "ja_JP.UTF-8", {"--help"}, 0, "医学的な診断ではありません", "", false},
      {"usage in Japanese", "ja_JP.UTF-8", {"-x"}, 2, "", "retinadiag: 不明な引数 '-x'", false},
      {"a missing file name",
       "ja_JP.UTF-8",
       {"--texts"},
       2,
       "",
       "オプション '--texts' にはファイル名が必要です",
       false},
      {"a Shift-JIS locale gets Shift-JIS", "ja_JP.SJIS", {"-x"}, 2, "", "不明な引数", true},
      {"English in any other locale", "C.UTF-8", {"-x"}, 2, "", "unexpected argument '-x'", false},
      {"the version is no sentence", "ja_JP.UTF-8", {"--version"}, 0, "retinadiag ", "", false},
      {"a texts file that cannot be read",
       "ja_JP.UTF-8",
       {"--texts", "/"},
       1,
       "",
       "retinadiag: /: 読めません: ディレクトリで、通常のファイルではありません",
       false},
      {"the same in Shift-JIS",
       "ja_JP.SJIS",
       {"--texts", "/"},
       1,
       "",
       "ディレクトリで、通常のファイルではありません",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rdtest::RunOptions o;
    o.args = c.args;
    o.env = rdtest::inLocale(c.locale);
    rdtest::RunResult r = rdtest::runChild("", o);
    EXPECT_TRUE(r.status.exitedWith(c.status)) << r.describe();
    const auto encoded = [&](const std::string& s) {
      return c.shiftJis ? rdtest::toShiftJis(s) : s;
    };
    if (c.out.empty())
      EXPECT_EQ(r.out, "");
    else
      EXPECT_NE(r.out.find(encoded(c.out)), std::string::npos) << r.describe();
    if (c.err.empty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_NE(r.err.find(encoded(c.err)), std::string::npos) << r.describe();
  }
}

// A fault of the texts file names its file and line, in Japanese.
TEST_F(StartUpMessages, TextsFileLineInJapanese) {
  rdtest::TempDir dir;
  const fs::path file = dir.path() / "texts.toml";
  std::ofstream(file) << "# 文言\nabort.text = \"x\" y\n";
  rdtest::RunOptions o;
  o.args = {"--texts", file.string()};
  o.env = rdtest::inLocale("ja_JP.UTF-8");
  rdtest::RunResult r = rdtest::runChild("", o);
  EXPECT_TRUE(r.status.exitedWith(1)) << r.describe();
  EXPECT_EQ(r.err,
            "retinadiag: " + file.string() + ":2: 閉じる二重引用符の後に余分な文字があります\n");
}

// The size of the terminal, told at the terminal in Japanese.
TEST_F(StartUpMessages, TerminalSizeInJapanese) {
  rdtest::PtyOptions o;
  o.env = rdtest::inLocale("ja_JP.UTF-8");
  o.env["TERM"] = "xterm-256color";
  o.cols = 79;
  o.rows = 24;
  rdtest::PtySession s(o);
  EXPECT_TRUE(s.wait().exitedWith(1)) << s.describe();
  EXPECT_NE(s.output().find("端末の大きさは 79 桁 24 行です。画面には 80 桁 24 行以上が必要です"),
            std::string::npos)
      << s.output();
}

// Installed as bin/retinadiag with share/locale beside it, the program finds
// its catalog there, as it does in the build tree.
TEST_F(StartUpMessages, CatalogOfAnInstalledTree) {
  rdtest::TempDir dir;
  fs::create_directories(dir.path() / "bin");
  fs::create_directories(dir.path() / "share/locale/ja/LC_MESSAGES");
  fs::copy_file(RETINADIAG_BINARY, dir.path() / "bin/retinadiag");
  fs::copy_file(fs::path(RETINADIAG_BINARY).parent_path() / "locale/ja/LC_MESSAGES/retinadiag.mo",
                dir.path() / "share/locale/ja/LC_MESSAGES/retinadiag.mo");
  rdtest::RunOptions o;
  o.program = (dir.path() / "bin/retinadiag").string();
  o.args = {"-x"};
  o.env = rdtest::inLocale("ja_JP.UTF-8");
  rdtest::RunResult r = rdtest::runChild("", o);
  EXPECT_TRUE(r.status.exitedWith(2)) << r.describe();
  EXPECT_NE(r.err.find("不明な引数"), std::string::npos) << r.describe();
}

}  // namespace
