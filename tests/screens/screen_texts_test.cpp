// The constant texts as bytes: each expectation is the text written out here
// in Unicode, line by line as the screens' design gives it, and encoded to
// Shift-JIS with iconv; a single byte astray breaks the layout.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_texts.hpp"
#include "questionnaire/name_prompt_text.hpp"
#include "screens/screen_texts.hpp"
#include "support/program_run.hpp"
#include "support/shift_jis.hpp"

namespace {

using rdtest::toShiftJis;

std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
std::string sp(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}
const std::string kFw = "　";  // full-width space

std::string lines(const std::vector<std::string>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "\r\n" : "") + rows[i];
  return out;
}

struct Text {
  const char* name;
  std::string_view bytes;
  std::string unicode;
};

TEST(ScreenTexts, BytesAreTheShiftJisOfTheDesign) {
  const std::string box = lines(
      {sp(18) + times("*", 60),
       sp(5) + "*" + sp(3) + "問１__自分の眼の周辺に打撲を受けた記憶の程度？" + sp(9) + "*",
       sp(5) + "*" + sp(58) + "*",
       sp(5) + "*" + sp(3) + "問２__前駆症状の飛蚊症，光視症ありの度合いは？" + sp(9) + "*",
       sp(5) + "*" + sp(58) + "*",
       sp(5) + "*" + sp(3) + "問３__近頃両眼の視力差位を感知した度合いは？" + sp(11) + "*",
       sp(5) + "*" + sp(58) + "*",
       sp(5) + "*" + sp(3) + "問４__片眼の視野に僅少欠損のある感知程度は？" + times(kFw, 5) + " *",
       sp(5) + "*" + sp(58) + "*",
       sp(5) + "*" + sp(3) + "問５__瞼の上からの触指の突起物感知の度合いは？" + sp(9) + "*",
       sp(5) + "*" + sp(58) + "*",
       sp(5) + "*" + sp(3) + "問６__両眼視力の差位で眼鏡購入を望む度合いは？" + sp(9) + "*",
       sp(5) + times("*", 60) + " "});
  const Text texts[] = {
      {"TitleBoxText", retinadiag::kTitleBoxText,
       lines({sp(5) + times("=", 46), sp(10) + "私の網膜剥離自己診断（外傷原因の網膜剥離）",
              sp(5) + times("=", 46), "",
              sp(5) + "☆" + kFw + "次の６項目の問診についての主観値の入力，",
              sp(5) + times("~", 44), "",
              sp(6) + "項目に絶対的肯定であれば" + times("･", 23) + "1.0. <== Ｙｅｓ", "",
              sp(6) + "項目に絶対的否定であれば" + times("･", 23) + "0.0. <== Ｎｏ", "",
              times(kFw, 3) + "その中間ならば，",
              sp(6) + "1.0.と0.0.の中間値を入力" + times("･", 13) + "( 例 : 0.4., 0.6., 0.8.)"})},
      {"TitlePromptText", retinadiag::kTitlePromptText,
       sp(9) + "問診の内容は次の通りです。n をｷｰｲﾝして下さい。"},
      {"QuestionBoxText", retinadiag::kQuestionBoxText, box},
      {"QuestionPromptText", retinadiag::kQuestionPromptText, "\t\t n とｷｰｲﾝ "},
      {"FullStopNoteText", retinadiag::kFullStopNoteText,
       "ファジィ値＝貴方の主観値の入力には，必ず数値の終わりにﾋﾟﾘｫﾄﾞ｢.｣をつけます。"
       "つけないと，ｴﾗｰ･ﾒｯｾｰｼﾞが表示されます。そのとき，ﾋﾟﾘｫﾄﾞを入力します。"},
      {"InputEndText", retinadiag::kInputEndText, "  問診回答入力終了"},
      {"InputEndRuleText", retinadiag::kInputEndRuleText, "  " + times("=", 16)},
      {"ThanksText", retinadiag::kThanksText, "主観値の入力ご苦労様！"},
      {"ReenterKeyText", retinadiag::kReenterKeyText, "☆" + kFw + "再入力続けるなら, t とｷｰｲﾝ "},
      {"MenuKeyText", retinadiag::kMenuKeyText,
       "☆" + kFw + "MENUに戻るなら m とｷｰｲﾝ (ﾃﾞｰﾀﾍﾞｰｽからﾃﾞｰﾀは消えます)"},
      {"AnalysisKeyText", retinadiag::kAnalysisKeyText, "☆ n を押すと，ﾌｧｼﾞｲ解析に進みます。"},
      {"ClosingMenuText", retinadiag::kClosingMenuText,
       "再度ｱﾝｹｰﾄ回答の入力を続ける n., MS-DOS戻り m.とｷｰｲﾝ"},
      {"NamePromptText", retinadiag::kNamePromptText,
       "\t回答した方の名前を英小文字で入力，例：pemo. "},
      {"AgreementHeaderText", retinadiag::kAgreementHeaderText,
       "\r\n" + lines({sp(12) + "専門家（眼科医師）の外傷性網膜剥離臨床経験則と",
                       times(kFw, 6) + "患者の回答ファジィ値の一致度を確認する一覧表",
                       sp(4) + times("-", 66),
                       sp(7) + "項" + kFw + "番\t\t項" + times(kFw, 2) + "目" + times(kFw, 14) +
                           "期待一致度",
                       sp(60) + "患者：医師", times(kFw, 2) + times("-", 66),
                       sp(7) + "B1" + sp(5) + "眼の周辺に打撲を受けた記憶の度合いは？",
                       sp(7) + "B2" + sp(5) + "前駆症状の飛蚊症，光視症ありの度合いは？",
                       sp(7) + "B3" + sp(5) + "両眼の視力差位を感知した度合いは？",
                       sp(7) + "B4" + sp(5) + "視野に僅少欠損のある感知程度は？",
                       sp(7) + "B5" + sp(5) + "触指の突起物感知の度合いは？",
                       sp(7) + "B6" + sp(5) + "視力差位で眼鏡を望む度合いは？" + sp(23)})},
      {"CaseChoiceTextA", retinadiag::kCaseChoiceTextA,
       "a. B4の項目のみがﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽするなら｢a｣をキーイン"},
      {"CaseChoiceTextB", retinadiag::kCaseChoiceTextB,
       "b. B4と一緒に他項がﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽしたら｢b｣をキーイン"},
      {"CaseChoiceTextC", retinadiag::kCaseChoiceTextC,
       "c. B2の項目のみがﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽするなら｢c｣をキーイン"},
      {"CaseChoiceTextD", retinadiag::kCaseChoiceTextD,
       "d. B2と一緒に他項がﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽしたら｢d｣をキーイン"},
      {"CaseChoiceTextE", retinadiag::kCaseChoiceTextE,
       "e. ﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽの数が０または１以上なら｢e｣をキーイン"},
      {"CaseChoiceTextF", retinadiag::kCaseChoiceTextF,
       "f. ﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽの数が全てなら｢f｣をキーイン"},
      {"AdviceTextA", retinadiag::kAdviceTextA,
       "網膜剥離の症状と推論される直ちに眼科医師の診察を受けて下さい。"},
      {"AdviceTextB", retinadiag::kAdviceTextB,
       "網膜剥離の症状は確実です安静にして眼科専門医の診察を受けて下さい。入院・手術が急がれます"
       "。"},
      {"AdviceTextC", retinadiag::kAdviceTextC,
       "老化による生理現象もあるが，飛蚊症は出血のため，硝子体に濁りが出たか？"
       "光視症は幾つか疑われる疾病あり，直ちに眼科医の診察が必要です。"},
      {"AdviceTextD", retinadiag::kAdviceTextD,
       "老化の生理現象ではなく，網膜剥離を発症しているようです。急いで眼科医の診察を受けて下さい"
       "。"},
      {"AdviceTextE", retinadiag::kAdviceTextE,
       "マゼンダ・ブリンクスがなくても，問診にファジィ回答値を入力したのなら，"
       "眼科医の診察を受けて下さい。"},
      {"AdviceTextF", retinadiag::kAdviceTextF,
       "網膜剥離は確実です。直ちに安静して，眼科医の診察を受けて下さい。"},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(rdtest::printable(t.bytes), rdtest::printable(toShiftJis(t.unicode)));
  }
}

