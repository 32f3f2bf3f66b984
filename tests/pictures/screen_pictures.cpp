// screen_pictures TEXTS_FILE OUT_DIR: every screen of the questionnaire, with
// the short texts of TEXTS_FILE, as the respondent sees it while the program
// waits there: OUT_DIR/NAME.svg for each, and OUT_DIR/index.html showing
// them all in order. The program runs in this process on scripted keys; its
// output up to the wait is drawn by libvterm on an 80x25 screen.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "pictures/screen_svg.hpp"
#include "support/waiting_screen.hpp"

namespace {

using namespace retinadiag;

struct Stop {
  const char* name;     // the picture's file name, without .svg
  const char* caption;  // what the respondent sees, for the index page
  std::string_view keys;
};

#define DEGREES "0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\n"
#define ANSWERS DEGREES "pemo.\n"

// A whole pass, stopping at every wait, then the screens that only a wrong
// entry or a break show. The answers highlight B1, B2, B4 and B5.
constexpr Stop kStops[] = {
    {"title", "Title screen: n goes on", ""},
    {"questions", "The six questions: n goes on", "n"},
    {"answer-input-degrees", "Answer input: two degrees typed, the third is asked",
     "nn0.8.\n0.6.\n"},
    {"answer-input-second-group",
     "Answer input: the first three removed, two more degrees typed, the sixth is asked",
     "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n"},
    {"reader-error", "A badly formed entry, (0.5. , is answered and asked again", "nn(0.5.\n"},
    {"answer-input-name", "Answer input: the name is asked after the six degrees", "nn" DEGREES},
    {"answer-input-done", "Answer input complete: n, t or m", "nn" ANSWERS},
    {"review", "Review of the answers: n goes on", "nn" ANSWERS "n"},
    {"agreement-table", "Agreement table and the case choice a to f", "nn" ANSWERS "nn"},
    {"advice", "The advice of case b and the closing line (n. or m.)", "nn" ANSWERS "nnb"},
    {"break", "Broken off by Ctrl-C", "nn0.8.\n\x03"},
};

#undef ANSWERS
#undef DEGREES

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) throw std::runtime_error(path.string() + ": cannot be written");
}

std::string indexPage(const std::filesystem::path& texts) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head><meta charset=\"utf-8\">"
      "<title>retinadiag screens</title></head>\n<body style=\"font-family:sans-serif\">\n"
      "<h1>retinadiag: every screen</h1>\n<p>Texts from " +
      texts.filename().string() + "</p>\n";
  for (const Stop& stop : kStops) {
    html += "<h2>" + std::string(stop.caption) + "</h2>\n<img src=\"" + stop.name +
            ".svg\" alt=\"" + stop.caption + "\">\n";
  }
  return html + "</body>\n</html>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: screen_pictures TEXTS_FILE OUT_DIR\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path texts = argv[1], out = argv[2];
    const Wording wording = loadWording(texts);
    std::filesystem::create_directories(out);
    // What the program had written when the keys ran out (all of it when it
    // ended first, as after a break).
    for (const Stop& stop : kStops)
      writeFile(out / (std::string(stop.name) + ".svg"),
                rdtest::screenSvg(rdtest::waitingScreen(stop.keys, wording)));
    writeFile(out / "index.html", indexPage(texts));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "screen_pictures: %s\n", error.what());
    return 1;
  }
  return 0;
}
