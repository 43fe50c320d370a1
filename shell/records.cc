// Bounded reads of the engine's records.
#include "shell/records.h"

#include <cstring>

namespace vesk {

namespace {
// Reads the engine's fixed-size records without leaving their bounds: memchr looks for the NUL
// within the field's capacity alone, a field without one yields all its bytes, and the view
// returned points into the record, so it must not outlive it.
std::string_view boundedText(const char* field, std::size_t capacity) {
  const void* nul = std::memchr(field, '\0', capacity);
  std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : capacity;
  return std::string_view(field, length);
}
}  // namespace

std::string_view commandName(const CommentRecord& record) {
  return boundedText(record.commandName, sizeof record.commandName);
}

std::string_view textValue(const CommentParameter& slot) {
  return boundedText(slot.textValue, sizeof slot.textValue);
}

int32_t parameterAt(const ScriptLineRecord& line, int32_t index) {
  if (index < 0 || index >= line.parameterCount || line.parameterValues == nullptr) return 0;
  return line.parameterValues[index];
}

}  // namespace vesk
