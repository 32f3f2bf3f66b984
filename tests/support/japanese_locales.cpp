#include "support/japanese_locales.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.hpp"

namespace rdtest {
namespace {

namespace fs = std::filesystem;

// ja_JP.UTF-8 and ja_JP.SJIS, made once for all tests.
const fs::path& japaneseLocales() {
  static const TempDir dir;
  static const bool made = [] {
    const std::string at = dir.path().string();
    // The Shift-JIS map is not ASCII compatible: localedef warns, exits 1
    // and still builds the locale.
    return std::system(("localedef -i ja_JP -f UTF-8 " + at + "/ja_JP.UTF-8").c_str()) == 0 &&
           std::system(
               ("localedef -i ja_JP -f SHIFT_JIS " + at + "/ja_JP.SJIS 2>/dev/null").c_str()) !=
               -1 &&
           fs::exists(dir.path() / "ja_JP.SJIS");
  }();
  if (!made) throw std::runtime_error("localedef could not make the Japanese locales");
  return dir.path();
}

}  // namespace

Environment inLocale(const std::string& locale) {
  Environment env = defaultEnvironment();
  env["LOCPATH"] = japaneseLocales().string();
  env["LANG"] = locale;
  env["LC_ALL"] = locale;
  return env;
}

}  // namespace rdtest
