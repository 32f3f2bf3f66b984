// The short texts as the program ships them in data/retinadiag-texts.toml,
// read from that file: tests that look for them on a screen take them from
// here rather than copying the wording.
#pragma once

#include <string>

namespace rdtest {

// The whole file, as its bytes.
const std::string& shippedFile();

// The UTF-8 text given for `name` (e.g. "review.heading"), unescaped; throws
// std::out_of_range naming a name the file does not give.
std::string shippedText(const std::string& name);

}  // namespace rdtest
