#include "support/shipped_texts.hpp"

#include <fstream>
#include <stdexcept>

namespace rdtest {

std::string shippedText(const std::string& name) {
  const std::string path = std::string(RETINADIAG_SOURCE_DIR) + "/data/retinadiag-texts.toml";
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + " = \"", 0) != 0) continue;
    const std::size_t start = name.size() + 4;
    const std::string quoted = line.substr(start, line.rfind('"') - start);
    std::string text;
    for (std::size_t i = 0; i < quoted.size(); ++i)
      text += quoted[i] == '\\' ? quoted[++i] : quoted[i];
    return text;
  }
  throw std::out_of_range(path + " gives no " + name);
}

}  // namespace rdtest
