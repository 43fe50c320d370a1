// The player's answers in a play: each one counted as it is taken, those taken while the player
// could not act kept once per line, and the other answers such a line could take, in words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gamefiles/command_list.h"
#include "hostsim/interpreter.h"

namespace vesk {

// An answer a line took: the `index`th answer of the play (from 0), in `frame`.
struct TakenAnswer {
  uint64_t index = 0;
  int64_t frame = 0;
  AnswerKind kind = AnswerKind::kChoice;
  LinePosition at;
  std::shared_ptr<const gamefiles::CommandList> list;
  size_t line = 0;
  int32_t given = 0;
};

// Counts every answer; gives `override`'s value to the answer of its index instead of the one the
// settings give; keeps the first answer of each line since the last forget(), at most kMaxKept.
class AnswerLog final : public AnswerSource {
 public:
  static constexpr size_t kMaxKept = 256;

  int32_t answer(AnswerKind kind, const LinePosition& at, const std::shared_ptr<const gamefiles::CommandList>& list,
                 size_t line, int32_t given) override;
  // An answer of kind kName: the override's name where it has one.
  std::optional<std::string> name(const LinePosition& at, const std::shared_ptr<const gamefiles::CommandList>& list,
                                  size_t line) override;

  void setFrame(int64_t frame) { frame_ = frame; }
  // A copy of a play goes on counting where the play was.
  void continueFrom(uint64_t taken) { taken_ = taken; }
  void setOverride(uint64_t index, int32_t value, std::string name = {}) {
    override_ = std::make_pair(index, value);
    overrideName_ = std::move(name);
  }
  // The player could act: what was answered before cannot hold the game any more.
  void forget() { kept_.clear(); }
  uint64_t taken() const { return taken_; }
  const std::vector<TakenAnswer>& kept() const { return kept_; }

 private:
  uint64_t taken_ = 0;
  int64_t frame_ = 0;
  std::optional<std::pair<uint64_t, int32_t>> override_;
  std::string overrideName_;
  std::vector<TakenAnswer> kept_;
};

// Another answer to try at a line, and how an author would name it ("option 3 'Done'", "the cancel
// key (6)", "the number 42", "the name 'Alex'"), in the game's code page; a name's text too.
struct Alternative {
  int32_t value;
  std::string words;
  std::string name = {};
};

// Values a game compares variables with: the constants of its variable branches and page
// conditions, by variable ID; and the names its branches compare heroes' names with.
class ComparedValues {
 public:
  void add(int32_t variable, int32_t value, int32_t comparison);
  // Every constant compared with `variable`, with the neighbour that makes a strict comparison
  // hold (> 3 wants 4).
  std::vector<int32_t> of(int32_t variable) const;
  // Every name compared with `hero`'s, in the game's code page.
  std::vector<std::string> namesOf(int32_t hero) const;
  // The branches of `list` on a variable against a constant, and on a hero's name.
  void addBranches(const gamefiles::CommandList& list);

 private:
  std::vector<std::pair<int32_t, int32_t>> values_;     // (variable, value), kept sorted and unique
  std::vector<std::pair<int32_t, std::string>> names_;  // (hero, name), kept sorted and unique
};

// The answers `taken`'s line could take other than the one it took: every option (the cancel
// branch where the choices have one); the keys a key input accepts and the values compared with
// its variable; the values compared with a number input's variable; the names compared with the
// name scene's hero's (each a value from 1 on, its text in `name`).
std::vector<Alternative> alternativesOf(const TakenAnswer& taken, const ComparedValues& compared);

}  // namespace vesk
