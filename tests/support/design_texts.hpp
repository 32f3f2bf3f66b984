// The program's constant texts as the screens are to show them, in UTF-8:
// the one place tests take an expected text from. Each is written out from
// its description ("5 spaces, then 46 '='"), never from the program's own
// texts files, and encoded to Shift-JIS with iconv where bytes are compared.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rdtest {

struct DesignText {
  std::string name;  // as the program names it, e.g. "TitleBoxText"
  std::string utf8;  // line breaks as CR LF, as they are sent
};

// Every constant text, in the order of the screens, then the messages of the
// abort exit. BigTitleText is not among them: its last line ends in a credit
// of the program's own wording (see bigTitleBeforeCredit).
const std::vector<DesignText>& designTexts();

// The text of that name; throws std::out_of_range naming an unknown one.
const std::string& designText(std::string_view name);

// Its Shift-JIS bytes.
std::string designBytes(std::string_view name);

// Line n (counted from 1) of a text of several lines, without its CR LF.
std::string designLine(std::string_view name, int n);
std::string lineOf(const std::string& text, int n);

// BigTitleText up to its credit: seven lines, then the start of the eighth,
// "SHORT PROGRAM の実験" between 7 and 19 spaces. The credit that follows is
// 20 half-width columns and a space.
std::string bigTitleBeforeCredit();

}  // namespace rdtest
