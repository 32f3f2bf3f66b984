/*
 * Passes the command line on and makes startFromCommandLine's result the exit status.
 */
#include "flow/command_line.hpp"

int main(int argc, char** argv) {
  return retinadiag::startFromCommandLine(argc, argv);
}
