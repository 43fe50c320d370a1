// Engine-layout record construction.
#include "hostsim/record_builder.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace vesk {

namespace {
// Writes no terminator itself: the field must already be zeroed, and the >= check keeps one byte
// for the NUL, so a 16-byte field takes at most 15 characters.
void copyText(char* field, std::size_t capacity, std::string_view text, const char* what) {
  if (text.size() >= capacity) throw std::length_error(std::string(what) + " is too long");
  std::memcpy(field, text.data(), text.size());
}
}  // namespace

CommentRecord makeCommentRecord(std::string_view name, const std::vector<CommentArgument>& arguments) {
  CommentRecord record{};  // every byte zero, as the engine leaves unused slots
  copyText(record.commandName, sizeof record.commandName, name, "command name");
  // Arguments past the third are dropped before their text is measured, so an overlong fourth one
  // does not throw.
  const std::size_t slots = std::min<std::size_t>(arguments.size(), 3);
  for (std::size_t i = 0; i < slots; ++i) {
    CommentParameter& slot = record.parameterSlots[i];
    slot.numberValue = arguments[i].number;
    copyText(slot.textValue, sizeof slot.textValue, arguments[i].text, "parameter text");
  }
  return record;
}

EventCommand::EventCommand(int32_t code, std::vector<int32_t> parameters) : parameters_(std::move(parameters)) {
  // Checked before the cast below, which would otherwise narrow the size to a wrong count.
  if (parameters_.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("too many parameters");
  }
  record_.commandCode = code;
  record_.parameterCount = static_cast<int32_t>(parameters_.size());
  // Taken from the member, not the moved-from argument; resizing parameters_ later would leave
  // this pointer dangling. For an empty list it may be null, with a count of 0.
  record_.parameterValues = parameters_.data();
}

}  // namespace vesk
