// The messages written before the questionnaire starts (arguments, help, the
// terminal, the texts file), written in the encoding of the user's terminal.
#pragma once

#include <cstdio>
#include <string_view>

#include "services/encoding/message_text.hpp"

namespace retinadiag {

// Writes shownInLocale(utf8). True when it was written.
bool writeMessage(std::FILE* stream, std::string_view utf8);

}  // namespace retinadiag
