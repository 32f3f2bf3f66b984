// A libvterm screen drawn as SVG: one cell 10 by 20 pixels, a wide glyph two
// cells, the eight colours of SGR 30-37 and 40-47, reverse video, and blink
// as an animation (the glyph shows in a still picture).
#pragma once

#include <string>

#include "support/vterm_screen.hpp"

namespace rdtest {

std::string screenSvg(const VtermScreen& screen);

}  // namespace rdtest
