// Decoding event command lists.
#include "gamefiles/command_list.h"

namespace vesk::gamefiles {

// Decodes into `list`, whatever room it has.
void decodeLines(CommandList& list, std::string_view file, Span span);

void CommandList::add(int32_t code, int32_t indent, std::string_view text, const std::vector<int32_t>& parameters) {
  lines_.push_back(Line{code, indent, static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size()),
                        static_cast<uint32_t>(parameters_.size()), static_cast<uint32_t>(parameters.size())});
  texts_.append(text);
  parameters_.insert(parameters_.end(), parameters.begin(), parameters.end());
}

CommandList decodeCommandList(std::string_view file, Span span) {
  CommandList list;
  // A guess from the span's length (a line takes a few bytes, a parameter one or more), kept
  // below the span's own size in bytes: a list kept for long should not hold much room unused.
  list.lines_.reserve(span.length / 32);
  list.parameters_.reserve(span.length / 8);
  decodeLines(list, file, span);
  return list;
}

void decodeCommandListInto(CommandList& list, std::string_view file, Span span) {
  // Every line takes four bytes at least and every parameter one: a list whose room is used again
  // need not grow while decoding.
  list.lines_.reserve(span.length / 4);
  list.parameters_.reserve(span.length);
  decodeLines(list, file, span);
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

void decodeLines(CommandList& list, std::string_view file, Span span) {
  list.lines_.clear();
  list.parameters_.clear();
  ByteReader reader(file, span.offset, span.offset + span.length);
  // The texts are kept where they stand among the list's bytes, copied in one piece rather than
  // line by line.
  const char* const base = file.data() + reader.offset();
  list.texts_.assign(base, reader.remaining());
  while (!reader.atEnd()) {
    const size_t start = reader.offset();
    CommandList::Line line{};
    line.code = reader.signedVarint();
    line.indent = reader.signedVarint();
    const std::string_view text = reader.string();
    const uint32_t count = reader.varint();
    if (count > reader.remaining()) {  // every parameter takes at least one byte
      reader.failAt(start, "a command with " + std::to_string(count) + " parameters cannot fit in " +
                               std::to_string(reader.remaining()) + " bytes");
    }
    line.textAt = static_cast<uint32_t>(text.data() - base);
    line.textLength = static_cast<uint32_t>(text.size());
    line.parameterAt = static_cast<uint32_t>(list.parameters_.size());
    line.parameterCount = count;
    for (uint32_t i = 0; i < count; ++i) list.parameters_.push_back(reader.signedVarint());
    const bool terminator = line.code == catalogue::kEndOfList && line.indent == 0 && text.empty() && count == 0;
    if (terminator && reader.atEnd()) break;
    list.lines_.push_back(line);
  }
}

}  // namespace vesk::gamefiles
