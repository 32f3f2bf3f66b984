// KeptTexts: what was made of a text, kept by the place it was sent from, so
// that a text sent again from there with the same bytes (the screens'
// constant texts, the texts file's) is not worked on again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace retinadiag {

// Shortest: the shortest text kept, below which working on a text costs no
// more than looking it up.
template <class Made, std::size_t Shortest>
class KeptTexts {
 public:
  static constexpr std::size_t kShortest = Shortest;

  // Where what is made of `text` is kept (still as constructed when it is
  // to be made); nullptr when the text is not kept: too short, sent from
  // there for the first time (in a session of one pass each text is, and
  // keeping it costs more than working on it once), or changed since (a
  // place whose bytes change would be made anew each time).
  Made* find(std::string_view text) {
    if (text.size() < kShortest) return nullptr;
    auto found = kept_.find(text.data());
    if (found == kept_.end()) {
      // The program's own texts are a few dozen; texts made as it goes are
      // let go of all together before they could pile up.
      if (kept_.size() == kMost) kept_.clear();
      kept_[text.data()].text.assign(text);
      return nullptr;
    }
    if (found->second.text != text) {
      kept_.erase(found);
      return nullptr;
    }
    return &found->second.made;
  }

 private:
  static constexpr std::size_t kMost = 256;
  struct Entry {
    std::string text;
    Made made;
  };
  std::unordered_map<const char*, Entry> kept_;
};

}  // namespace retinadiag
