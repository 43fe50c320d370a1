// Answers counted and kept, and the other answers a line could take.
#include "catalogue/catalogue.h"
#include "catalogue/key_input.h"
#include "hostsim/hold_answers.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vesk {

namespace {
using catalogue::kBranch;

// Records the answers a play takes from its player and works out which others the same lines could
// have taken. AnswerLog numbers the answers as they come, swaps in an override at one index and
// keeps a bounded list of TakenAnswer. ComparedValues gathers the constants and names that
// branches test. alternativesOf joins the two: for a kept answer it lists options, keys, numbers
// or names, without the value that was given. The index in a kept answer is the one setOverride
// expects, so an alternative can be tried at exactly that place.
void addKey(std::vector<Alternative>& out, int32_t key, const std::string& name) {
  for (const Alternative& a : out) {
    if (a.value == key) return;
  }
  out.push_back(Alternative{key, "the " + name + " key (" + std::to_string(key) + ")"});
}

// The keys a key input line accepts, by its layout: decision and cancel first, the keys that most
// often leave a menu, then the others by code.
void acceptedKeys(const gamefiles::CommandList& list, size_t line, std::vector<Alternative>& out) {
  const size_t count = list.parameterCount(line);
  std::vector<int32_t> keys;
  bool arrows = false;
  for (const catalogue::KeyFlag& flag : catalogue::keyFlags(count)) {
    // One flag can stand for a range of keys, from flag.first to flag.last; at 0 the line does not
    // take them.
    if (list.parameter(line, flag.parameter) == 0) continue;
    for (int32_t key = flag.first; key <= flag.last; ++key) keys.push_back(key);
    arrows = arrows || flag.first <= catalogue::kKeyUp;
  }
  // The single flag for the arrows is read just where no arrow range was added above.
  if (count >= 14 && !arrows && list.parameter(line, catalogue::kArrowsFlag14) != 0) {
    for (int32_t key = catalogue::kKeyDown; key <= catalogue::kKeyUp; ++key) keys.push_back(key);
  }
  auto rank = [](int32_t key) { return key == catalogue::kKeyDecision || key == catalogue::kKeyCancel ? 0 : 1; };
  // Pairs compare by rank before code, so decision and cancel lead and the rest follow in
  // ascending order. addKey keeps this order and drops repeats.
  std::sort(keys.begin(), keys.end(), [&](int32_t a, int32_t b) { return std::make_pair(rank(a), a) < std::make_pair(rank(b), b); });
  for (int32_t key : keys) addKey(out, key, catalogue::keyName(key));
}
}  // namespace

int32_t AnswerLog::answer(AnswerKind kind, const LinePosition& at,
                          const std::shared_ptr<const gamefiles::CommandList>& list, size_t line, int32_t given) {
  // Counted before anything else, so an answer's index does not depend on overrides or on whether
  // it is kept.
  const uint64_t index = taken_++;
  const int32_t value = override_ && override_->first == index ? override_->second : given;
  // Once the list is full, new lines are no longer recorded, but counting and overriding go on.
  if (kept_.size() < kMaxKept) {
    const bool seen = std::any_of(kept_.begin(), kept_.end(), [&](const TakenAnswer& t) {
      // Comparing addresses is enough to know a list again: each kept entry holds its list alive,
      // so the address cannot be reused meanwhile.
      return t.list.get() == list.get() && t.line == line;
    });
    if (!seen) kept_.push_back(TakenAnswer{index, frame_, kind, at, list, line, value});
  }
  return value;
}

std::optional<std::string> AnswerLog::name(const LinePosition& at, const std::shared_ptr<const gamefiles::CommandList>& list,
                                           size_t line) {
  // Read before the call below, because answer() moves taken_ on.
  const uint64_t index = taken_;
  // answer() stands first in the condition so that the answer is counted even where no override
  // exists. The 0 passed in means that no name is given, so a name comes back just for an override
  // of this very index with a value other than 0.
  if (answer(AnswerKind::kName, at, list, line, 0) == 0 || !override_ || override_->first != index) return std::nullopt;
  return overrideName_;
}

