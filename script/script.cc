// The script reader: one directive a line, checked whole before anything runs.
#include "script/script.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "script/outcomes.h"
#include "script/readable_command.h"
#include "script/script_text.h"
#include "host/host_game.h"
#include "trace/descriptions.h"

namespace vesk::sim {

namespace {

// Reads a script line by line into directives. forEachDirective cuts the text into lines, gathers
// comment lines itself and sends the others through withoutTrailingComment to readLine, which
// knows nothing of earlier lines. The rules on order and range width are therefore applied
// afterwards, in forEachDirective. A Failure thrown along that path is caught there and becomes a
// ScriptError with its line number, so reading can go on. readScript collects the directives,
// while firstGamePath finds the game's path without needing a code page.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at s[0] == '"'; returns it in the game's bytes and leaves `s`
// after the closing quote. What the author typed is converted from UTF-8; an escape gives its
// byte as it stands.
std::string readQuoted(std::string_view& s, const Codepage& codepage) {
  std::string text, typed;
  // Converts the run typed so far and adds it to the finished bytes. It works on whole runs
  // because one UTF-8 character can span several bytes, which cannot be converted one at a time.
  auto flush = [&] {
    text += codepage.fromUtf8(typed);
    typed.clear();
  };
  size_t i = 1;
  for (;;) {
    if (i >= s.size()) throw Failure{"unterminated quoted text"};
    char c = s[i++];
    if (c == '"') break;
    if (c != '\\') {
      typed.push_back(c);
      continue;
    }
    if (i >= s.size()) throw Failure{"unterminated quoted text"};
    char e = s[i++];
    if (e == '"' || e == '\\') {
      typed.push_back(e);
    } else if (e == 'n') {
      typed.push_back('\n');
    } else if (e == 'x' && i + 1 < s.size() && hexDigit(s[i]) >= 0 && hexDigit(s[i + 1]) >= 0) {
      // The text before the escape must be converted first, or its characters would end up behind
      // the raw byte. The byte itself skips conversion: \x8A appends 8 * 16 + 10 = 138.
      flush();
      text.push_back(static_cast<char>(hexDigit(s[i]) * 16 + hexDigit(s[i + 1])));
      i += 2;
    } else {
      // i is already past the backslash and the letter, so i - 2 is where the escape begins.
      throw Failure{"unknown escape " + shown(s.substr(i - 2, 2)) + " in quoted text (use \\\", \\\\, \\n or \\xHH)"};
    }
  }
  flush();
  s.remove_prefix(i);
  return text;
}

// A whole-line quoted text, nothing after it.
std::string quotedOnly(std::string_view rest, const char* what, const Codepage& codepage) {
  rest = trim(rest);
  if (rest.empty() || rest.front() != '"') throw Failure{std::string(what) + " must be a quoted text"};
  std::string text = readQuoted(rest, codepage);
  if (!trim(rest).empty()) throw Failure{"unexpected text after the closing quote"};
  return text;
}

void expectEnd(std::string_view rest) {
  if (!trim(rest).empty()) throw Failure{"unexpected " + shown(trim(rest)) + " at the end of the line"};
}

// Covers 'cmd' lines and the readable forms alike, since both arrive here as a Command. Both ends
// count: 3..8 differs by 5 and spans 6 IDs. Reversed ends are measured the same way.
void checkRange(const Command& command) {
  if (command.code != catalogue::kSwitchOperation && command.code != catalogue::kVariableOperation) return;
  // A 'cmd' line may carry fewer parameters than the operation uses; a missing one reads as 0
  // instead of reaching past the vector.
  auto at = [&](size_t i) { return i < command.parameters.size() ? command.parameters[i] : 0; };
  if (at(0) != 1) return;
  // Computed in 64 bits because the distance between two int32_t values can exceed 32-bit range:
  // from -2147483648 to 2147483647 it is 4294967295.
  int64_t length = static_cast<int64_t>(at(2)) - at(1);
  if (length < 0) length = -length;
  if (length + 1 > kMaxRangeLength) {
    throw Failure{"a range of " + std::to_string(length + 1) + " IDs is wider than vesk-sim simulates (" +
                  std::to_string(kMaxRangeLength) + ")"};
  }
}

// Game state the host sets must be state some game can hold.
int32_t gameListId(int32_t id, const char* what) {
  if (id > kMaxGrowableId) {
    throw Failure{std::string("no game holds ") + what + " " + std::to_string(id) + ": lists grow to ID " +
                  std::to_string(kMaxGrowableId) + " at most"};
  }
  return id;
}

// One non-blank, non-comment line as the directive it states; where it may stand is the caller's.
DirectiveKind readLine(std::string_view rest, const Codepage& codepage) {
  // Tested on the raw text before nextWord takes a word off, because the readable reader needs the
  // line from its start and handles blanks itself.
  if (rest.substr(0, 3) == "sw[" || rest.substr(0, 4) == "var[") return readReadableCommand(rest);
  std::string_view keyword = nextWord(rest);
  if (keyword == "switch") {
    int32_t id = gameListId(parseInt32(nextWord(rest), "the switch ID"), "switch");
    std::string_view state = nextWord(rest);
    if (state != "on" && state != "off") throw Failure{"a switch is 'on' or 'off'"};
    expectEnd(rest);
    return SetSwitch{id, state == "on"};
  }
  if (keyword == "variable") {
    int32_t id = gameListId(parseInt32(nextWord(rest), "the variable ID"), "variable");
    if (nextWord(rest) != "=") throw Failure{"expected 'variable ID = VALUE'"};
    int32_t value = parseInt32(nextWord(rest), "the value");
    expectEnd(rest);
    return SetVariable{id, value};
  }
  if (keyword == "mapevent" || keyword == "item" || keyword == "hero") {
    int32_t id = parseInt32(nextWord(rest), "the ID");
    NameKind kind = keyword == "mapevent" ? NameKind::kMapEvent : keyword == "item" ? NameKind::kItem : NameKind::kHero;
    return SetName{kind, id, quotedOnly(rest, "the name", codepage)};
  }
  if (keyword == "event") {
    int32_t id = parseInt32(nextWord(rest), "the event ID");
    // IDs of 0 and below stand for common events in EnterEvent, so they must not come in through
    // this form.
    if (id < 1) throw Failure{"a map event's ID is 1 or more"};
    if (nextWord(rest) != "page") throw Failure{"expected 'event ID page PAGE'"};
    int32_t page = parseInt32(nextWord(rest), "the page");
    expectEnd(rest);
    return EnterEvent{id, page};
  }
  if (keyword == "common") {
    int32_t id = parseInt32(nextWord(rest), "the common event number");
    // Negating a negative number would yield a map event's ID: -3 would become 3.
    if (id < 0) throw Failure{"a common event's number is 0 or more"};
    expectEnd(rest);
    return EnterEvent{-id, 0};
  }
  if (keyword == "game" || keyword == "save") {
    // The path is the whole remainder of the line, so one with blanks works without quotes.
    // Backslashes are kept as they stand, unlike in a quoted name.
    std::string_view path = trim(rest);
    // The size test keeps a lone quote from serving as both the opening and the closing one.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    if (path.empty()) throw Failure{std::string("'") + std::string(keyword) + "' needs a path"};
    for (char c : path) {  // a NUL would cut the path short and name another file
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and paths
      // with non-ASCII letters would be refused.
      if (static_cast<unsigned char>(c) < 0x20) throw Failure{"a path cannot hold the control byte in " + shown(path)};
    }
    if (keyword == "game") return UseGame{std::string(path)};
    return LoadSave{std::string(path)};
  }
  if (keyword == "map") {
    const int32_t id = parseInt32(nextWord(rest), "the map ID");
    if (id < 1) throw Failure{"a map's ID is 1 or more"};
    expectEnd(rest);
    return EnterMap{id};
  }
  if (keyword == "call") {
    const std::string_view what = nextWord(rest);
    if (what == "common") {
      const int32_t id = parseInt32(nextWord(rest), "the common event number");
      expectEnd(rest);
      return CallGame{true, id, 0, 0, 0};
    }
    if (what != "map") throw Failure{"expected 'call common N' or 'call map M event E [page P]'"};
    const int32_t map = parseInt32(nextWord(rest), "the map ID");
    if (nextWord(rest) != "event") throw Failure{"expected 'call map M event E [page P]'"};
    const int32_t event = parseInt32(nextWord(rest), "the event ID");
    // 0 means that no page was given, which is why a typed page below 1 is refused.
    int32_t page = 0;
    if (!trim(rest).empty()) {
      if (nextWord(rest) != "page") throw Failure{"expected 'call map M event E [page P]'"};
      page = parseInt32(nextWord(rest), "the page");
      if (page < 1) throw Failure{"a page is 1 or more"};
    }
    expectEnd(rest);
    return CallGame{false, 0, map, event, page};
  }
  if (keyword == "play") {
    const int32_t frames = parseInt32(nextWord(rest), "the number of frames");
    if (frames < 0 || frames > kMaxPlayFrames) {
      throw Failure{"'play' takes 0 to " + std::to_string(kMaxPlayFrames) + " frames"};
    }
    expectEnd(rest);
    return PlayFrames{frames};
  }
  if (keyword == "action" || keyword == "touch") {
    const int32_t id = parseInt32(nextWord(rest), "the event ID");
    if (id < 1) throw Failure{"a map event's ID is 1 or more"};
    expectEnd(rest);
    return StartEvent{keyword == "touch", id};
  }
  if (keyword == "assume") {
    const std::string setting(nextWord(rest));
    expectEnd(rest);
    // The setting is tried on a throwaway Outcomes so that a bad one is refused with its line
    // number. The directive carries just the text.
    Outcomes check;
    applyOutcome(setting, check);
    return Assume{setting};
  }
  if (keyword == "cmd") {
    Command command{parseInt32(nextWord(rest), "the command code"), {}};
    while (!rest.empty()) command.parameters.push_back(parseInt32(nextWord(rest), "a parameter"));
    return command;
  }
  throw Failure{"unknown directive " + shown(keyword)};
}

// A directive line's own comment: from a '#' that starts the line or follows a blank, outside
// quotes, to the end. Comment lines ('@', '|') have none: their text is the comment's.
std::string_view withoutTrailingComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // Inside quotes the character after a backslash is skipped, so \" does not end the quoted
    // part. Outside quotes a backslash is an ordinary character.
    if (quoted && line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      // In item 3 "A #1" # note, the first '#' is inside quotes and stays; the second starts the
      // comment.
      quoted = !quoted;
    } else if (!quoted && line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) {
      return trim(line.substr(0, i));
    }
  }
  return line;
}

}  // namespace

