// Readable and JSON output.
#include "runner/output.h"

#include "script/script_text.h"

#include <cmath>
#include <string>

namespace vesk::sim {

namespace {

// Two sinks for what a run reports, sharing a few text helpers: one writes a JSON object per line
// for programs, the other framed boxes and short sentences for a person. Both implement the same
// Output calls, and each skips or shortens what its reader has no use for. Neither keeps state
// between calls beyond its stream and settings, so output order is simply call order. The
// factories at the end are the way in, since both classes are local to this file.
void appendHexEscape(std::string& out, const char* prefix, unsigned char b) {
  static const char kHex[] = "0123456789abcdef";
  out += prefix;
  // The high four bits give the first digit and the low four the second: 0x1b becomes 1 and b. The
  // unsigned parameter keeps both indexes within 0 to 15.
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

// The whole value is compared, not a bit of it: 0x10 is an error, while 0x11 or 0x30 counts as
// information.
const char* iconName(uint32_t style) { return style == kErrorStyle ? "error" : "information"; }

std::string jsonNumber(double value) {
  // JSON has no literal for NaN or infinity, so these go out as quoted strings. NaN is tested
  // first because it compares false with 0 and would otherwise come out as "-inf".
  if (!std::isfinite(value)) return jsonString(std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
  return numberText(value);
}

std::string joinedLines(const std::vector<int>& lines) {
  std::string joined;
  // The comma goes before each number except the first, so 12 and 40 give "12,40" and an empty
  // list gives an empty string.
  for (int line : lines) joined += (joined.empty() ? "" : ",") + std::to_string(line);
  return joined;
}

// Every record ends in a newline and must stay on one line, so free text passes through
// jsonString. The class never flushes: a reader on a pipe may see records only once the stream's
// buffer is written out.
class JsonOutput final : public Output {
 public:
  JsonOutput(std::FILE* out, bool lineText) : out_(out), lineText_(lineText) {}
  void warning(const Where& where, const std::string& message) override {
    // The format has no comma between the location and "message", so jsonFields must end its own
    // output with one. The other records that splice it in rely on the same rule.
    std::fprintf(out_, "{\"type\":\"warning\",%s\"message\":%s}\n", jsonFields(where).c_str(), jsonString(message).c_str());
  }
  void box(const Where& where, const std::string& caption, const std::string& text, uint32_t style) override {
    std::fprintf(out_, "{\"type\":\"box\",%s\"caption\":%s,\"icon\":\"%s\",\"style\":%u,\"text\":%s}\n",
                 jsonFields(where).c_str(), jsonString(caption).c_str(), iconName(style), style, jsonString(text).c_str());
  }
  void comment(const Where& where, const std::string& name, bool result) override {
    std::fprintf(out_, "{\"type\":\"comment\",%s\"name\":%s,\"result\":%s}\n", jsonFields(where).c_str(),
                 jsonString(name).c_str(), result ? "true" : "false");
  }
  void assertion(const Where& where, const AssertionRecord& a, const std::string& message) override {
    // A numeric assertion writes bare numbers and any other writes quoted strings, so the JSON
    // type tells the two apart. The exception is an expected value that isn't finite, which
    // jsonNumber turns into a string.
    const std::string expected = a.numeric ? jsonNumber(a.expectedNumber) : jsonString(a.expected);
    const std::string actual = a.numeric ? std::to_string(a.actualNumber) : jsonString(a.actual);
    std::fprintf(out_,
                 "{\"type\":\"assertion\",%s\"keyword\":\"%s\",\"id\":%d,\"expected\":%s,\"actual\":%s,"
                 "\"held\":%s,\"message\":%s}\n",
                 jsonFields(where).c_str(), a.keyword.c_str(), a.id, expected.c_str(), actual.c_str(),
                 a.held ? "true" : "false", jsonString(message).c_str());
  }
  void failedUnderBox(const AssertionRecord&) override {}  // the assertion record follows the comment
  void line(const GamePlace& place, int32_t code, const std::string* text, int64_t frame) override {
    std::string record = "{\"type\":\"line\",";
    // A negative frame means there is none, and the field is left out. Frame 0 is a real frame and
    // is written.
    if (frame >= 0) record += "\"frame\":" + std::to_string(frame) + ",";
    // A common event is identified by its own number alone, so map, event and page appear only for
    // the other kind of place.
    if (place.common) {
      record += "\"common_event\":" + std::to_string(place.commonEvent);
    } else {
      record += "\"map\":" + std::to_string(place.map) + ",\"event\":" + std::to_string(place.event) +
                ",\"page\":" + std::to_string(place.page);
    }
    record += ",\"line\":" + std::to_string(place.line) + ",\"code\":" + std::to_string(code);
    // A null text drops the field, while an empty text is still written as "text":"".
    if (text != nullptr) record += ",\"text\":" + jsonString(*text);
    record += "}\n";
    std::fputs(record.c_str(), out_);
  }
  void linesHeldBack(const GamePlace& place, int64_t frame, int64_t count) override {
    std::string record = "{\"type\":\"lines\",";
    if (frame >= 0) record += "\"frame\":" + std::to_string(frame) + ",";
    record += jsonFields(place) + "\"count\":" + std::to_string(count) + "}\n";
    std::fputs(record.c_str(), out_);
  }
  bool wantsLineText() const override { return lineText_; }
  void stored(const Where& where, int32_t variable, int32_t value, int32_t predicted) override {
    std::fprintf(out_, "{\"type\":\"stored\",%s\"variable\":%d,\"value\":%d,\"predicted\":%d}\n",
                 jsonFields(where).c_str(), variable, value, predicted);
  }
  void error(const Where& where, const std::string& message) override {
    std::fprintf(out_, "{\"type\":\"error\",%s\"message\":%s}\n", jsonFields(where).c_str(), jsonString(message).c_str());
  }
  void state(const std::vector<int32_t>& switchesOn, const std::vector<std::pair<int32_t, int32_t>>& variables,
             const PlayTotals* play) override {
    std::string record = "{\"type\":\"state\",\"switches\":{";
    // JSON keys must be strings, so ids are quoted: switches 3 and 7 give "3":true,"7":true. A
    // switch that is off is known only by its absence.
    for (size_t i = 0; i < switchesOn.size(); ++i) record += (i ? ",\"" : "\"") + std::to_string(switchesOn[i]) + "\":true";
    record += "},\"variables\":{";
    for (size_t i = 0; i < variables.size(); ++i) {
      record += (i ? ",\"" : "\"") + std::to_string(variables[i].first) + "\":" + std::to_string(variables[i].second);
    }
    record += "}";
    // Without play totals both fields are left out rather than written as 0.
    if (play != nullptr) record += ",\"frames\":" + std::to_string(play->frames) + ",\"map\":" + std::to_string(play->map);
    record += "}\n";
    std::fputs(record.c_str(), out_);
  }
  void finding(const Where& where, const PlayFinding& f) override {
    std::string record = "{\"type\":\"finding\",\"kind\":" + jsonString(f.kind) + ",\"frame\":" + std::to_string(f.frame) + ",";
    if (where.game) record += jsonFields(*where.game);
    // Only a freeze carries a cycle, so a reader must not expect the field on other kinds of
    // finding.
    if (f.kind == "freeze") record += "\"cycle\":" + std::to_string(f.cycle) + ",";
    record += "\"message\":" + jsonString(f.message) + "}\n";
    std::fputs(record.c_str(), out_);
  }
  void note(const std::string& message) override {
    std::fprintf(out_, "{\"type\":\"note\",\"message\":%s}\n", jsonString(message).c_str());
  }
  // Built piece by piece because both frame and game place are optional here. With neither, the
  // record equals that of the plain note, and the script line is not written.
  void note(const Where& where, const std::string& message) override {
    std::string record = "{\"type\":\"note\",";
    if (where.frame >= 0) record += "\"frame\":" + std::to_string(where.frame) + ",";
    if (where.game) record += jsonFields(*where.game);
    record += "\"message\":" + jsonString(message) + "}\n";
    std::fputs(record.c_str(), out_);
  }
  void summary(int boxes, int failedAssertions, const std::vector<int>& failedLines) override {
    std::fprintf(out_, "{\"type\":\"summary\",\"boxes\":%d,\"failed_assertions\":%d,\"failed_lines\":[%s]}\n", boxes,
                 failedAssertions, joinedLines(failedLines).c_str());
  }
  void codepage(int number, const char* source, const std::string&, const std::string& evidence) override {
    // The evidence is spliced in unescaped as ready-made JSON, directly after a closed field. It
    // must be empty or start with its own comma.
    std::fprintf(out_, "{\"type\":\"game\",\"codepage\":%d,\"codepage_source\":\"%s\"%s}\n", number, source,
                 evidence.c_str());
  }

 private:
  std::FILE* out_;
  bool lineText_;
};

// Text from scripts and plugins is escaped by printable before it reaches the stream. Warnings,
// errors, comments and assertion records print nothing here.
class ReadableOutput final : public Output {
 public:
  ReadableOutput(std::FILE* out, bool terminal, std::string scriptName)
      : out_(out), terminal_(terminal), scriptName_(std::move(scriptName)) {}

  void warning(const Where&, const std::string&) override {}  // on standard error, where main writes it

  void box(const Where& where, const std::string& caption, const std::string& text, uint32_t style) override {
    const bool error = style == kErrorStyle;
    // Without a terminal both colour and reset are empty strings, so the code below can append
    // them unconditionally and no escape sequence reaches a file or pipe.
    const char* colour = !terminal_ ? "" : error ? "\033[1;31m" : "\033[1;36m";
    const char* reset = terminal_ ? "\033[0m" : "";
    std::string shown = "\n";
    shown += terminal_ ? "╭─ " : "+-- ";
    shown += colour;
    shown += error ? "[error] " : "[information] ";
    shown += printable(caption);
    shown += reset;
    shown += (terminal_ ? " ─ " : " -- ") + located(where) + "\n";
    std::string_view rest(text);
    // The text is split before printable runs, which would turn each newline into \x0a. Empty text
    // still gives one blank row, and "a\n" gives two, the second blank. The break must come before
    // remove_prefix: npos + 1 wraps to 0, so nothing would be removed and the loop would never
    // end.
    for (;;) {
      size_t end = rest.find('\n');
      shown += terminal_ ? "│ " : "| ";
      shown += printable(rest.substr(0, end));
      shown += "\n";
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    shown += terminal_ ? "╰─ [ OK ]\n" : "+-- [ OK ]\n";
    std::fputs(shown.c_str(), out_);
    // Runner::showBox calls its after-box callback as soon as this returns, so the box must be on
    // screen by then and not waiting in the buffer.
    std::fflush(out_);
  }

  void comment(const Where&, const std::string&, bool) override {}

  void assertion(const Where&, const AssertionRecord&, const std::string&) override {}

  // Under the plugin's box, while it waits, what vesk-sim found: the box shows only the author's
  // message.
  void failedUnderBox(const AssertionRecord& a) override {
    std::fprintf(out_, "  expected %s, the game holds %s\n", printable(a.expected).c_str(), a.actual.c_str());
    std::fflush(out_);
  }

  void line(const GamePlace& place, int32_t, const std::string* text, int64_t frame) override {
    const std::string at = frame >= 0 ? "frame " + std::to_string(frame) + ", " : std::string();
    std::fprintf(out_, "  . %s%s: %s\n", at.c_str(), printable(describe(place)).c_str(), text ? printable(*text).c_str() : "");
  }
  void linesHeldBack(const GamePlace& place, int64_t frame, int64_t count) override {
    const std::string at = frame >= 0 ? "frame " + std::to_string(frame) + ", " : std::string();
    std::fprintf(out_, "  . %s%s: %lld lines, not listed again (the list spins)\n", at.c_str(),
                 printable(describe(place)).c_str(), static_cast<long long>(count));
  }
  // Fixed at true, where the JSON output leaves the choice to its creator, because line() here
  // prints the text beside the place.
  bool wantsLineText() const override { return true; }
  void codepage(int number, const char*, const std::string& why, const std::string&) override {
    std::fprintf(out_, "vesk-sim: the game's texts are read as code page %d (%s)\n", number, why.c_str());
  }

  void stored(const Where&, int32_t variable, int32_t value, int32_t predicted) override {
    // The arguments follow the sentence, not the parameter list: variable 5, value 9999999 and
    // predicted 10000000 read as "stores 9999999 in Variable[5], not 10000000".
    std::fprintf(out_,
                 "  the game stores %d in Variable[%d], not %d: the engine holds every result within -9999999 to "
                 "9999999\n",
                 value, variable, predicted);
  }

  void error(const Where&, const std::string&) override {}  // on standard error, where main writes it

  void state(const std::vector<int32_t>& switchesOn, const std::vector<std::pair<int32_t, int32_t>>& variables,
             const PlayTotals* play) override {
    std::string text = "\nvesk-sim: at the end, switches ON:";
    for (int32_t id : switchesOn) text += " " + std::to_string(id);
    if (switchesOn.empty()) text += " none";
    text += "; variables not 0:";
    for (const auto& [id, value] : variables) text += " [" + std::to_string(id) + "]=" + std::to_string(value);
    if (variables.empty()) text += " none";
    if (play != nullptr) {
      text += "\nvesk-sim: " + std::to_string(play->frames) + " frame" + (play->frames == 1 ? "" : "s") +
              " played; the party is on map " + std::to_string(play->map);
    }
    std::fputs((text + "\n").c_str(), out_);
  }

  void finding(const Where& where, const PlayFinding& f) override {
    // Without a game place the location is empty, but the frame is printed regardless. The cast
    // makes the 64-bit frame match %lld on platforms where int64_t is long.
    std::fprintf(out_, "\nvesk-sim found a %s at frame %lld, %s:\n  %s\n", f.kind.c_str(), static_cast<long long>(f.frame),
                 where.game ? printable(describe(*where.game)).c_str() : "", printable(f.message).c_str());
    std::fflush(out_);
  }

  void note(const std::string& message) override { std::fprintf(out_, "vesk-sim: %s\n", printable(message).c_str()); }
  // The place is dropped, so both kinds of note read alike.
  void note(const Where&, const std::string& message) override { note(message); }

  void summary(int boxes, int failedAssertions, const std::vector<int>& failedLines) override {
    std::fprintf(out_, "\nvesk-sim: %d box%s shown, %d failed assertion%s", boxes, boxes == 1 ? "" : "es",
                 failedAssertions, failedAssertions == 1 ? "" : "s");
    if (!failedLines.empty()) {
      std::fprintf(out_, " (%s %s)", failedLines.size() == 1 ? "line" : "lines", joinedLines(failedLines).c_str());
    }
    std::fputs("\n", out_);
  }

 private:
  // Control bytes from a script could drive the terminal: show them as \xHH instead.
  static std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
      // Plain char may be signed, which would make UTF-8 bytes from 0x80 up negative and thus
      // below 0x20. The cast lets them through unescaped.
      auto b = static_cast<unsigned char>(c);
      if ((b < 0x20 && b != '\t') || b == 0x7f) {
        appendHexEscape(out, "\\x", b);
      } else {
        out += c;
      }
    }
    return out;
  }

  std::string located(const Where& where) const {
    const std::string at = where.frame >= 0 ? "frame " + std::to_string(where.frame) + ", " : std::string();
    return at + (where.game ? printable(describe(*where.game)) : scriptName_ + ":" + std::to_string(where.scriptLine));
  }

  std::FILE* out_;
  bool terminal_;
  std::string scriptName_;
};

}  // namespace

// Only the stream pointer is kept and nothing here closes it, so the caller must keep the stream
// open for as long as the Output is in use.
std::unique_ptr<Output> readableOutput(std::FILE* out, bool terminal, std::string scriptName) {
  return std::make_unique<ReadableOutput>(out, terminal, std::move(scriptName));
}

std::unique_ptr<Output> jsonOutput(std::FILE* out, bool lineText) { return std::make_unique<JsonOutput>(out, lineText); }

}  // namespace vesk::sim
