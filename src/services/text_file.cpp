/*
 * Finds the file of screen texts and reads it into a Wording whose strings are Shift-JIS. A table
 * ties the name of a text to the string it fills and to its widest size, so the reading loop needs
 * no code for single names. A line is split at its equals sign, its quoted part unescaped,
 * converted and measured, and only then stored. Checks that need several texts follow once the
 * whole input is read. A fault is thrown as a TextFileError, so the caller gets a complete Wording
 * or none.
 */
#include "services/text_file.hpp"

#include <fstream>
#include <map>
#include <vector>

#include "services/encoding.hpp"

namespace retinadiag {
namespace {

// `text` points into the Wording given to fieldsOf, so that object must outlive the table and stay
// where it is.
struct Field {
  std::string name;
  std::string* text;
  int maxColumns;  // the widest the text may be where the screens write it
};

std::vector<Field> fieldsOf(Wording& w) {
  std::vector<Field> all = {
      {"answer.heading1", &w.answerHeading1, 79},
      {"answer.heading2", &w.answerHeading2, 79},
      {"review.heading", &w.reviewHeading, 80},
      {"review.subheading", &w.reviewSubheading, 80},
      {"review.rule", &w.reviewRule, 80},
      {"review.title", &w.reviewTitle, 80},
      {"review.prompt", &w.reviewPrompt, 69},
      {"abort.text", &w.abortText, 80},
      {"store.respondent", &w.respondentKey, 80},
      {"store.expert", &w.expertKey, 80},
  };
  // Index 0 gives "answer.label1". A label of 59 columns from column 10 ends in 68, the space
  // takes 69 and the answer 70 to 79; one of 65 from column 6 ends in 70 and leaves 71 to 80.
  for (std::size_t i = 0; i < 6; ++i) {
    std::string number = std::to_string(i + 1);
    // Column 10, the label, a space and an answer of about ten columns.
    all.push_back({"answer.label" + number, &w.answerLabels[i], 59});
    // Five spaces, the label and the answer right after it.
    all.push_back({"review.label" + number, &w.reviewLabels[i], 65});
  }
  return all;
}

// Judges the lead byte alone. 0 marks a byte that cannot begin a character: a continuation byte,
// C0 or C1 (overlong forms), or F5 and above.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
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
    // Starts at 1 because the caller has already checked that rest[0] is the opening quote.
    for (std::size_t i = 1; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '"') {
        rest.remove_prefix(i + 1);
        return text;
      }
      if (c == '\\') {
        if (i + 1 >= rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\'))
          fail(line, "unknown escape in the text (only \\\" and \\\\ are known)");
        // Steps over the backslash, so an escaped quote is added as text and does not end it.
        c = rest[++i];
      }
      text += c;
    }
    fail(line, "the text has no closing quote");
  }

  // The text as Shift-JIS, checked glyph by glyph; returns its columns.
  std::string toShiftJis(const std::string& utf8, int line, int& columns) const {
    std::string sjis;
    columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
      std::size_t length = utf8Length(static_cast<unsigned char>(utf8[i]));
      if (length == 0 || i + length > utf8.size()) fail(line, "the text is not valid UTF-8");
      std::string_view character(utf8.data() + i, length);
      auto first = static_cast<unsigned char>(character[0]);
      if (length == 1 && (first < 0x20 || first == 0x7F))
        fail(line, "the text holds a control character");
      std::string glyph = length == 1 ? std::string(character) : utf8ToGlyph(character);
      if (glyph.empty() || (glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) < 0x20))
        fail(line, "the character \"" + std::string(character) + "\" has no Shift-JIS form");
      // A byte counts as one column, so a two-byte glyph takes two.
      columns += static_cast<int>(glyph.size());
      sjis += glyph;
      i += length;
    }
    return sjis;
  }

 private:
  std::string file_;
};

