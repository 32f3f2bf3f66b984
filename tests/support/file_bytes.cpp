/*
 * Reads a file in one go by streaming its buffer into a string.
 */
#include "support/file_bytes.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rdtest {

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  std::ostringstream all;
  // An empty file sets failbit on the string stream, but str() still returns an empty string.
  all << in.rdbuf();
  return all.str();
}

}  // namespace rdtest
