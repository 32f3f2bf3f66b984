/*
 * Runs the whole program on a console stack built anew for each call, and hands back its output
 * beside the part written before the keys ran out.
 */
#include "in_process/in_process.hpp"

namespace rdtest {

const retinadiag::Wording& sourceWording() {
  // Loaded on the first call and kept, so the returned reference stays valid.
  static const retinadiag::Wording wording =
      retinadiag::loadWording(std::string(RETINADIAG_SOURCE_DIR) + "/data/retinadiag-texts.toml");
  return wording;
}

void runWith(retinadiag::ByteSource& keys, retinadiag::ByteSink& output,
             retinadiag::TerminalEncoding encoding, const retinadiag::Wording& wording) {
  retinadiag::ConsoleStack<> stack({keys, output, encoding});
  retinadiag::runProgram(stack.io(), wording);
}

InProcessRun runSession(std::string_view keys, retinadiag::TerminalEncoding encoding,
                        std::size_t chunk, const retinadiag::Wording& wording) {
  CollectedOutput output;
  // Keeps a reference to output, which therefore has to be declared first.
  NotingKeys source(keys, output, chunk);
  runWith(source, output, encoding, wording);
  return {output.bytes(), output.bytes().substr(0, source.writtenBefore())};
}

}  // namespace rdtest
