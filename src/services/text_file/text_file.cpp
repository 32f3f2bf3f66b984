#include "services/text_file/text_file.hpp"

#include <fcntl.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "services/encoding/encoding.hpp"
#include "services/encoding/message_text.hpp"

namespace retinadiag {
namespace {

struct Field {
  std::string name;
  std::string* text;
  int maxColumns;  // the widest the text may be where the screens write it
};

std::vector<Field> fieldsOf(Wording& w) {
  std::vector<Field> all = {
      {"answer.heading1", &w.answerHeading1, 79},  // rows 1 and 2, short of column 80
      {"answer.heading2", &w.answerHeading2, 79},
      {"review.heading", &w.reviewHeading, 80},  // with the subheading, see below
      {"review.subheading", &w.reviewSubheading, 80},
      {"review.rule", &w.reviewRule, 80},  // a row each
      {"review.title", &w.reviewTitle, 80},
      {"review.prompt", &w.reviewPrompt, 69},  // column 10, then the key echoed
      {"abort.text", &w.abortText, 80},
      {"store.respondent", &w.respondentKey, 80},
      {"store.expert", &w.expertKey, 80},
  };
  for (std::size_t i = 0; i < 6; ++i) {
    std::string number = std::to_string(i + 1);
    // Column 10, the label, a space and an answer of about ten columns.
    all.push_back({"answer.label" + number, &w.answerLabels[i], 59});
    // Five spaces, the label and the answer right after it.
    all.push_back({"review.label" + number, &w.reviewLabels[i], 65});
  }
  return all;
}

std::string codePoint(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

class Parser {
 public:
  explicit Parser(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void fail(int line, const std::string& fault) const {
    throw TextFileError(file_ + ":" + std::to_string(line) + ": " + fault);
  }

  // The text between the quotes, with its escapes resolved; `rest` is left
  // after the closing quote.
  std::string quoted(std::string_view& rest, int line) const {
    std::string text;
    for (std::size_t i = 1; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '"') {
        rest.remove_prefix(i + 1);
        return text;
      }
      if (c == '\\') {
        if (i + 1 >= rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\'))
          fail(line, gettext("unknown escape in the text (only \\\" and \\\\ are known)"));
        c = rest[++i];
      }
      text += c;
    }
    fail(line, gettext("the text has no closing quote"));
  }

  // The text as Shift-JIS, checked character by character; returns its
  // columns. A character must come back from Shift-JIS as itself: "¥" would
  // become 0x5C and show as "\". The text is UTF-8: its whole line was
  // checked, and resolving an escape only drops a backslash.
  std::string toShiftJis(const std::string& utf8, int line, int& columns) const {
    std::string sjis;
    columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
      Utf8Char c = decodeUtf8(std::string_view(utf8).substr(i));
      if (c.code < 0x20 || (c.code >= 0x7F && c.code <= 0x9F))
        fail(line, formatted(gettext("the text holds a control character (%s)"),
                             codePoint(c.code).c_str()));
      std::string character = utf8.substr(i, c.length);
      std::string_view glyph = utf8ToGlyph(character);
      std::string_view back = glyphToUtf8(glyph);
      if (back != character)
        fail(line, back.empty()
                       ? formatted(gettext("the character \"%s\" (%s) has no Shift-JIS form"),
                                   character.c_str(), codePoint(c.code).c_str())
                       : formatted(gettext("the character \"%s\" (%s) has no Shift-JIS form of "
                                           "its own; it would show as \"%s\""),
                                   character.c_str(), codePoint(c.code).c_str(),
                                   std::string(back).c_str()));
      columns += static_cast<int>(glyph.size());  // a byte per column in Shift-JIS
      sjis += glyph;
      i += c.length;
    }
    return sjis;
  }

 private:
  std::string file_;
};

TextFileError unreadable(const std::filesystem::path& file, const char* why) {
  return TextFileError(formatted(gettext("%s: cannot be read: %s"), file.c_str(), why));
}

// What stands at a path that is not a regular file, for the message.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return gettext("it is a directory, not a regular file");
  if (S_ISFIFO(mode)) return gettext("it is a FIFO, not a regular file");
  if (S_ISCHR(mode)) return gettext("it is a character device, not a regular file");
  if (S_ISBLK(mode)) return gettext("it is a block device, not a regular file");
  if (S_ISSOCK(mode)) return gettext("it is a socket, not a regular file");
  return gettext("it is of another kind, not a regular file");
}

// Closes the descriptor on every way out of readAll.
struct OpenFile {
  int fd;
  ~OpenFile() { close(fd); }
};

// The whole file, or a TextFileError saying why it cannot be read. The open
// does not wait for a writer, so a FIFO is refused rather than waited on.
std::string readAll(const std::filesystem::path& file) {
  OpenFile in{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) throw unreadable(file, std::strerror(errno));
  struct stat status {};
  if (fstat(in.fd, &status) != 0) throw unreadable(file, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw unreadable(file, kindOf(status.st_mode));
  TextFileError tooLarge = unreadable(
      file, formatted(gettext("it is larger than %ju bytes, far more than a texts file holds"),
                      static_cast<std::uintmax_t>(kTextFileLimit))
                .c_str());
  if (static_cast<std::uintmax_t>(status.st_size) > kTextFileLimit) throw tooLarge;
  // The size is checked again as the bytes come: the file may be growing.
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t count = read(in.fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw unreadable(file, std::strerror(errno));
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
    if (bytes.size() > kTextFileLimit) throw tooLarge;
  }
  return bytes;
}

bool isUtf8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t length = decodeUtf8(s).length;
    if (length == 0) return false;
    s.remove_prefix(length);
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

TextFileError::TextFileError(std::string_view message)
    : std::runtime_error(escapedForMessage(message)) {}

namespace {

// Each line of the file into the field it names; returns the line where each
// name was given. A fault of a line ends the reading at that line.
std::map<std::string, int> parseLines(std::string_view bytes, const std::vector<Field>& fields,
                                      Parser& parser) {
  // Some editors start a UTF-8 file with a byte order mark.
  std::string_view unread = bytes;
  if (unread.substr(0, 3) == "\xEF\xBB\xBF") unread.remove_prefix(3);
  std::map<std::string, const Field*> byName;
  for (const Field& f : fields) byName[f.name] = &f;
  std::map<std::string, int> seen;
  int lineNumber = 0;
  while (!unread.empty()) {
    ++lineNumber;
    std::size_t end = unread.find('\n');
    std::string_view line = trimmed(unread.substr(0, end));
    unread.remove_prefix(end == std::string_view::npos ? unread.size() : end + 1);
    // A file saved as UTF-16 or Shift-JIS fails here, on its first such line
    // (a comment, too), rather than as a line of a wrong form.
    if (!isUtf8(line))
      parser.fail(lineNumber, gettext("the line is not UTF-8; save the file as UTF-8"));
    if (line.empty() || line.front() == '#') continue;
    auto equals = line.find('=');
    if (equals == std::string_view::npos)
      parser.fail(lineNumber, gettext("expected  name = \"text\""));
    std::string name(trimmed(line.substr(0, equals)));
    std::string_view rest = trimmed(line.substr(equals + 1));
    auto field = byName.find(name);
    if (field == byName.end())
      parser.fail(lineNumber, formatted(gettext("unknown name \"%s\""), name.c_str()));
    if (seen.count(name))
      parser.fail(lineNumber, formatted(gettext("\"%s\" is given twice (first on line %d)"),
                                        name.c_str(), seen[name]));
    if (rest.empty() || rest.front() != '"')
      parser.fail(lineNumber, formatted(gettext("expected a text in double quotes after \"%s =\""),
                                        name.c_str()));
    std::string value = parser.quoted(rest, lineNumber);
    rest = trimmed(rest);
    if (!rest.empty() && rest.front() != '#')
      parser.fail(lineNumber, gettext("unexpected text after the closing quote"));
    int columns = 0;
    std::string sjis = parser.toShiftJis(value, lineNumber, columns);
    if (columns > field->second->maxColumns)
      parser.fail(lineNumber,
                  formatted(gettext("\"%s\" is %d columns wide; at most %d fit on the screen"),
                            name.c_str(), columns, field->second->maxColumns));
    *field->second->text = std::move(sjis);
    seen[name] = lineNumber;
  }
  return seen;
}

// What no single line shows: every name given, the two store keys given and
// different, the review's two headings fitting their one row. A fault names
// the line of the text at fault.
void checkWhole(const Wording& wording, const std::vector<Field>& fields,
                const std::map<std::string, int>& lines, Parser& parser,
                const std::filesystem::path& file) {
  for (const Field& f : fields) {
    if (!lines.count(f.name))
      throw TextFileError(
          formatted(gettext("%s: \"%s\" is missing"), file.c_str(), f.name.c_str()));
  }
  if (wording.respondentKey == wording.expertKey)
    parser.fail(lines.at("store.expert"),
                gettext("\"store.expert\" must differ from \"store.respondent\""));
  if (wording.respondentKey.empty())
    parser.fail(lines.at("store.respondent"),
                formatted(gettext("\"%s\" must not be empty"), "store.respondent"));
  if (wording.expertKey.empty())
    parser.fail(lines.at("store.expert"),
                formatted(gettext("\"%s\" must not be empty"), "store.expert"));
  int headingColumns =
      static_cast<int>(wording.reviewHeading.size() + wording.reviewSubheading.size());
  if (headingColumns > 80)
    parser.fail(lines.at("review.subheading"),
                formatted(gettext("\"review.heading\" and \"review.subheading\" share one row "
                                  "and are %d columns wide together; at most 80 fit"),
                          headingColumns));
}

}  // namespace

Wording loadWording(const std::filesystem::path& file) {
  const std::string bytes = readAll(file);
  Parser parser(file.string());
  Wording wording;
  const std::vector<Field> fields = fieldsOf(wording);
  const std::map<std::string, int> lines = parseLines(bytes, fields, parser);
  checkWhole(wording, fields, lines, parser, file);
  return wording;
}

std::filesystem::path findTextFile(const std::filesystem::path& programDir,
                                   const std::filesystem::path& dataDir) {
  std::filesystem::path beside = programDir / kTextFileName;
  std::filesystem::path installed = programDir.parent_path() / dataDir / kTextFileName;
  for (const std::filesystem::path& place : {beside, installed}) {
    // A place that cannot even be looked at is taken, so that its fault is told.
    std::error_code error;
    if (std::filesystem::exists(place, error) || error) return place;
  }
  throw TextFileError(
      formatted(gettext("%s: no such file, nor %s"), beside.c_str(), installed.c_str()));
}

}  // namespace retinadiag