void ComparedValues::add(int32_t variable, int32_t value, int32_t comparison) {
  // Takes 64 bits so that INT32_MAX + 1 does not overflow; a neighbour outside the 32-bit range is
  // dropped.
  auto put = [&](int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) return;
    const auto entry = std::make_pair(variable, static_cast<int32_t>(v));
    // Inserting at the lower bound keeps the pairs sorted and unique, which the searches in of()
    // and namesOf() rely on.
    auto at = std::lower_bound(values_.begin(), values_.end(), entry);
    if (at == values_.end() || *at != entry) values_.insert(at, entry);
  };
  // The constant goes in for strict comparisons too: variable 7 tested with > 3 stores (7, 3) and
  // (7, 4), one value for either side of the branch.
  put(value);
  if (comparison == 3) put(int64_t{value} + 1);  // > value
  if (comparison == 4) put(int64_t{value} - 1);  // < value
}

std::vector<int32_t> ComparedValues::of(int32_t variable) const {
  std::vector<int32_t> values;
  // No value is below INT32_MIN, so the search lands on the variable's first pair, and its others
  // follow directly.
  auto at = std::lower_bound(values_.begin(), values_.end(), std::make_pair(variable, INT32_MIN));
  for (; at != values_.end() && at->first == variable; ++at) values.push_back(at->second);
  return values;
}

std::vector<std::string> ComparedValues::namesOf(int32_t hero) const {
  std::vector<std::string> names;
  auto at = std::lower_bound(names_.begin(), names_.end(), std::make_pair(hero, std::string()));
  for (; at != names_.end() && at->first == hero; ++at) names.push_back(at->second);
  return names;
}

void ComparedValues::addBranches(const gamefiles::CommandList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list.code(i) != kBranch) continue;
    if (list.parameter(i, 0) == 1 && list.parameter(i, 2) == 0) {  // a variable against a constant: kind 1, p2 0
      add(list.parameter(i, 1), list.parameter(i, 3), list.parameter(i, 4));
    } else if (list.parameter(i, 0) == 5 && list.parameter(i, 2) == 1) {  // a hero's name: kind 5, p2 1
      auto entry = std::make_pair(list.parameter(i, 1), std::string(list.text(i)));
      auto at = std::lower_bound(names_.begin(), names_.end(), entry);
      if (at == names_.end() || *at != entry) names_.insert(at, std::move(entry));
    }
  }
}

std::vector<Alternative> alternativesOf(const TakenAnswer& taken, const ComparedValues& compared) {
  std::vector<Alternative> out;
  const gamefiles::CommandList& list = *taken.list;
  switch (taken.kind) {
    case AnswerKind::kChoice:
      for (const ChoiceOption& option : choiceOptions(list, taken.line)) {
        if (option.index == 4) {
          // Cancelling takes its own branch only where the choices have one.
          if (list.parameter(taken.line, 0) == 5) out.push_back(Alternative{4, "cancel"});
        } else {
          // The value counts from 0, as Interpreter::choose() does, and the words from 1: index 2
          // reads "option 3".
          out.push_back(Alternative{option.index, "option " + std::to_string(option.index + 1) + " '" +
                                                      std::string(option.text) + "'"});
        }
      }
      break;
    case AnswerKind::kKey:
      acceptedKeys(list, taken.line, out);
      // Values the game tests the variable for come after the accepted keys, even where the line's
      // own flags do not cover them.
      for (int32_t value : compared.of(list.parameter(taken.line, 0))) {
        if (value < 1 || value > 24) continue;  // no key gives it
        if (std::none_of(out.begin(), out.end(), [&](const Alternative& a) { return a.value == value; })) {
          out.push_back(Alternative{value, "the key code " + std::to_string(value)});
        }
      }
      break;
    case AnswerKind::kName: {
      // Names are numbered from 1, since AnswerLog::name() takes 0 as no name given.
      int32_t value = 0;
      for (std::string& name : compared.namesOf(list.parameter(taken.line, 0))) {
        out.push_back(Alternative{++value, "the name '" + name + "'", name});
      }
      break;
    }
    case AnswerKind::kNumber: {
      // No sign to type, and no more digits than the line offers.
      int64_t limit = 1;
      // Three digits give a limit of 1000, so 999 is offered and 1000 is not. A digit count
      // outside 1 to 9 is brought to the nearer end.
      for (int32_t digits = std::clamp(list.parameter(taken.line, 0), 1, 9); digits > 0; --digits) limit *= 10;
      for (int32_t value : compared.of(list.parameter(taken.line, 1))) {
        if (value >= 0 && value < limit) out.push_back(Alternative{value, "the number " + std::to_string(value)});
      }
      break;
    }
  }
  // `given` is the value after any override, so the answer the play really went on with is the one
  // left out.
  out.erase(std::remove_if(out.begin(), out.end(), [&](const Alternative& a) { return a.value == taken.given; }),
            out.end());
  return out;
}

}  // namespace vesk
