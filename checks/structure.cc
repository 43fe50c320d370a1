// Blocks the engine cannot read as written. The editor always nests a block's body one level
// deeper, closes it with an end-of-block line (10) at the body's depth, and follows it with the
// opener's next part at the opener's depth; hand edits and third-party tools break this.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "checks/families.h"

namespace vesk::sim {

namespace {

const CheckInfo kBrokenStructure{
    "broken-structure", Severity::kError, "problem",
    "a list whose blocks the engine cannot read as written: a block part without its opener, a body not "
    "closed, a line deeper than its block allows"};

using catalogue::kEndOfBlock;
constexpr int32_t kDeepestBlock = 500;  // the reading recurses per level: a bound for hostile lists

// A block command: the parts that may follow each body at the opener's depth, and the one that
// closes it. A block with `optionalParts` may stand alone (a battle without handlers).
struct BlockKind {
  int32_t opener;
  const char* name;
  int32_t parts[4];  // continuations that open another body (0: none)
  int32_t end;
  bool partsFirst;   // the body parts come right after the opener (choices, handlers)
  bool optional;     // the opener may have no parts and no end at all
};

constexpr BlockKind kBlocks[] = {
    {catalogue::kBranch, "conditional branch", {catalogue::kElse, 0, 0, 0}, catalogue::kBranchEnd, false, false},
    {catalogue::kBattleBranch, "battle branch", {catalogue::kBattleElse, 0, 0, 0}, catalogue::kBattleBranchEnd, false, false},
    {catalogue::kLoop, "loop", {0, 0, 0, 0}, catalogue::kEndLoop, false, false},
    {catalogue::kShowChoices, "show choices", {catalogue::kChoiceOption, 0, 0, 0}, catalogue::kChoicesEnd, true, false},
    {catalogue::kBattle, "battle", {catalogue::kVictoryBranch, catalogue::kEscapeBranch, catalogue::kDefeatBranch, 0},
     catalogue::kBattleEnd, true, true},
    {catalogue::kShop, "shop", {catalogue::kTransactionBranch, catalogue::kNoTransactionBranch, 0, 0}, catalogue::kShopEnd,
     true, true},
    {catalogue::kInn, "inn", {catalogue::kStayBranch, catalogue::kNoStayBranch, 0, 0}, catalogue::kInnEnd, true, true},
};

constexpr bool isPart(const BlockKind& block, int32_t code) {
  for (int32_t p : block.parts) {
    if (p != 0 && p == code) return true;
  }
  return false;
}

// What each code is to the blocks, by the catalogue's roles (most lines are none, and are told so at
// once): 1 + the index in kBlocks of the block it opens, or minus that for the block it continues
// or closes (a continuation before an opener, the first block before later ones); 0 for neither.
using BlockRoles = std::array<int8_t, catalogue::CodeSet::kCodes>;
constexpr BlockRoles kBlockRoles = [] {
  catalogue::CodeSet blockCodes;
  for (const catalogue::Command* command : catalogue::kCommands) {
    switch (command->role) {
      case catalogue::Role::kOpens: case catalogue::Role::kOpensWithParts: case catalogue::Role::kOption:
      case catalogue::Role::kElse: case catalogue::Role::kCloses:
        blockCodes.add(command->code);
        break;
      default: break;
    }
  }
  BlockRoles roles{};
  const int8_t count = static_cast<int8_t>(sizeof kBlocks / sizeof kBlocks[0]);
  for (int8_t k = 0; k < count; ++k) {
    const BlockKind& b = kBlocks[k];
    for (int32_t code : {b.end, b.parts[0], b.parts[1], b.parts[2], b.parts[3]}) {
      if (code != 0 && blockCodes.has(code) && roles[static_cast<size_t>(code)] >= 0) {
        roles[static_cast<size_t>(code)] = static_cast<int8_t>(-(k + 1));
      }
    }
  }
  for (int8_t k = 0; k < count; ++k) {
    const int32_t code = kBlocks[k].opener;
    int8_t& role = roles[static_cast<size_t>(code)];
    if (blockCodes.has(code) && role == 0) role = static_cast<int8_t>(k + 1);
  }
  return roles;
}();
int8_t blockRole(int32_t code) {
  return code >= 0 && code < catalogue::CodeSet::kCodes ? kBlockRoles[static_cast<size_t>(code)] : int8_t{0};
}

struct Broken {
  size_t line;
  std::string why;
};

// Reads one list's nesting; the first place it breaks, if any.
class Nesting {
 public:
  explicit Nesting(const gamefiles::CommandList& lines) : lines_(lines), size_(lines.size()) {}

