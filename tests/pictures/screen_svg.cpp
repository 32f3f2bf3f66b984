#include "pictures/screen_svg.hpp"

#include <string_view>

namespace rdtest {
namespace {

constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;
constexpr int kBaseline = 15;  // from the top of a cell

// The palette of a common terminal emulator; index 7 is also the default
// foreground, 0 the default background.
constexpr std::string_view kPalette[] = {"#000", "#c00", "#0c0", "#cc0",
                                         "#00e", "#c0c", "#0cc", "#ddd"};

struct Look {
  int fg = 7;
  int bg = 0;
  bool blink = false;
  friend bool operator==(const Look&, const Look&) = default;
};

Look lookOf(const CellInfo& cell) {
  Look look{cell.fg >= 0 ? cell.fg : 7, cell.bg >= 0 ? cell.bg : 0, cell.blink};
  if (cell.reverse) std::swap(look.fg, look.bg);
  return look;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// The background of a cell; the right half of a wide glyph has that of the
// glyph, since libvterm keeps no colours of its own for it.
int backgroundAt(const VtermScreen& screen, int row, int col) {
  const CellInfo cell = screen.cell(row, col);
  return lookOf(cell.width == 0 && col > 1 ? screen.cell(row, col - 1) : cell).bg;
}

// Runs of cells of one colour as rectangles, where the colour is not black.
void backgrounds(const VtermScreen& screen, int row, std::string& svg) {
  int col = 1;
  while (col <= screen.cols()) {
    const int bg = backgroundAt(screen, row, col);
    int end = col + 1;
    while (end <= screen.cols() && backgroundAt(screen, row, end) == bg) ++end;
    if (bg != 0) {
      svg += "<rect x=\"" + std::to_string((col - 1) * kCellWidth) + "\" y=\"" +
             std::to_string((row - 1) * kCellHeight) + "\" width=\"" +
             std::to_string((end - col) * kCellWidth) + "\" height=\"" +
             std::to_string(kCellHeight) + "\" fill=\"" + std::string(kPalette[bg]) + "\"/>\n";
    }
    col = end;
  }
}

// A blank draws nothing; the full-width space is one too, since some
// renderers drop it at the start of a text.
bool blank(const CellInfo& cell) {
  return cell.text == " " || cell.text == "\u3000" || cell.width == 0;
}

// Runs of glyphs of one look, each glyph placed at its own cell, so that wide
// and narrow glyphs keep their columns in any font. A position of its own for
// each glyph, because some renderers neither stretch a run to a length nor
// take a list of positions.
void glyphs(const VtermScreen& screen, int row, std::string& svg) {
  int col = 1;
  while (col <= screen.cols()) {
    const CellInfo first = screen.cell(row, col);
    if (blank(first)) {
      ++col;
      continue;
    }
    const Look look = lookOf(first);
    svg += "<text y=\"" + std::to_string((row - 1) * kCellHeight + kBaseline) + "\"";
    if (look.fg != 7) svg += " fill=\"" + std::string(kPalette[look.fg]) + "\"";
    if (look.blink) svg += " class=\"blink\"";
    svg += '>';
    while (col <= screen.cols()) {
      const CellInfo cell = screen.cell(row, col);
      if (blank(cell) || !(lookOf(cell) == look)) break;
      svg += "<tspan x=\"" + std::to_string((col - 1) * kCellWidth) + "\">" + escaped(cell.text) +
             "</tspan>";
      col += cell.width;
    }
    svg += "</text>\n";
  }
}

}  // namespace

std::string screenSvg(const VtermScreen& screen) {
  const std::string width = std::to_string(screen.cols() * kCellWidth);
  const std::string height = std::to_string(screen.rows() * kCellHeight);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                    height + "\" viewBox=\"0 0 " + width + " " + height +
                    "\" font-family=\"monospace\" font-size=\"16\" fill=\"" +
                    std::string(kPalette[7]) +
                    "\">\n"
                    "<style>.blink{animation:blink 1s steps(1) infinite}"
                    "@keyframes blink{50%{opacity:0}}</style>\n"
                    "<rect width=\"100%\" height=\"100%\" fill=\"" +
                    std::string(kPalette[0]) + "\"/>\n";
  for (int row = 1; row <= screen.rows(); ++row) backgrounds(screen, row, svg);
  for (int row = 1; row <= screen.rows(); ++row) glyphs(screen, row, svg);
  return svg + "</svg>\n";
}

}  // namespace rdtest
