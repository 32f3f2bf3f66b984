// The companion text file: the short texts that clinicians or translators
// may reword without rebuilding the program.
//
// Format: UTF-8 (a byte order mark is skipped); blank lines and lines
// starting with "#" are ignored; every other line is  name = "text"  (a basic
// string with the escapes \" and \\, optionally followed by a "#" comment).
// Every name below must appear once. Texts are converted to Shift-JIS when
// read; a text with a character that has no Shift-JIS form of its own (one
// that would come back as another), a control character, or more columns
// than its place on the screen leaves, is refused.
#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace retinadiag {

struct Wording {
  std::string answerHeading1, answerHeading2;
  std::array<std::string, 6> answerLabels;
  std::string reviewHeading, reviewSubheading, reviewRule, reviewTitle;
  std::array<std::string, 6> reviewLabels;
  std::string reviewPrompt;
  std::string abortText;
  std::string respondentKey, expertKey;
};

// "FILE:LINE: fault" or "FILE: fault", its control characters escaped.
struct TextFileError : std::runtime_error {
  explicit TextFileError(std::string_view message);
};

// Most bytes read: many times the program's own file (about 2 KB), so that a
// huge file or a device is refused before it costs memory.
inline constexpr std::size_t kTextFileLimit = 1 << 20;

// Reads only a regular file, of kTextFileLimit bytes at most.
Wording loadWording(const std::filesystem::path& file);

// Where the file is: beside the program, else in the data directory of the
// installation (dataDir relative to the program's prefix). Throws
// TextFileError, naming both places, when it is in neither.
std::filesystem::path findTextFile(const std::filesystem::path& programDir,
                                   const std::filesystem::path& dataDir);

inline constexpr const char* kTextFileName = "retinadiag-texts.toml";

}  // namespace retinadiag