std::vector<ScriptError> forEachDirective(const std::string& text, const Codepage& codepage,
                                          const std::function<void(Directive&)>& each) {
  std::vector<ScriptError> errors;
  bool inEvent = false;
  int lineNumber = 0;
  std::optional<Directive> comment;  // a comment waits for its continuation lines
  auto refuse = [&](int line, std::string message) {
    // The loop's own limit is not enough, because one pass can refuse twice: first the pending
    // comment, then the line that ended it.
    if (errors.size() < kMaxErrors) errors.push_back(ScriptError{line, std::move(message)});
  };
  // Hands over the pending comment, if there is one. It is converted as a whole once its last line
  // is known, and a failure is reported at its first line. The reset follows either way, so a
  // refused comment is not delivered again.
  auto finishComment = [&] {
    if (!comment) return;
    auto& what = std::get<Comment>(comment->what);
    try {
      what.text = codepage.fromUtf8(what.text);
      each(*comment);
    } catch (const Failure& failure) {
      // A Failure thrown by the callback is caught here too and counts as a refused line; other
      // exceptions pass through.
      refuse(comment->lineNumber, failure.message);
    }
    comment.reset();
  };
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a byte-order mark
  while (start <= text.size() && errors.size() < kMaxErrors) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    ++lineNumber;
    start = end + 1;
    // A final newline does not start another line: for "a\n" the second pass finds an empty line
    // at the end of the text and stops.
    if (end == text.size() && line.empty()) break;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = trim(line);
    // Handled before finishComment, which would otherwise close the comment this line continues.
    if (!rest.empty() && rest.front() == '|') {
      if (comment) {
        auto& what = std::get<Comment>(comment->what);
        what.text += "\r\n";
        // The '|' is dropped, but blanks after it stay, so a continuation line keeps its
        // indentation.
        what.text += rest.substr(1);
        ++what.lines;
      } else {
        refuse(lineNumber, "a continuation line '|' must follow a comment line '@' or another '|'");
      }
      continue;
    }
    // Any line other than '|' ends the comment, even a blank one, so a '|' after a blank line is
    // refused. Running this before the line is read keeps directives in script order.
    finishComment();
    if (rest.empty() || rest.front() == '#') continue;
    try {
      if (rest.front() == '@') {
        if (!inEvent) throw Failure{"a comment must follow an 'event' or 'common' line"};
        // The comment is held back instead of being passed to the callback, since the following
        // lines may still extend it.
        comment = Directive{lineNumber, Comment{std::string(rest), 1}};
        continue;
      }
      Directive directive{lineNumber, readLine(withoutTrailingComment(rest), codepage)};
      // Once set, this stays set: commands and comments are accepted from the first 'event' or
      // 'common' line to the end of the script.
      inEvent |= std::holds_alternative<EnterEvent>(directive.what);
      auto* command = std::get_if<Command>(&directive.what);
      if (command && !inEvent) throw Failure{"a command must follow an 'event' or 'common' line"};
      if (command) checkRange(*command);
      each(directive);
    } catch (const Failure& failure) {
      refuse(lineNumber, failure.message);
    }
  }
  // The last comment has no following line to close it. Once the error limit is reached, it is
  // dropped.
  if (errors.size() < kMaxErrors) finishComment();
  return errors;
}

