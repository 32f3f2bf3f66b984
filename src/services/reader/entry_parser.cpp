#include "services/reader/entry_parser.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "services/reader/operators.hpp"

namespace retinadiag {

namespace {

bool startsOperand(const Word& word) {
  switch (word.kind) {
    case WordKind::Number:
    case WordKind::Name:
    case WordKind::QuotedName:
    case WordKind::Variable:
    case WordKind::Text:
    case WordKind::Open:
    case WordKind::ListOpen:
    case WordKind::BraceOpen:
    case WordKind::SnipOpen:
      return true;
    default:
      return false;
  }
}

// Argument lists built by moving: a braced list would copy each operand,
// and with it the whole tail of a long list.
std::vector<Term> arguments(Term only) {
  std::vector<Term> args;
  args.push_back(std::move(only));
  return args;
}

std::vector<Term> arguments(Term first, Term second) {
  std::vector<Term> args;
  args.reserve(2);
  args.push_back(std::move(first));
  args.push_back(std::move(second));
  return args;
}

// A step that finds the entry badly formed notes the error in `error_` and
// gives back an empty term; from then on each step gives back at once, and
// parseEntry returns the error. (A bad entry is common: most typed lines
// that go wrong make one.)
class EntryParser {
 public:
  EntryParser(const std::vector<Word>& words, std::string_view bytes)
      : words_(words), bytes_(bytes) {}

  // entry ::= term(1200) end
  ParsedEntry entry() {
    Term term = parse(kMaxPriority);
    if (!failed() && !endsEntry(peek())) failAfterTerm();
    if (failed()) return *error_;
    return term;
  }

 private:
  // Within a bracket, the error for a word where its closer should stand.
  class Bracket {
   public:
    Bracket(EntryParser& parser, ReaderError missingCloser)
        : parser_(parser), outer_(parser.missingCloser_) {
      parser_.missingCloser_ = missingCloser;
    }
    ~Bracket() { parser_.missingCloser_ = outer_; }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;

   private:
    EntryParser& parser_;
    std::optional<ReaderError> outer_;
  };

  const Word& peek(std::size_t ahead = 0) const {
    return words_[std::min(position_ + ahead, words_.size() - 1)];
  }
  void advance() { ++position_; }
  bool accept(WordKind kind) {
    if (peek().kind != kind) return false;
    advance();
    return true;
  }
  std::string_view typed(const Word& word) const { return bytes_.substr(word.start, word.length); }
  std::string nameOf(const Word& word) const {
    return word.kind == WordKind::QuotedName ? unquote(typed(word)) : std::string(typed(word));
  }
  const Operator* infixAt(const Word& word) const {
    if (word.kind == WordKind::Comma) return findInfix(",");
    if (word.kind == WordKind::Name || word.kind == WordKind::QuotedName) {
      return findInfix(nameOf(word));
    }
    return nullptr;
  }

  bool failed() const { return error_.has_value(); }
  // Notes the error at the word the parser stands on.
  Term fail(ReaderError error) {
    error_ = EntryError{error, position_};
    return {};
  }

  // A term is complete but the word after it does not fit there.
  Term failAfterTerm() {
    const Word& word = peek();
    if (infixAt(word) != nullptr) return fail(ReaderError::PriorityClash);
    if (startsOperand(word)) return fail(ReaderError::OperatorUse);
    return fail(missingCloser_.value_or(ReaderError::Punctuation));
  }

  // An operand should start here.
  Term failNoOperand() {
    if (!endsEntry(peek())) return fail(ReaderError::Punctuation);
    if (missingCloser_) return fail(*missingCloser_);
    // A lone full stop is misplaced punctuation; after an operator it is the
    // operand that is missing.
    return fail(position_ == 0 ? ReaderError::Punctuation : ReaderError::OperatorUse);
  }

  // False, the error noted, where the closer is not there.
  bool expectCloser(WordKind closer) {
    if (accept(closer)) return true;
    failAfterTerm();
    return false;
  }

  // term(max) ::= primary { infix-operator term }, every operator's
  // priority at most max and its operands within the operator's limits.
  Term parse(int maxPriority) {
    if (depth_++ > kNestingLimit) return fail(ReaderError::Punctuation);
    int priority = 0;
    Term left = primary(priority);
    if (failed()) return {};
    for (;;) {
      const Operator* op = infixAt(peek());
      if (op == nullptr || op->priority > maxPriority) break;
      if (priority > leftOperandPriority(*op)) return fail(ReaderError::PriorityClash);
      advance();
      Term right = parse(rightOperandPriority(*op));
      if (failed()) return {};
      left = Term::compound(std::string(op->name), arguments(std::move(left), std::move(right)));
      priority = op->priority;
    }
    --depth_;
    return left;
  }

