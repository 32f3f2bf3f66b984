/*
 * Assembles the expected texts from literals and runs of padding, so that each count of spaces or
 * rule characters can be read in the code. build() makes the whole table on the first call of
 * designTexts(). designText() searches that table by name, and designBytes() and designLine() both
 * go through it, the first to re-encode the text and the second to cut out one row.
 */
#include "support/design_texts.hpp"

#include <stdexcept>

#include "support/shift_jis.hpp"

namespace rdtest {

namespace {

// Repeats a whole string rather than a char, so a character of several UTF-8 bytes can be repeated
// too. A count of zero or less gives an empty string.
std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// n must not be negative: the cast would make it a huge size and the string constructor would
// throw.
std::string sp(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}
// n full-width spaces.
std::string fw(int n = 1) {
  return times("　", n);
}

// CR LF goes between rows and not after the last, so an empty row becomes a blank line: {"a", "",
// "b"} gives "a\r\n\r\nb".
std::string lines(const std::vector<std::string>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "\r\n" : "") + rows[i];
  return out;
}

// A line of the question box: a question between the two sides.
std::string question(const std::string& text, const std::string& padding) {
  // The padding must fill the row to 58 columns between the stars, a full-width character counting
  // as two. Question 1 has 22 full-width characters and two underscores, 46 columns, which with 3
  // spaces before and 9 after makes 58. A reworded question needs its padding counted again.
  return sp(5) + "*" + sp(3) + text + padding + "*";
}

// Names have to be unique, since designText() returns the first match and a second entry of the
// same name would never be found.
std::vector<DesignText> build() {
  // With its two stars this row is 60 columns wide, the same as the border of 60 stars that closes
  // the box.
  const std::string boxBlank = sp(5) + "*" + sp(58) + "*";
  return {
      // The title screen.
      {"TitleBoxText",
       lines({sp(5) + times("=", 46), sp(10) + "私の網膜剥離自己診断（外傷原因の網膜剥離）",
              sp(5) + times("=", 46), "",
              sp(5) + "☆" + fw() + "次の６項目の問診についての主観値の入力，",
              sp(5) + times("~", 44), "",
              sp(6) + "項目に絶対的肯定であれば" + times("･", 23) + "1.0. <== Ｙｅｓ", "",
              sp(6) + "項目に絶対的否定であれば" + times("･", 23) + "0.0. <== Ｎｏ", "",
              fw(3) + "その中間ならば，",
              sp(6) + "1.0.と0.0.の中間値を入力" + times("･", 13) + "( 例 : 0.4., 0.6., 0.8.)"})},
      {"TitlePromptText", sp(9) + "問診の内容は次の通りです。n をｷｰｲﾝして下さい。"},
      // The question screen.
      {"QuestionBoxText",
       lines({sp(18) + times("*", 60),
              question("問１__自分の眼の周辺に打撲を受けた記憶の程度？", sp(9)), boxBlank,
              question("問２__前駆症状の飛蚊症，光視症ありの度合いは？", sp(9)), boxBlank,
              question("問３__近頃両眼の視力差位を感知した度合いは？", sp(11)), boxBlank,
              question("問４__片眼の視野に僅少欠損のある感知程度は？", fw(5) + " "), boxBlank,
              question("問５__瞼の上からの触指の突起物感知の度合いは？", sp(9)), boxBlank,
              question("問６__両眼視力の差位で眼鏡購入を望む度合いは？", sp(9)),
              sp(5) + times("*", 60) + " "})},
      {"QuestionPromptText", "\t\t n とｷｰｲﾝ "},
      // The answer input.
      {"FullStopNoteText",
       "ファジィ値＝貴方の主観値の入力には，必ず数値の終わりにﾋﾟﾘｫﾄﾞ｢.｣をつけます。"
       "つけないと，ｴﾗｰ･ﾒｯｾｰｼﾞが表示されます。そのとき，ﾋﾟﾘｫﾄﾞを入力します。"},
      {"InputEndText", sp(2) + "問診回答入力終了"},
      {"InputEndRuleText", sp(2) + times("=", 16)},
      {"NamePromptText", "\t回答した方の名前を英小文字で入力，例：pemo. "},
      {"ThanksText", "主観値の入力ご苦労様！"},
      {"ReenterKeyText", "☆" + fw() + "再入力続けるなら, t とｷｰｲﾝ "},
      {"MenuKeyText", "☆" + fw() + "MENUに戻るなら m とｷｰｲﾝ (ﾃﾞｰﾀﾍﾞｰｽからﾃﾞｰﾀは消えます)"},
      {"AnalysisKeyText", "☆ n を押すと，ﾌｧｼﾞｲ解析に進みます。"},
      // The agreement table, the case choice and the advice.
      {"AgreementHeaderText",
       "\r\n" +
           lines({sp(12) + "専門家（眼科医師）の外傷性網膜剥離臨床経験則と",
                  fw(6) + "患者の回答ファジィ値の一致度を確認する一覧表", sp(4) + times("-", 66),
                  sp(7) + "項" + fw() + "番\t\t項" + fw(2) + "目" + fw(14) + "期待一致度",
                  sp(60) + "患者：医師", fw(2) + times("-", 66),
                  sp(7) + "B1" + sp(5) + "眼の周辺に打撲を受けた記憶の度合いは？",
                  sp(7) + "B2" + sp(5) + "前駆症状の飛蚊症，光視症ありの度合いは？",
                  sp(7) + "B3" + sp(5) + "両眼の視力差位を感知した度合いは？",
                  sp(7) + "B4" + sp(5) + "視野に僅少欠損のある感知程度は？",
                  sp(7) + "B5" + sp(5) + "触指の突起物感知の度合いは？",
                  sp(7) + "B6" + sp(5) + "視力差位で眼鏡を望む度合いは？" + sp(23)})},
      {"CaseChoiceTextA", "a. B4の項目のみがﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽするなら｢a｣をキーイン"},
      {"CaseChoiceTextB", "b. B4と一緒に他項がﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽしたら｢b｣をキーイン"},
      {"CaseChoiceTextC", "c. B2の項目のみがﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽするなら｢c｣をキーイン"},
      {"CaseChoiceTextD", "d. B2と一緒に他項がﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽしたら｢d｣をキーイン"},
      {"CaseChoiceTextE", "e. ﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽの数が０または１以上なら｢e｣をキーイン"},
      {"CaseChoiceTextF", "f. ﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽの数が全てなら｢f｣をキーイン"},
      {"AdviceTextA", "網膜剥離の症状と推論される直ちに眼科医師の診察を受けて下さい。"},
      {"AdviceTextB",
       "網膜剥離の症状は確実です安静にして眼科専門医の診察を受けて下さい。"
       "入院・手術が急がれます。"},
      {"AdviceTextC",
       "老化による生理現象もあるが，飛蚊症は出血のため，硝子体に濁りが出たか？"
       "光視症は幾つか疑われる疾病あり，直ちに眼科医の診察が必要です。"},
      {"AdviceTextD",
       "老化の生理現象ではなく，網膜剥離を発症しているようです。"
       "急いで眼科医の診察を受けて下さい。"},
      {"AdviceTextE",
       "マゼンダ・ブリンクスがなくても，問診にファジィ回答値を入力したのなら，"
       "眼科医の診察を受けて下さい。"},
      {"AdviceTextF", "網膜剥離は確実です。直ちに安静して，眼科医の診察を受けて下さい。"},
      // The closing menu.
      {"ClosingMenuText", "再度ｱﾝｹｰﾄ回答の入力を続ける n., MS-DOS戻り m.とｷｰｲﾝ"},
      // The entry reader's messages, each ending in CR LF.
      {"ReaderErrorText1", "ERR 1 オペレータの用法に誤りがあります\r\n"},
      {"ReaderErrorText2", "ERR 2 アトム又は変数名が長すぎます\r\n"},
      {"ReaderErrorText3", "ERR 3 リストの文法に誤りがあります\r\n"},
      {"ReaderErrorText4", "ERR 4 データベース参照トークンに誤りがあります\r\n"},
      {"ReaderErrorText5", "ERR 5 右のスニップ !] が抜けています\r\n"},
      {"ReaderErrorText6", "ERR 6 句読文字が不適切です\r\n"},
      {"ReaderErrorText7", "ERR 7 オペレータの優先順位に誤りがあります\r\n"},
      {"ReaderErrorText8", "ERR 8 右の大カッコが欠けています\r\n"},
      {"ReaderErrorText9", "ERR 9 右のカッコが欠けています\r\n"},
      {"ReaderErrorText10", "ERR 10 数値表現が不適切です\r\n"},
      // The messages written before the abort exit when the program cannot go
      // on, each ending in CR LF. The design leaves their wording to the
      // program: these are its words.
      {"ResumeStackFullText", "画面の戻り先の記録が一杯です。\r\n"},
      {"StoreFullText", "回答の記録が一杯です。\r\n"},
      {"OutOfMemoryText", "メモリが足りなくなりました。\r\n"},
  };
}

}  // namespace