// The title's last line ends in a credit of exactly 20 columns chosen by the
// program's authors; everything else is fixed, and only that width keeps the
// question box's top border above its sides.
TEST(ScreenTexts, BigTitleLeavesTheCursorInColumn68) {
  std::string_view big = retinadiag::kBigTitleText;
  std::string_view last = big.substr(big.rfind("\r\n") + 2);
  std::string fixedStart = toShiftJis(sp(7) + "SHORT PROGRAM の実験" + sp(19));
  ASSERT_EQ(last.substr(0, fixedStart.size()), fixedStart);
  std::string_view credit = last.substr(fixedStart.size());
  ASSERT_EQ(credit.size(), 21u);
  for (char c : credit) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "credit must be half-width";
  EXPECT_EQ(credit.back(), ' ');
  std::string head = toShiftJis(lines(
      {"", sp(44), sp(8) + "私" + kFw + "の" + kFw + "網" + kFw + "膜" + kFw + "剥" + kFw + "離",
       sp(43), times(kFw, 12) + " 診" + kFw + "断", sp(45), sp(61), ""}));
  EXPECT_EQ(rdtest::printable(big.substr(0, head.size())), rdtest::printable(head));
  EXPECT_EQ(big.size(), head.size() + last.size());
}

}  // namespace