  bool read() {
    const size_t end = block(0, 0);
    if (broken_) return false;
    if (end < size_) return fail(end, "this line is shallower than the top level");
    return true;
  }
  const Broken& broken() const { return *broken_; }

 private:
  bool fail(size_t line, std::string why) {
    if (!broken_) broken_ = Broken{line, std::move(why)};
    return false;
  }
  int32_t indent(size_t i) const { return lines_.indent(i); }

  // Lines at `depth` from `i` on, up to a shallower line or an end-of-block line at this depth;
  // returns where it stopped.
  size_t block(size_t i, int32_t depth) {
    if (depth > kDeepestBlock) {
      fail(i, "blocks nested deeper than " + std::to_string(kDeepestBlock) + " levels");
      return i;
    }
    while (i < size_ && !broken_) {
      const int32_t code = lines_.code(i);
      const int32_t at = indent(i);
      if (at < depth) return i;
      if (at > depth) {
        fail(i, "this line is at depth " + std::to_string(at) + ", deeper than the block it sits in allows (" +
                    std::to_string(depth) + ")");
        return i;
      }
      if (code == kEndOfBlock) {
        if (depth == 0) fail(i, "an end-of-block line at the top level, where no block is open");
        return i;
      }
      const int8_t role = blockRole(code);
      if (role == 0) {
        ++i;
        continue;
      }
      if (role < 0) {
        const BlockKind& kind = kBlocks[-role - 1];
        fail(i, std::string("this line continues a ") + kind.name + ", but no " + kind.name + " is open at its depth");
        return i;
      }
      i = opened(kBlocks[role - 1], i, depth);
    }
    return i;
  }

  // A body at `depth` from `i`, closed by its end-of-block line; returns the line after it.
  size_t body(size_t opener, size_t i, int32_t depth, const char* name) {
    const size_t end = block(i, depth);
    if (broken_) return end;
    if (end < size_ && lines_.code(end) == kEndOfBlock && indent(end) == depth) return end + 1;
    fail(opener, std::string("the body of this ") + name + " is not closed: no end-of-block line at depth " +
                     std::to_string(depth) + " ends it");
    return end;
  }

  size_t opened(const BlockKind& kind, size_t at, int32_t depth) {
    auto here = [&](size_t i, int32_t code) {
      return i < size_ && indent(i) == depth && lines_.code(i) == code;
    };
    auto isPartHere = [&](size_t i) { return i < size_ && indent(i) == depth && isPart(kind, lines_.code(i)); };
    size_t i = at + 1;
    if (kind.partsFirst) {
      if (!isPartHere(i)) {
        if (kind.optional) return i;
        fail(at, std::string("this ") + kind.name + " has none of its parts after it");
        return i;
      }
    } else {
      i = body(at, i, depth + 1, kind.name);
    }
    while (!broken_ && isPartHere(i)) i = body(i, i + 1, depth + 1, kind.name);
    if (broken_) return i;
    if (!here(i, kind.end)) {
      fail(at, std::string("this ") + kind.name + " has no end line at its depth " + std::to_string(depth));
      return i;
    }
    return i + 1;
  }

  const gamefiles::CommandList& lines_;
  // Held, not asked of the list: a failure's store made the compiler read the list's size again
  // at every line.
  const size_t size_;
  std::optional<Broken> broken_;
};

class Structure final : public CheckFamily {
 public:
  explicit Structure(const GameUnderCheck& game) : game_(game) {}

  void list(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kBrokenStructure)) return;
    Nesting nesting(list.lines);
    if (nesting.read()) return;
    Finding f = findingAt(kBrokenStructure, list, nesting.broken().line, game_.names);
    f.message = nesting.broken().why;
    f.cause = f.message + " " + f.fingerprint;
    sink.add(std::move(f));
  }

 private:
  const GameUnderCheck& game_;
};

}  // namespace

VESK_DEFINE_CHECK_FAMILY(Structure, Structure, &kBrokenStructure)

}  // namespace vesk::sim