  // primary ::= number | variable | text | name-term
  //           | "(" term ")" | list | "{" term "}" | "[!" term "!]"
  Term primary(int& priority) {
    const Word& word = peek();
    switch (word.kind) {
      case WordKind::Number:
        advance();
        return numberTerm(typed(word), false);
      case WordKind::Variable:
        advance();
        return Term::variable(std::string(typed(word)));
      case WordKind::Text:
        advance();
        return Term::quotedText(unquote(typed(word)), typed(word).front());
      case WordKind::Name:
      case WordKind::QuotedName:
        return nameTerm(priority);
      case WordKind::Open: {
        advance();
        Bracket bracket(*this, ReaderError::MissingParen);
        Term inner = parse(kMaxPriority);
        if (failed() || !expectCloser(WordKind::Close)) return {};
        return inner;
      }
      case WordKind::ListOpen:
        return list();
      case WordKind::BraceOpen:
        return braces();
      case WordKind::SnipOpen:
        return snip();
      default:
        return failNoOperand();
    }
  }

  // name-term ::= name "(" arguments | "-" number | prefix-operator term | name
  // Prefix operators have priority 200, and no operand is read with a
  // highest priority below that, so their priority never clashes here.
  Term nameTerm(int& priority) {
    const Word& word = peek();
    std::string letters = nameOf(word);
    advance();
    if (word.openFollows) {
      advance();
      std::vector<Term> args = argumentList();
      if (failed()) return {};
      return Term::compound(std::move(letters), std::move(args));
    }
    const Word& after = peek();
    if (letters == "-" && after.kind == WordKind::Number) {
      advance();
      return numberTerm(typed(after), true);
    }
    const Operator* prefix = findPrefix(letters);
    // Before a word that cannot start an operand, or before an infix-only
    // operator, the prefix operator is a plain name: f(-), - = a.
    const bool operand =
        startsOperand(after) &&
        !(infixAt(after) != nullptr && !after.openFollows && findPrefix(nameOf(after)) == nullptr);
    if (prefix == nullptr || !operand) return Term::name(std::move(letters));
    Term argument = parse(rightOperandPriority(*prefix));
    if (failed()) return {};
    priority = prefix->priority;
    return Term::compound(std::move(letters), arguments(std::move(argument)));
  }

  // arguments ::= term(999) { "," term(999) } ")"
  std::vector<Term> argumentList() {
    Bracket bracket(*this, ReaderError::MissingParen);
    std::vector<Term> args;
    do {
      args.push_back(parse(kArgumentPriority));
      if (failed()) return {};
    } while (accept(WordKind::Comma));
    if (!expectCloser(WordKind::Close)) return {};
    return args;
  }

  // list ::= "[" "]" | "[" element { "," element } [ "|" element ] "]"
  Term list() {
    advance();
    if (accept(WordKind::ListClose)) return Term::name("[]");
    Bracket bracket(*this, ReaderError::MissingBracket);
    std::vector<Term> elements;
    do {
      elements.push_back(element());
      if (failed()) return {};
    } while (accept(WordKind::Comma));
    Term tail = Term::name("[]");
    if (accept(WordKind::Bar)) {
      tail = element();
      if (failed()) return {};
      if (peek().kind == WordKind::Comma || peek().kind == WordKind::Bar) {
        return fail(ReaderError::ListSyntax);
      }
    }
    if (!expectCloser(WordKind::ListClose)) return {};
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
      tail = Term::compound(".", arguments(std::move(*it), std::move(tail)));
    }
    return tail;
  }

  Term element() {
    switch (peek().kind) {
      case WordKind::Comma:
      case WordKind::Bar:
      case WordKind::Close:
      case WordKind::ListClose:
      case WordKind::BraceClose:
      case WordKind::SnipClose:
        return fail(ReaderError::ListSyntax);
      default:
        return parse(kArgumentPriority);
    }
  }

  // braces ::= "{" "}" | "{" term "}"
  Term braces() {
    advance();
    if (accept(WordKind::BraceClose)) return Term::name("{}");
    Bracket bracket(*this, ReaderError::Punctuation);
    Term inner = parse(kMaxPriority);
    if (failed() || !expectCloser(WordKind::BraceClose)) return {};
    return Term::compound("{}", arguments(std::move(inner)));
  }

  // snip ::= "[!" term "!]"
  Term snip() {
    advance();
    Bracket bracket(*this, ReaderError::MissingSnipClose);
    Term inner = parse(kMaxPriority);
    if (failed() || !expectCloser(WordKind::SnipClose)) return {};
    return Term::compound("[!]", arguments(std::move(inner)));
  }

  const std::vector<Word>& words_;
  std::string_view bytes_;
  std::size_t position_ = 0;
  int depth_ = 0;
  std::optional<ReaderError> missingCloser_;  // none at the top level
  std::optional<EntryError> error_;
};

}  // namespace

ParsedEntry parseEntry(const std::vector<Word>& words, std::string_view bytes) {
  return EntryParser(words, bytes).entry();
}

}  // namespace retinadiag
