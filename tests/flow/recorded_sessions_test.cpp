// Whole sessions replayed from a file of keys, compared byte for byte with the
// output recorded for them (tests/sessions/NAME.keys and NAME.out). The
// recordings hold what every screen, every key path, the reader's messages and
// the resumption after a screen gives up look like; a change that alters any
// byte fails here. scripts/record-sessions.sh writes them anew after a change
// that is meant to alter the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_bytes.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

using rdtest::fileBytes;

TEST(RecordedSessions, OutputIsByteForByteTheRecordedOne) {
  const fs::path dir = fs::path(RETINADIAG_SOURCE_DIR) / "tests" / "sessions";
  int sessions = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".keys") continue;
    ++sessions;
    const fs::path recorded = fs::path(entry.path()).replace_extension(".out");
    SCOPED_TRACE(entry.path().filename().string());
    rdtest::RunOptions options;
    options.stdinKind = rdtest::RunOptions::Stdin::File;
    rdtest::RunResult run = rdtest::runChild(fileBytes(entry.path()), options);
    EXPECT_TRUE(run.status.exitedWith(0)) << run.describe();
    EXPECT_EQ(rdtest::printable(fileBytes(recorded), 1u << 20),
              rdtest::printable(run.out, 1u << 20));
  }
  EXPECT_GE(sessions, 17);
}

}  // namespace