std::optional<std::string> firstGamePath(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    // find returns npos, the largest size_t, when no newline is left; min turns that into the end
    // of the text.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view rest = trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (nextWord(rest) != "game") continue;
    std::string_view path = trim(withoutTrailingComment(rest));
    // Takes quotes off the same way as readLine. The two must stay alike, or the game found here
    // could differ from the one the directive names.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    if (!path.empty()) return std::string(path);
  }
  return std::nullopt;
}

std::string resolvedPath(const std::string& path, const std::string& baseDir) {
  // Absolute: "/x", and on Windows also "\\x" and "C:..." (which Windows resolves itself).
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
  // With an empty baseDir, joining would put '/' in front and turn a relative path into an
  // absolute one.
  if (path.empty() || absolute || baseDir.empty()) return path;
  return baseDir + "/" + path;
}

std::variant<std::vector<Directive>, std::vector<ScriptError>> readScript(const std::string& text,
                                                                          const Codepage& codepage) {
  std::vector<Directive> directives;
  // Moving out of the directive is allowed because forEachDirective does not read it again after
  // the callback returns.
  auto errors = forEachDirective(text, codepage, [&](Directive& d) { directives.push_back(std::move(d)); });
  // One refused line is enough to discard all the directives, so a caller gets a complete script
  // or its errors, not a partial script.
  if (!errors.empty()) return errors;
  return directives;
}

}  // namespace vesk::sim
