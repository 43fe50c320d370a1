// An event script as the game stores it: command lines with a code, a nesting depth, a text in the
// game's code page and signed 32-bit parameters. Decoded on demand from a file's bytes, so that a
// whole game's scripts need not be held at once.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "gamefiles/chunk_reader.h"

namespace vesk::gamefiles {

// One script: every stored command in order, without the end-of-list terminator.
class CommandList {
 public:
  size_t size() const { return lines_.size(); }
  int32_t code(size_t line) const { return lines_[line].code; }
  int32_t indent(size_t line) const { return lines_[line].indent; }
  std::string_view text(size_t line) const {
    return (borrows_ ? borrowed_ : std::string_view(texts_)).substr(lines_[line].textAt, lines_[line].textLength);
  }
  // Parameter `index` of a line, or 0 past its last one (as the engine reads a missing one).
  int32_t parameter(size_t line, size_t index) const {
    return index < lines_[line].parameterCount ? parameters_[lines_[line].parameterAt + index] : 0;
  }
  size_t parameterCount(size_t line) const { return lines_[line].parameterCount; }
  const int32_t* parameters(size_t line) const { return parameters_.data() + lines_[line].parameterAt; }

  // For writers of lists (tests, generators).
  void add(int32_t code, int32_t indent, std::string_view text, const std::vector<int32_t>& parameters);
  // Makes this list a copy of `other`, in room of about its size: this list's room is taken again
  // when it is large enough and not half again too large. For a holder of many lists used again,
  // whose room would otherwise grow to the largest list each has held.
  void copyFitted(const CommandList& other);

 private:
  struct Line {
    int32_t code, indent;
    uint32_t textAt, textLength, parameterAt, parameterCount;
  };
  std::vector<Line> lines_;
  std::string texts_;  // the texts one after another, or the decoded list's bytes, among which they stand
  // Where the texts stand instead, when the list borrows them from the file's bytes.
  std::string_view borrowed_;
  bool borrows_ = false;
  // Room for the parameters, of which the first parametersUsed_ are the lines': the room grows as a
  // whole and is written in place, where a push for each parameter checked the room each time.
  std::vector<int32_t> parameters_;
  size_t parametersUsed_ = 0;
  // Where `more` parameters go after those used, the room grown to hold them.
  int32_t* parameterRoom(size_t more) {
    if (parameters_.size() - parametersUsed_ < more) {
      parameters_.resize(std::max(parametersUsed_ + more, parameters_.size() * 2));
    }
    return parameters_.data() + parametersUsed_;
  }
  friend CommandList decodeCommandList(std::string_view, Span);
  friend void decodeCommandListInto(CommandList&, std::string_view, Span);
  template <bool kPicking>
  friend void decodeLines(CommandList&, std::string_view, Span, bool, const struct LinePicks*);
};

// Lines picked out by their code as a list is decoded, in the decoding's one pass: for a reader
// that acts on the lines of a few codes in every list, and would otherwise go over every line
// again to find them. Bit b of bitsByCode[code] puts the line's index (from 0) into *into[b],
// which must then be set; a code at or past `codes` (or past 2^31) puts it nowhere. Each vector
// set is emptied first; after a throw what they hold is no list's.
struct LinePicks {
  const uint8_t* bitsByCode = nullptr;
  size_t codes = 0;
  std::array<std::vector<uint32_t>*, 8> into{};
};

// Decodes the command list stored at `span` of `file`. A final code-0 line is the terminator and
// is not kept. Throws FormatError at the first malformed byte; allocates no more than the span's
// length in elements.
CommandList decodeCommandList(std::string_view file, Span span);
// The same into `list`, whose room is used again: a walk over many lists allocates once.
void decodeCommandListInto(CommandList& list, std::string_view file, Span span);
// The same, but the texts are not copied: they point into `file`, whose bytes must stay where they
// are while the list is read. The list's room grows only as its lines need, for a holder of many
// lists whose room is used again for the next file's.
// With `picks`, the lines it asks for are picked out as they are decoded.
void decodeCommandListBorrowing(CommandList& list, std::string_view file, Span span, const LinePicks* picks = nullptr);
// The lines of a list decoded without picks, picked out as decoding with `picks` would have.
void pickLines(const CommandList& list, const LinePicks& picks);

// The options of the Show Choices line `line`, from its option lines at its depth up to the first
// other line there (p0 0 to 3, in order; 4 is the cancel branch; other values are left out): the
// line's own text is the editor's summary, joined by "/" or ", ", and is not split. Texts point
// into `list`.
struct ChoiceOption {
  int32_t index;          // 0 to 3, or 4 for the cancel branch
  std::string_view text;  // the option line's text, in the game's code page
};
std::vector<ChoiceOption> choiceOptions(const CommandList& list, size_t line);

}  // namespace vesk::gamefiles
