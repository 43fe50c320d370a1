// Decoding event command lists.
#include "gamefiles/command_list.h"

#include <stdexcept>

namespace vesk::gamefiles {

// Decodes into `list`, whatever room it has; its texts copied, or `borrowing` them from `file`;
// picking lines out into `picks` when kPicking (a copy of the loop, so that decoding without picks
// pays nothing for them).
template <bool kPicking>
void decodeLines(CommandList& list, std::string_view file, Span span, bool borrowing, const LinePicks* picks);

void CommandList::add(int32_t code, int32_t indent, std::string_view text, const std::vector<int32_t>& parameters) {
  if (borrows_) {
    texts_.assign(borrowed_);
    borrows_ = false;
  }
  lines_.push_back(Line{code, indent, static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size()),
                        static_cast<uint32_t>(parametersUsed_), static_cast<uint32_t>(parameters.size())});
  texts_.append(text);
  std::copy(parameters.begin(), parameters.end(), parameterRoom(parameters.size()));
  parametersUsed_ += parameters.size();
}

namespace {
// The `count` items at `from` into `to`, whose room is taken again when it is large enough and not
// half again too large.
template <typename T>
void assignFitted(std::vector<T>& to, const T* from, size_t count) {
  if (to.capacity() < count || to.capacity() > count + count / 2) {
    std::vector<T> fitted;
    fitted.reserve(count);
    to.swap(fitted);
  }
  to.assign(from, from + count);
}

// Line `line`, of code `code`, into the picks its code asks for.
inline void pick(const uint8_t* bitsByCode, size_t codes, const LinePicks& picks, uint32_t code, size_t line) {
  if (code >= codes) return;
  for (unsigned each = bitsByCode[code]; each != 0; each &= each - 1) {
    picks.into[static_cast<size_t>(__builtin_ctz(each))]->push_back(static_cast<uint32_t>(line));
  }
}

void emptyPicks(const LinePicks& picks) {
  for (std::vector<uint32_t>* into : picks.into) {
    if (into != nullptr) into->clear();
  }
}
}  // namespace

void CommandList::copyFitted(const CommandList& other) {
  assignFitted(lines_, other.lines_.data(), other.lines_.size());
  assignFitted(parameters_, other.parameters_.data(), other.parametersUsed_);
  parametersUsed_ = other.parametersUsed_;
  borrows_ = other.borrows_;
  borrowed_ = other.borrowed_;
  if (borrows_) {
    texts_.clear();
  } else {
    texts_ = other.texts_;
  }
}

CommandList decodeCommandList(std::string_view file, Span span) {
  CommandList list;
  // A guess from the span's length (a line takes a few bytes, a parameter one or more), kept
  // below the span's own size in bytes: a list kept for long should not hold much room unused.
  list.lines_.reserve(span.length / 32);
  list.parameters_.resize(span.length / 8);
  decodeLines<false>(list, file, span, false, nullptr);
  return list;
}

void decodeCommandListInto(CommandList& list, std::string_view file, Span span) {
  // Every line takes four bytes at least and every parameter one: a list whose room is used again
  // need not grow while decoding.
  list.lines_.reserve(span.length / 4);
  if (list.parameters_.size() < span.length) list.parameters_.resize(span.length);
  decodeLines<false>(list, file, span, false, nullptr);
}

void decodeCommandListBorrowing(CommandList& list, std::string_view file, Span span, const LinePicks* picks) {
  if (picks == nullptr) {
    decodeLines<false>(list, file, span, true, nullptr);
  } else {
    decodeLines<true>(list, file, span, true, picks);
  }
}

void pickLines(const CommandList& list, const LinePicks& picks) {
  emptyPicks(picks);
  for (size_t i = 0; i < list.size(); ++i) {
    pick(picks.bitsByCode, picks.codes, picks, static_cast<uint32_t>(list.code(i)), i);
  }
}

std::vector<ChoiceOption> choiceOptions(const CommandList& list, size_t line) {
  std::vector<ChoiceOption> options;
  const int32_t indent = list.indent(line);
  for (size_t i = line + 1; i < list.size() && list.indent(i) >= indent; ++i) {
    if (list.indent(i) > indent) continue;
    if (list.code(i) == catalogue::kChoicesEnd) break;
    if (list.code(i) == catalogue::kChoiceOption && list.parameter(i, 0) >= 0 && list.parameter(i, 0) <= 4) {
      options.push_back(ChoiceOption{list.parameter(i, 0), list.text(i)});
    } else if (list.code(i) != catalogue::kChoiceOption) {
      break;  // the block ended without its end line
    }
  }
  return options;
}

