/*
 * Starts without arguments; what startInPage returns becomes the exit status.
 */
#include "flow/page_start.hpp"

int main() {
  return retinadiag::startInPage();
}
