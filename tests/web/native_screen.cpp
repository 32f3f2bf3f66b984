// native_screen: the native program's screen for the browser tests. Runs the
// questionnaire in process on the keys of a file, as on a UTF-8 terminal,
// and feeds what it wrote up to the moment the keys ran out (the screen the
// program waits on) into libvterm; prints that screen as JSON: the cursor and
// 25 rows of 80 cells {t: text, w: width, bold, blink, inverse, fg, bg}
// (palette index, -1 for the default colour). With --bytes it prints those
// output bytes instead; with --no-colour the program runs as under NO_COLOR.
//
//   native_screen [--no-colour] [--bytes] KEYS_FILE
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "flow/program.hpp"
#include "in_process/in_process.hpp"
#include "support/file_bytes.hpp"
#include "support/vterm_screen.hpp"

namespace {

using namespace retinadiag;

// The output up to the wait after the last key, wired as the page wires it.
std::string outputAtWait(std::string_view keys, Colours colours) {
  rdtest::CollectedOutput output;
  rdtest::NotingKeys source(keys, output);
  ConsoleStack<> stack({source, output, TerminalEncoding::Utf8, 25, colours});
  runProgram(stack.io(), rdtest::sourceWording());
  return output.bytes().substr(0, source.writtenBefore());
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string screenJson(const rdtest::VtermScreen& screen) {
  const rdtest::ScreenPos cursor = screen.cursor();
  std::string out = "{\"cursor\":{\"row\":" + std::to_string(cursor.row) +
                    ",\"col\":" + std::to_string(cursor.col) + "},\"rows\":[";
  for (int row = 1; row <= screen.rows(); ++row) {
    out += row > 1 ? ",\n[" : "\n[";
    for (int col = 1; col <= screen.cols(); ++col) {
      const rdtest::CellInfo cell = screen.cell(row, col);
      if (col > 1) out += ',';
      out += "{\"t\":" + jsonString(cell.text) + ",\"w\":" + std::to_string(cell.width) +
             ",\"bold\":" + (cell.bold ? "true" : "false") +
             ",\"blink\":" + (cell.blink ? "true" : "false") +
             ",\"inverse\":" + (cell.reverse ? "true" : "false") +
             ",\"fg\":" + std::to_string(cell.fg) + ",\"bg\":" + std::to_string(cell.bg) + "}";
    }
    out += ']';
  }
  return out + "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool bytes = false;
  Colours colours = Colours::Shown;
  const char* keysFile = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bytes") == 0) {
      bytes = true;
    } else if (std::strcmp(argv[i], "--no-colour") == 0) {
      colours = Colours::Hidden;
    } else if (keysFile == nullptr) {
      keysFile = argv[i];
    } else {
      keysFile = nullptr;
      break;
    }
  }
  if (keysFile == nullptr) {
    std::fputs("usage: native_screen [--no-colour] [--bytes] KEYS_FILE\n", stderr);
    return 2;
  }
  try {
    const std::string output = outputAtWait(rdtest::fileBytes(keysFile), colours);
    if (bytes) {
      std::fwrite(output.data(), 1, output.size(), stdout);
    } else {
      rdtest::VtermScreen screen(25, 80);
      screen.feed(output);
      std::fputs(screenJson(screen).c_str(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "native_screen: %s\n", error.what());
    return 1;
  }
}
