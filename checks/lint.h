// What vesk-sim warns about: script lines whose effect in the game is not what they seem to say.
// Warnings never change what the plugin is given; under --strict any warning refuses the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostsim/comment_parser.h"
#include "codepage/codepage.h"
#include "script/script.h"

namespace vesk::sim {

// Which of the first three slots' fields some comment of the run has written, so that a warning
// can say where a stale value comes from: an earlier comment, or the game's start.
class SlotHistory {
 public:
  // After each comment is parsed: the fields it wrote.
  void note(const HostCommentRecord& record);
  bool written(int slot, bool number) const { return (number ? number_ : text_)[static_cast<size_t>(slot)]; }

 private:
  std::array<bool, 3> number_{}, text_{};
};

// A warning about a plugin comment, with the id of the lint check it belongs to.
struct CommentWarning {
  const char* check;
  std::string message;
};
extern const char kCommentMisspelt[], kCommentJoinedName[], kCommentLeadingBlank[], kCommentStaleParameter[],
    kCommentExtraParameters[], kCommentCutParameter[], kCommentState[], kCommentId[];

// The keyword `name` is, or is one or two edits from; null for a name near none (another
// plugin's comment).
const char* nearestKeyword(std::string_view name);

// For a comment the host has just parsed into `record`: a name one or two edits away from one
// of the plugin's eight keywords, or one that a line break or tab joined to its parameters (the
// game ignores both); and, for the keywords, each parameter the plugin reads that this comment
// did not fill or filled with the other kind (the plugin then reads stale bytes: the warning
// names them and says whether an earlier comment or the game's start left them; with no
// `history`, as in a lint where any comment may have run before, it says only that), an
// assertion state other than ON or OFF, and bytes the host dropped or cut from a parameter the
// plugin reads.
std::vector<CommentWarning> commentWarnings(const ParsedComment& parsed, const HostCommentRecord& record,
                                            const Codepage& codepage, const SlotHistory* history);

// The switches and variables a game's database declares.
struct DeclaredCounts {
  int32_t switches = 0, variables = 0;
};

// For a keyword comment whose switch or variable ID is written as a number: an ID below 1, or
// beyond the count the database declares (reading it grows the game's list: almost always a
// typo). An ID taken from a variable (V) is known only in the game and is not checked.
std::vector<CommentWarning> idWarnings(const ParsedComment& parsed, const HostCommentRecord& record,
                                       DeclaredCounts declared);

// For a comment's raw text: blanks before an '@' that names a keyword (the game reads a command
// only when '@' is its very first byte).
std::vector<CommentWarning> leadingBlankWarnings(std::string_view text, const Codepage& codepage);

// For an operation on switches or variables that names IDs the engine never writes: below 1,
// or beyond what any game can hold.
std::vector<std::string> commandWarnings(const Command& command);

// For game state the host sets on an ID no game has.
std::vector<std::string> stateWarnings(int32_t id, const char* what);

}  // namespace vesk::sim