const std::vector<DesignText>& designTexts() {
  // Built once and then constant, so references into the table stay valid until static objects are
  // destroyed at exit.
  static const std::vector<DesignText> texts = build();
  return texts;
}

const std::string& designText(std::string_view name) {
  // The match is exact, case included.
  for (const DesignText& text : designTexts())
    if (text.name == name) return text.utf8;
  throw std::out_of_range("no design text named " + std::string(name));
}

// An unknown name throws std::out_of_range from designText() before anything is converted.
std::string designBytes(std::string_view name) {
  return toShiftJis(designText(name));
}

std::string designLine(std::string_view name, int n) {
  return lineOf(designText(name), n);
}

// Skips n - 1 line breaks and returns what stands before the next one. For "a\r\n\r\nb" and n = 3,
// start moves from 0 to 3 to 5 and the result is "b". With n of 1 or less the loop does not run
// and the first line comes back.
std::string lineOf(const std::string& text, int n) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    start = text.find("\r\n", start);
    // Fewer than n - 1 breaks means there is no such line. A text that ends in CR LF does have an
    // empty line after it.
    if (start == std::string::npos)
      throw std::out_of_range("no line " + std::to_string(n) + " in \"" + text + "\"");
    start += 2;
  }
  // On the last line find() gives npos; npos - start is still larger than what remains, so
  // substr() stops at the end of the text.
  return text.substr(start, text.find("\r\n", start) - start);
}

std::string bigTitleBeforeCredit() {
  // The empty first row makes the text open with CR LF. No break follows the eighth row, because
  // the credit continues on it.
  return lines({"", sp(44),
                sp(8) + "私" + fw() + "の" + fw() + "網" + fw() + "膜" + fw() + "剥" + fw() + "離",
                sp(43), fw(12) + " 診" + fw() + "断", sp(45), sp(61),
                sp(7) + "SHORT PROGRAM の実験" + sp(19)});
}

}  // namespace rdtest
