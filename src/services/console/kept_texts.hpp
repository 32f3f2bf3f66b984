// KeptTexts: what was made of a text, kept by the place it was sent from, so
// that a text sent again from there with the same bytes (the screens'
// constant texts, the texts file's) is not worked on again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace retinadiag {

// Shortest: the shortest text kept, below which working on a text costs no
// more than looking it up.
template <class Made, std::size_t Shortest>
class KeptTexts {
 public:
  static constexpr std::size_t kShortest = Shortest;

  KeptTexts() {
    entries_.reserve(kMost);
    slots_.fill(kEmpty);
  }

  // Where what is made of `text` is kept (still as constructed when it is
  // to be made); nullptr when the text is not kept: too short, sent from
  // there for the first time (in a session of one pass each text is, and
  // keeping it costs more than working on it once), or changed since (a
  // place whose bytes change would be made anew each time).
  Made* find(std::string_view text) {
    if (text.size() < kShortest) return nullptr;
    std::size_t slot = slotOf(text.data());
    for (; slots_[slot] != kEmpty; slot = (slot + 1) % kSlots) {
      Entry& entry = entries_[slots_[slot]];
      if (entry.place != text.data()) continue;
      if (entry.text == text) return &entry.made;
      entry.text.assign(text);
      entry.made = Made{};
      return nullptr;
    }
    // The program's own texts are a few dozen; texts made as it goes are
    // let go of all together before they could pile up.
    if (entries_.size() == kMost) {
      entries_.clear();
      slots_.fill(kEmpty);
      slot = slotOf(text.data());
    }
    slots_[slot] = static_cast<std::uint16_t>(entries_.size());
    entries_.push_back({text.data(), std::string(text), Made{}});
    return nullptr;
  }

 private:
  static constexpr std::size_t kMost = 256;
  // Twice as many slots as texts, so that a look-up most often ends at the
  // first slot it tries.
  static constexpr int kSlotBits = 9;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static_assert(kSlots >= 2 * kMost);
  static constexpr std::uint16_t kEmpty = 0xFFFF;

  // The place's address spread over the slots by multiplying it: the low
  // bits of the addresses of texts are much alike.
  static std::size_t slotOf(const char* place) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(place));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
  }

  struct Entry {
    const char* place;
    std::string text;
    Made made;
  };
  std::vector<Entry> entries_;
  std::array<std::uint16_t, kSlots> slots_;
};

}  // namespace retinadiag
