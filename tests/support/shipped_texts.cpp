/*
 * Reads the texts file once, keeps its bytes, and looks a name up in them line by line.
 */
#include "support/shipped_texts.hpp"

#include <sstream>
#include <stdexcept>

#include "support/file_bytes.hpp"

namespace rdtest {
namespace {

// A literal: tests read the texts while their own constants are made.
constexpr const char* kPath = RETINADIAG_SOURCE_DIR "/data/retinadiag-texts.toml";

}  // namespace

const std::string& shippedFile() {
  static const std::string bytes = fileBytes(kPath);
  return bytes;
}

std::string shippedText(const std::string& name) {
  std::istringstream in(shippedFile());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + " = \"", 0) != 0) continue;
    // Skips the four characters between name and text: space, equals sign, space, quote. The last
    // quote on the line ends the text, so an escaped one inside does not cut it short.
    const std::size_t start = name.size() + 4;
    const std::string quoted = line.substr(start, line.rfind('"') - start);
    std::string text;
    for (std::size_t i = 0; i < quoted.size(); ++i)
      text += quoted[i] == '\\' ? quoted[++i] : quoted[i];
    return text;
  }
  throw std::out_of_range(std::string(kPath) + " gives no " + name);
}

}  // namespace rdtest