namespace {

// A number as ByteReader::varint reads it, from `p` on, or false (and `p` unmoved) where that would
// throw.
inline bool quickVarint(const uint8_t*& p, const uint8_t* end, uint32_t& value) {
  if (p < end && *p < 0x80) {
    value = *p++;
    return true;
  }
  if (end - p >= 2 && p[1] < 0x80) {  // most codes, and texts of 128 bytes or more
    value = (static_cast<uint32_t>(p[0] & 0x7Fu) << 7) | p[1];
    p += 2;
    return true;
  }
  uint32_t read = 0;
  for (ptrdiff_t n = 0; n < 5 && p + n < end; ++n) {
    const uint8_t b = p[n];
    read = (read << 7) | (b & 0x7Fu);
    if (b < 0x80) {
      if (n == 4 && *p > 0x8F) return false;
      value = read;
      p += n + 1;
      return true;
    }
  }
  return false;
}

// The line at `reader`, which the quick reading refused, read with every check: it throws
// FormatError at the fault's byte, for its reason.
[[noreturn]] void refuseLine(ByteReader reader) {
  const size_t start = reader.offset();
  reader.varint();  // the code
  reader.varint();  // the depth
  reader.string();
  const uint32_t count = reader.varint();
  if (count > reader.remaining()) {  // every parameter takes at least one byte
    reader.failAt(start, "a command with " + std::to_string(count) + " parameters cannot fit in " +
                             std::to_string(reader.remaining()) + " bytes");
  }
  for (uint32_t i = 0; i < count; ++i) reader.varint();
  throw std::logic_error("a command line's quick and checked readings disagree");
}

}  // namespace

template <bool kPicking>
void decodeLines(CommandList& list, std::string_view file, Span span, bool borrowing, const LinePicks* picks) {
  list.lines_.clear();
  list.parametersUsed_ = 0;
  // In locals: the picks' own fields would be read again after every line picked, whose store the
  // compiler cannot tell from them.
  const uint8_t* const bitsByCode = kPicking ? picks->bitsByCode : nullptr;
  const size_t codes = kPicking ? picks->codes : 0;
  if constexpr (kPicking) emptyPicks(*picks);
  const ByteReader reader(file, span.offset, span.offset + span.length);
  // The texts are kept where they stand among the list's bytes, copied in one piece rather than
  // line by line (or not copied at all).
  const char* const base = file.data() + reader.offset();
  list.borrows_ = borrowing;
  if (borrowing) {
    list.texts_.clear();
    list.borrowed_ = std::string_view(base, reader.remaining());
  } else {
    list.borrowed_ = {};
    list.texts_.assign(base, reader.remaining());
  }
  // Each line is read without a reader's checks, each number as the reader would read it: a list is
  // read whole for every lint, and its lines are most of what a game holds. A line that reading
  // refuses is read again with the checks, which say where and why it is malformed.
  const auto* const first = reinterpret_cast<const uint8_t*>(base);
  const uint8_t* const end = first + reader.remaining();
  const uint8_t* p = first;
  while (p < end) {
    const uint8_t* const start = p;
    auto refuse = [&] {
      refuseLine(ByteReader(file, reader.offset() + static_cast<size_t>(start - first), span.offset + span.length));
    };
    uint32_t code = 0, indent = 0, length = 0, count = 0;
    if (!quickVarint(p, end, code) || !quickVarint(p, end, indent) || !quickVarint(p, end, length) ||
        length > static_cast<size_t>(end - p)) {
      refuse();
    }
    const uint8_t* const text = p;
    p += length;
    if (!quickVarint(p, end, count) || count > static_cast<size_t>(end - p)) refuse();
    const size_t parameterAt = list.parametersUsed_;
    int32_t* const out = list.parameterRoom(count);  // count is within the list's bytes
    for (uint32_t i = 0, value = 0; i < count; ++i) {
      if (!quickVarint(p, end, value)) refuse();
      out[i] = static_cast<int32_t>(value);
    }
    list.parametersUsed_ += count;
    if (code == static_cast<uint32_t>(catalogue::kEndOfList) && indent == 0 && length == 0 && count == 0 && p == end) {
      return;  // the terminator
    }
    if constexpr (kPicking) pick(bitsByCode, codes, *picks, code, list.lines_.size());
    // Field by field where it stays: a line built aside was copied back through the stack, a
    // stall at every line.
    CommandList::Line& line = list.lines_.emplace_back();
    line.code = static_cast<int32_t>(code);
    line.indent = static_cast<int32_t>(indent);
    line.textAt = static_cast<uint32_t>(text - first);
    line.textLength = length;
    line.parameterAt = static_cast<uint32_t>(parameterAt);
    line.parameterCount = count;
  }
}

}  // namespace vesk::gamefiles