// The result is a view into the caller's characters. The carriage return is dropped at the end
// only, for lines that end in CR LF.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

Wording loadWording(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TextFileError(file.string() + ": cannot be read");
  Parser parser(file.string());
  Wording wording;
  // byName keeps pointers to these elements, so the vector must not grow or be replaced while
  // lines are read.
  const std::vector<Field> all = fieldsOf(wording);
  std::map<std::string, const Field*> byName;
  for (const Field& f : all) byName[f.name] = &f;
  std::map<std::string, int> seen;
  std::string text;
  int lineNumber = 0;
  while (std::getline(in, text)) {
    ++lineNumber;
    std::string_view line = trimmed(text);
    if (line.empty() || line.front() == '#') continue;
    // The first equals sign divides the line; later ones may stand in the text.
    auto equals = line.find('=');
    if (equals == std::string_view::npos)
      parser.fail(lineNumber, "expected  name = \"text\"");
    std::string name(trimmed(line.substr(0, equals)));
    std::string_view rest = trimmed(line.substr(equals + 1));
    auto field = byName.find(name);
    if (field == byName.end()) parser.fail(lineNumber, "unknown name \"" + name + "\"");
    if (seen.count(name))
      parser.fail(lineNumber, "\"" + name + "\" is given twice (first on line " +
                                  std::to_string(seen[name]) + ")");
    if (rest.empty() || rest.front() != '"')
      parser.fail(lineNumber, "expected a text in double quotes after \"" + name + " =\"");
    std::string value = parser.quoted(rest, lineNumber);
    rest = trimmed(rest);
    if (!rest.empty() && rest.front() != '#')
      parser.fail(lineNumber, "unexpected text after the closing quote");
    int columns = 0;
    std::string sjis = parser.toShiftJis(value, lineNumber, columns);
    if (columns > field->second->maxColumns)
      parser.fail(lineNumber, "\"" + name + "\" is " + std::to_string(columns) +
                                  " columns wide; at most " +
                                  std::to_string(field->second->maxColumns) + " fit on the screen");
    *field->second->text = std::move(sjis);
    // Kept for three uses: refusing a second mention, finding missing names, and giving a line
    // number to the checks after the loop.
    seen[name] = lineNumber;
  }
  // getline also stops on a read error, which must not pass for the end of the file.
  if (in.bad()) throw TextFileError(file.string() + ": cannot be read");
  for (const Field& f : all) {
    if (!seen.count(f.name))
      throw TextFileError(file.string() + ": \"" + f.name + "\" is missing");
  }
  if (wording.respondentKey == wording.expertKey)
    parser.fail(seen["store.expert"], "\"store.expert\" must differ from \"store.respondent\"");
  if (wording.respondentKey.empty())
    parser.fail(seen["store.respondent"], "\"store.respondent\" must not be empty");
  if (wording.expertKey.empty())
    parser.fail(seen["store.expert"], "\"store.expert\" must not be empty");
  // Each heading may be 80 columns alone, but 50 and 40 together make 90 and are refused. Byte
  // counts serve as columns here too.
  int headingColumns = static_cast<int>(wording.reviewHeading.size() + wording.reviewSubheading.size());
  if (headingColumns > 80)
    parser.fail(seen["review.subheading"],
                "\"review.heading\" and \"review.subheading\" share one row and are " +
                    std::to_string(headingColumns) + " columns wide together; at most 80 fit");
  return wording;
}

std::filesystem::path findTextFile(const std::filesystem::path& programDir,
                                   const std::filesystem::path& dataDir) {
  std::filesystem::path beside = programDir / kTextFileName;
  std::error_code error;
  // With the error code, exists does not throw; a failed look counts as absent. The second path is
  // returned unchecked, so a missing file shows up when loadWording opens it.
  if (std::filesystem::exists(beside, error)) return beside;
  return programDir.parent_path() / dataDir / kTextFileName;
}

}  // namespace retinadiag
