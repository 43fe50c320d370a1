// How the engine's plugin interface turns an event-script comment into the comment record it
// hands to every plugin: one record for the whole run, of which only the parsed fields are
// written, so that whatever a comment leaves unwritten still holds an earlier comment's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostsim/stand_in_game.h"
#include "shell/records.h"

namespace vesk {

enum class ParameterType : int32_t { kNumber = 0, kText = 1, kToken = 2 };

// One parameter slot as the host keeps it; the plugin reads the number and the text.
struct HostParameter {
  int32_t type;  // a ParameterType, written with the value
  unsigned char unused[4];
  double number;  // written only for a number
  char text[200];  // written only for a text or a token: at most 199 bytes, then a 0
};

// The host's record: the plugin reads the name and the first three slots (CommentRecord).
struct HostCommentRecord {
  char commandName[200];  // at most 198 bytes, then a 0; the last byte is never written
  int32_t parameterCount;
  unsigned char unused[4];
  HostParameter parameters[100];  // the host fills at most 99
};

static_assert(sizeof(HostParameter) == sizeof(CommentParameter), "the host's slot is the plugin's slot");
static_assert(offsetof(HostParameter, number) == offsetof(CommentParameter, numberValue), "number at 8");
static_assert(offsetof(HostParameter, text) == offsetof(CommentParameter, textValue), "text at 16");
static_assert(offsetof(HostCommentRecord, parameters) == offsetof(CommentRecord, parameterSlots), "slots at 208");

inline constexpr size_t kMaxNameBytes = 198;
inline constexpr size_t kMaxTextBytes = 199;
inline constexpr size_t kMaxNumberBytes = 20;
inline constexpr int kMaxParameters = 99;

// A slot's text: the bytes up to its first 0, never past the slot.
inline std::string_view textOf(const HostParameter& slot) {
  size_t length = 0;
  while (length < sizeof slot.text && slot.text[length] != '\0') ++length;
  return std::string_view(slot.text, length);
}

// The plugin's view of the host's record.
inline const CommentRecord* asPluginRecord(const HostCommentRecord& record) {
  return reinterpret_cast<const CommentRecord*>(&record);
}

// What the host made of one parameter, beyond what it wrote into the record.
struct ParsedParameter {
  ParameterType type;
  std::string ignored;  // bytes read past and dropped: after a number's digits, after a closing quote
  bool cut = false;     // a text, token or number longer than the host keeps
  int variablePrefixes = 0;  // Vs before a number: its value came from the game's variables
};

struct ParsedComment {
  bool command = false;  // the text began with '@'
  std::string name;      // as stored: lower case, at most 198 bytes
  std::vector<ParsedParameter> parameters;
  bool tooMany = false;  // parameters past the 99th were not parsed
};

// Parses `text`, the comment's raw bytes (its lines joined by CR LF), into `record` as the host
// does. A text that does not begin with '@' gets an empty name and no parameters. V and N
// prefixes read variables and hero names from `game` as it is now, growing nothing. Never fails.
ParsedComment parseComment(std::string_view text, HostCommentRecord& record, const StandInGame& game);

}  // namespace vesk
