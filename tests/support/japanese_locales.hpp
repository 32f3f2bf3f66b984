// The Japanese locales ja_JP.UTF-8 and ja_JP.SJIS, made with localedef for
// the tests in a directory of their own, removed when the tests end.
#pragma once

#include <string>

#include "support/program_run.hpp"

namespace rdtest {

// defaultEnvironment() in `locale`, with LOCPATH at the Japanese locales.
// The locales are made at the first call; throws std::runtime_error when
// localedef cannot make them.
Environment inLocale(const std::string& locale);

}  // namespace rdtest
