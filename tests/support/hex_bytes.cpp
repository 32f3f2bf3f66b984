/*
 * Formats bytes as hex, one at a time.
 */
#include "support/hex_bytes.hpp"

#include <cstdio>

namespace rdtest {

std::string hexBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    char buf[4];
    // The cast keeps 0x81 from printing as FFFFFF81 where char is signed.
    std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

}  // namespace rdtest
