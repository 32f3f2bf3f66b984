#include "services/terminal/page_terminal.hpp"

#include <emscripten.h>

// The page's functions, reached through the module object. The output is
// copied (slice), since xterm.js writes it later, when the memory it came
// from holds other bytes.
EM_JS(void, retinadiag_page_show, (const char* bytes, std::size_t size),
      { Module.show(HEAPU8.slice(bytes, bytes + size)); });
// The program sleeps here (ASYNCIFY) until the page has keys for it.
EM_ASYNC_JS(std::size_t, retinadiag_page_await_keys, (char* buffer, std::size_t most), {
  const keys = await Module.awaitKeys(most);
  HEAPU8.set(keys, buffer);
  return keys.length;
});
EM_JS(void, retinadiag_page_ended, (int status), { Module.ended(status); });

namespace retinadiag {

std::size_t PageTerminal::read(char* buffer, std::size_t size) {
  return retinadiag_page_await_keys(buffer, size);
}

void PageTerminal::write(std::string_view bytes) {
  retinadiag_page_show(bytes.data(), bytes.size());
}

void PageTerminal::end(int status) {
  retinadiag_page_ended(status);
}

}  // namespace retinadiag
