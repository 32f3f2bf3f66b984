// A whole file read as it stands on disk.
#pragma once

#include <filesystem>
#include <string>

namespace rdtest {

// Every byte of the file; throws std::runtime_error naming a file that
// cannot be read.
std::string fileBytes(const std::filesystem::path& path);

}  // namespace rdtest
