// The constant texts of the fixed screens, as the Shift-JIS bytes the console
// receives. Each comment shows the text as it reads, one row per line between
// bars; "　" is the full-width space, "･" the half-width middle dot.
#pragma once

#include <string_view>

namespace retinadiag {

// TitleBoxText: the instruction box of the TitleScreen, rows 3 to 15.
//   |     ==============================================|
//   |          私の網膜剥離自己診断（外傷原因の網膜剥離）|
//   |     ==============================================|
//   ||
//   |     ☆　次の６項目の問診についての主観値の入力，|
//   |     ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~|
//   ||
//   |      項目に絶対的肯定であれば･･･････････････････････1.0. <== Ｙｅｓ|
//   ||
//   |      項目に絶対的否定であれば･･･････････････････････0.0. <== Ｎｏ|
//   ||
//   |　　　その中間ならば，|
//   |      1.0.と0.0.の中間値を入力･････････････( 例 : 0.4., 0.6., 0.8.)|
inline constexpr std::string_view kTitleBoxText =
    "     ==============================================\r\n"
    "          \x8e\x84\x82\xcc\x96\xd4\x96\x8c\x94\x8d\x97\xa3\x8e\xa9"
    "\x8c\xc8\x90\x66\x92\x66\x81\x69\x8a\x4f\x8f\x9d\x8c\xb4\x88\xf6\x82\xcc"
    "\x96\xd4\x96\x8c\x94\x8d\x97\xa3\x81\x6a\r\n"
    "     ==============================================\r\n"
    "\r\n"
    "     \x81\x99\x81\x40\x8e\x9f\x82\xcc\x82\x55\x8d\x80\x96\xda\x82\xcc"
    "\x96\xe2\x90\x66\x82\xc9\x82\xc2\x82\xa2\x82\xc4\x82\xcc\x8e\xe5\x8a\xcf"
    "\x92\x6c\x82\xcc\x93\xfc\x97\xcd\x81\x43\r\n"
    "     ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
    "\r\n"
    "      \x8d\x80\x96\xda\x82\xc9\x90\xe2\x91\xce\x93\x49\x8d\x6d\x92\xe8"
    "\x82\xc5\x82\xa0\x82\xea\x82\xce\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5"
    "\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5"
    "1.0. <== \x82\x78\x82\x85\x82\x93\r\n"
    "\r\n"
    "      \x8d\x80\x96\xda\x82\xc9\x90\xe2\x91\xce\x93\x49\x94\xdb\x92\xe8"
    "\x82\xc5\x82\xa0\x82\xea\x82\xce\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5"
    "\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5"
    "0.0. <== \x82\x6d\x82\x8f\r\n"
    "\r\n"
    "\x81\x40\x81\x40\x81\x40\x82\xbb\x82\xcc\x92\x86\x8a\xd4\x82\xc8\x82\xe7"
    "\x82\xce\x81\x43\r\n"
    "      1.0.\x82\xc6"
    "0.0.\x82\xcc\x92\x86\x8a\xd4\x92\x6c\x82\xf0\x93\xfc\x97\xcd\xa5\xa5\xa5"
    "\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5( \x97\xe1 : 0.4., 0.6., 0.8.)";

// TitlePromptText: row 18, yellow.
//   |         問診の内容は次の通りです。n をｷｰｲﾝして下さい。|
inline constexpr std::string_view kTitlePromptText =
    "         \x96\xe2\x90\x66\x82\xcc\x93\xe0\x97\x65\x82\xcd\x8e\x9f"
    "\x82\xcc\x92\xca\x82\xe8\x82\xc5\x82\xb7\x81\x42n \x82\xf0\xb7\xb0\xb2"
    "\xdd\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42";

// BigTitleText: the blinking title of the QuestionScreen; starts with CR LF, ends at column 67 of
// row 8.
//   ||
//   |                                            |
//   |        私　の　網　膜　剥　離|
//   |                                           |
//   |　　　　　　　　　　　　 診　断|
//   |                                             |
//   |                                                             |
//   |       SHORT PROGRAM の実験                   RetinaDiag Team 2026 |
inline constexpr std::string_view kBigTitleText =
    "\r\n"
    "                                            \r\n"
    "        \x8e\x84\x81\x40\x82\xcc\x81\x40\x96\xd4\x81\x40\x96\x8c\x81\x40"
    "\x94\x8d\x81\x40\x97\xa3\r\n"
    "                                           \r\n"
    "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40"
    "\x81\x40\x81\x40\x81\x40 \x90\x66\x81\x40\x92\x66\r\n"
    "                                             \r\n"
    "                                                             \r\n"
    "       SHORT PROGRAM \x82\xcc\x8e\xc0\x8c\xb1                   RetinaDi"
    "ag Team 2026 ";

// QuestionBoxText: its first line finishes row 8 and wraps, so the top border stands in columns 6
// to 65 of row 9.
//   |                  ************************************************************|
//   |     *   問１__自分の眼の周辺に打撲を受けた記憶の程度？         *|
//   |     *                                                          *|
//   |     *   問２__前駆症状の飛蚊症，光視症ありの度合いは？         *|
//   |     *                                                          *|
//   |     *   問３__近頃両眼の視力差位を感知した度合いは？           *|
//   |     *                                                          *|
//   |     *   問４__片眼の視野に僅少欠損のある感知程度は？　　　　　 *|
//   |     *                                                          *|
//   |     *   問５__瞼の上からの触指の突起物感知の度合いは？         *|
//   |     *                                                          *|
//   |     *   問６__両眼視力の差位で眼鏡購入を望む度合いは？         *|
//   |     ************************************************************ |
inline constexpr std::string_view kQuestionBoxText =
    "                  ******************************************************"
    "******\r\n"
    "     *   \x96\xe2\x82\x50__\x8e\xa9\x95\xaa\x82\xcc\x8a\xe1\x82\xcc"
    "\x8e\xfc\x95\xd3\x82\xc9\x91\xc5\x96\x6f\x82\xf0\x8e\xf3\x82\xaf\x82\xbd"
    "\x8b\x4c\x89\xaf\x82\xcc\x92\xf6\x93\x78\x81\x48         *\r\n"
    "     *                                                          *\r\n"
    "     *   \x96\xe2\x82\x51__\x91\x4f\x8b\xec\x8f\xc7\x8f\xf3\x82\xcc"
    "\x94\xf2\x89\xe1\x8f\xc7\x81\x43\x8c\xf5\x8e\x8b\x8f\xc7\x82\xa0\x82\xe8"
    "\x82\xcc\x93\x78\x8d\x87\x82\xa2\x82\xcd\x81\x48         *\r\n"
    "     *                                                          *\r\n"
    "     *   \x96\xe2\x82\x52__\x8b\xdf\x8d\xa0\x97\xbc\x8a\xe1\x82\xcc"
    "\x8e\x8b\x97\xcd\x8d\xb7\x88\xca\x82\xf0\x8a\xb4\x92\x6d\x82\xb5\x82\xbd"
    "\x93\x78\x8d\x87\x82\xa2\x82\xcd\x81\x48           *\r\n"
    "     *                                                          *\r\n"
    "     *   \x96\xe2\x82\x53__\x95\xd0\x8a\xe1\x82\xcc\x8e\x8b\x96\xec"
    "\x82\xc9\x8b\xcd\x8f\xad\x8c\x87\x91\xb9\x82\xcc\x82\xa0\x82\xe9\x8a\xb4"
    "\x92\x6d\x92\xf6\x93\x78\x82\xcd\x81\x48\x81\x40\x81\x40\x81\x40\x81\x40"
    "\x81\x40 *\r\n"
    "     *                                                          *\r\n"
    "     *   \x96\xe2\x82\x54__\xe1\xd9\x82\xcc\x8f\xe3\x82\xa9\x82\xe7"
    "\x82\xcc\x90\x47\x8e\x77\x82\xcc\x93\xcb\x8b\x4e\x95\xa8\x8a\xb4\x92\x6d"
    "\x82\xcc\x93\x78\x8d\x87\x82\xa2\x82\xcd\x81\x48         *\r\n"
    "     *                                                          *\r\n"
    "     *   \x96\xe2\x82\x55__\x97\xbc\x8a\xe1\x8e\x8b\x97\xcd\x82\xcc"
    "\x8d\xb7\x88\xca\x82\xc5\x8a\xe1\x8b\xbe\x8d\x77\x93\xfc\x82\xf0\x96\x5d"
    "\x82\xde\x93\x78\x8d\x87\x82\xa2\x82\xcd\x81\x48         *\r\n"
    "     ************************************************************ ";

// QuestionPromptText: row 23, yellow.
//   |<TAB><TAB> n とｷｰｲﾝ |
inline constexpr std::string_view kQuestionPromptText = "\t\t n \x82\xc6\xb7\xb0\xb2\xdd ";

// FullStopNoteText: 143 columns, wrapped by the console over rows 3 and 4.
//   |ファジィ値＝貴方の主観値の入力には，必ず数値の終わりにﾋﾟﾘｫﾄﾞ｢.｣をつけます。つけないと，ｴﾗｰ･ﾒｯｾｰｼﾞが表示されます。そのとき，ﾋﾟﾘｫﾄﾞを入力します。|
inline constexpr std::string_view kFullStopNoteText =
    "\x83\x74\x83\x40\x83\x57\x83\x42\x92\x6c\x81\x81\x8b\x4d\x95\xfb\x82\xcc"
    "\x8e\xe5\x8a\xcf\x92\x6c\x82\xcc\x93\xfc\x97\xcd\x82\xc9\x82\xcd\x81\x43"
    "\x95\x4b\x82\xb8\x90\x94\x92\x6c\x82\xcc\x8f\x49\x82\xed\x82\xe8\x82\xc9"
    "\xcb\xdf\xd8\xab\xc4\xde\xa2.\xa3\x82\xf0\x82\xc2\x82\xaf\x82\xdc"
    "\x82\xb7\x81\x42\x82\xc2\x82\xaf\x82\xc8\x82\xa2\x82\xc6\x81\x43\xb4\xd7"
    "\xb0\xa5\xd2\xaf\xbe\xb0\xbc\xde\x82\xaa\x95\x5c\x8e\xa6\x82\xb3\x82\xea"
    "\x82\xdc\x82\xb7\x81\x42\x82\xbb\x82\xcc\x82\xc6\x82\xab\x81\x43\xcb\xdf"
    "\xd8\xab\xc4\xde\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xdc\x82\xb7\x81\x42";

// InputEndText
//   |  問診回答入力終了|
inline constexpr std::string_view kInputEndText =
    "  \x96\xe2\x90\x66\x89\xf1\x93\x9a\x93\xfc\x97\xcd\x8f\x49\x97\xb9";

// InputEndRuleText
//   |  ================|
inline constexpr std::string_view kInputEndRuleText = "  ================";

// ThanksText: row 12, column 10, cyan.
//   |主観値の入力ご苦労様！|
inline constexpr std::string_view kThanksText =
    "\x8e\xe5\x8a\xcf\x92\x6c\x82\xcc\x93\xfc\x97\xcd\x82\xb2\x8b\xea\x98\x4a"
    "\x97\x6c\x81\x49";

// ReenterKeyText: row 14, column 14.
//   |☆　再入力続けるなら, t とｷｰｲﾝ |
inline constexpr std::string_view kReenterKeyText =
    "\x81\x99\x81\x40\x8d\xc4\x93\xfc\x97\xcd\x91\xb1\x82\xaf\x82\xe9\x82\xc8"
    "\x82\xe7, t \x82\xc6\xb7\xb0\xb2\xdd ";

// MenuKeyText: row 16, column 14.
//   |☆　MENUに戻るなら m とｷｰｲﾝ (ﾃﾞｰﾀﾍﾞｰｽからﾃﾞｰﾀは消えます)|
inline constexpr std::string_view kMenuKeyText =
    "\x81\x99\x81\x40MENU\x82\xc9\x96\xdf\x82\xe9\x82\xc8\x82\xe7 m \x82\xc6"
    "\xb7\xb0\xb2\xdd (\xc3\xde\xb0\xc0\xcd\xde\xb0\xbd\x82\xa9\x82\xe7\xc3"
    "\xde\xb0\xc0\x82\xcd\x8f\xc1\x82\xa6\x82\xdc\x82\xb7)";

// AnalysisKeyText: row 18, column 14.
//   |☆ n を押すと，ﾌｧｼﾞｲ解析に進みます。|
inline constexpr std::string_view kAnalysisKeyText =
    "\x81\x99 n \x82\xf0\x89\x9f\x82\xb7\x82\xc6\x81\x43\xcc\xa7\xbc\xde\xb2"
    "\x89\xf0\x90\xcd\x82\xc9\x90\x69\x82\xdd\x82\xdc\x82\xb7\x81\x42";

// ClosingMenuText: row 23, column 5, on the yellow background.
//   |再度ｱﾝｹｰﾄ回答の入力を続ける n., MS-DOS戻り m.とｷｰｲﾝ|
inline constexpr std::string_view kClosingMenuText =
    "\x8d\xc4\x93\x78\xb1\xdd\xb9\xb0\xc4\x89\xf1\x93\x9a\x82\xcc\x93\xfc"
    "\x97\xcd\x82\xf0\x91\xb1\x82\xaf\x82\xe9 n., MS-DOS\x96\xdf\x82\xe8 m."
    "\x82\xc6\xb7\xb0\xb2\xdd";

}  // namespace retinadiag
