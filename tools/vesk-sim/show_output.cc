// Text and JSON listings.
#include "tools/vesk-sim/show_output.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "readable/command_text.h"
#include "runner/output.h"
#include "script/script_text.h"

namespace vesk::sim {

namespace {

// Formats listings as text or as JSON lines into one string shared through the Buffered base. The
// two formatters append to that string, and written() passes it to the FILE once it reaches
// kFlushAt, so that a long listing costs few writes. What remains goes out with flush() or on
// destruction. In JSON, list() must come before the lines of its list, because it stores the place
// fields that each line repeats.
constexpr size_t kFlushAt = 1 << 16;
constexpr int32_t kWidestIndent = 40;  // a hostile indent must not write megabytes of blanks

// 24 characters hold any 64-bit value, whose longest form is 20 with the sign, so the conversion
// cannot run out of room.
void appendInt(std::string& out, int64_t value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<size_t>(end.ptr - digits));
}

// Pads to at least four characters and never cuts: 7 gives 0007, 12345 stays 12345.
void appendPadded(std::string& out, int32_t id) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(id));
  out.append(digits, static_cast<size_t>(n));
}

class Buffered : public ShowOutput {
 public:
  // Twice the threshold, so a line that starts just below it can usually be added without growing
  // the string.
  explicit Buffered(std::FILE* out) : out_(out) { buffer_.reserve(kFlushAt * 2); }
  // Named with its class because a virtual call here could not reach a derived override anyway.
  // The FILE is flushed but not closed, so it must still be open at this point.
  ~Buffered() override { Buffered::flush(); }
  void flush() override {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    buffer_.clear();
    std::fflush(out_);
  }

 protected:
  // Called after a whole line has been appended. Unlike flush(), it leaves the data in stdio's own
  // buffer.
  void written() {
    if (buffer_.size() >= kFlushAt) {
      std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
      buffer_.clear();
    }
  }
  std::string buffer_;

 private:
  std::FILE* out_;
};

class TextShow final : public Buffered {
 public:
  TextShow(std::FILE* out, bool numbered) : Buffered(out), numbered_(numbered) {}
  void codepage(int number, const std::string&, const std::string& why, const std::string&) override {
    buffer_ += "code page ";
    appendInt(buffer_, number);
    buffer_ += " (" + why + ")\n";
  }
  void list(const readable::ListPlace&, std::string_view header) override {
    buffer_ += '\n';
    buffer_ += header;
    buffer_ += '\n';
    written();
  }
  void line(const readable::ListPlace&, const gamefiles::CommandList& list, size_t line, std::string_view text) override {
    head(list, line);
    buffer_ += text;
    buffer_ += '\n';
    written();
  }
  // The form is composed where it is written: a listing has a million lines.
  void composeLine(const readable::ListPlace&, const gamefiles::CommandList& list, size_t line,
                   readable::GameNames& names, std::string&) override {
    head(list, line);
    readable::appendCommandText(buffer_, list, line, names);
    buffer_ += '\n';
    written();
  }
  void entry(std::string_view kind, int32_t id, std::string_view name, int32_t parent) override {
    // Sets off each run of one kind with a blank line, the first included, since lastKind_ starts
    // empty.
    if (kind != lastKind_) buffer_ += '\n';
    lastKind_ = std::string(kind);
    buffer_ += kind;
    buffer_ += ' ';
    appendPadded(buffer_, id);
    if (kind == "start") {
      buffer_ += ' ';
      buffer_ += name;
    } else {
      buffer_ += ": ";
      buffer_ += name;
      if (kind == "map" || kind == "area") {
        buffer_ += " (parent ";
        appendInt(buffer_, parent);
        buffer_ += ')';
      }
    }
    buffer_ += '\n';
    written();
  }

 private:
  // The line's head, "%5zu  " and two spaces a level, put together on the stack and appended once.
  void head(const gamefiles::CommandList& list, size_t line) {
    // Room for 20 digits, two blanks and 80 blanks of indent; the clamp below is what keeps the
    // indent within it.
    char head[32 + 2 * kWidestIndent];
    size_t n = 0;
    if (numbered_) {
      char digits[24];
      const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, line + 1);
      const auto width = static_cast<size_t>(end.ptr - digits);
      // Right-aligns to five columns: line index 11 prints as 12 after three blanks. Longer
      // numbers get no padding and push the text right.
      for (; n + width < 5; ++n) head[n] = ' ';
      std::memcpy(head + n, digits, width);
      n += width;
    }
    head[n++] = ' ';  // without numbers, for a diff: a number changes with every line inserted above
    head[n++] = ' ';
    const int32_t indent = list.indent(line);
    // Clamped before the cast, as a negative indent would become a huge size.
    const auto levels = static_cast<size_t>(std::clamp(indent, 0, kWidestIndent));
    std::memset(head + n, ' ', levels * 2);
    n += levels * 2;
    buffer_.append(head, n);
    // The blanks no longer show the real indent once it is clamped, so it is spelled out: 50 gives
    // 40 levels and "(indent 50) ".
    if (indent < 0 || indent > kWidestIndent) {
      buffer_ += "(indent ";
      appendInt(buffer_, indent);
      buffer_ += ") ";
    }
  }

  bool numbered_;
  std::string lastKind_;
};

class JsonShow final : public Buffered {
 public:
  JsonShow(std::FILE* out, const Codepage& codepage) : Buffered(out), codepage_(codepage) {}
  void codepage(int number, const std::string& source, const std::string&, const std::string& evidence) override {
    buffer_ += "{\"type\":\"game\",\"codepage\":";
    appendInt(buffer_, number);
    // `evidence` goes in as raw JSON after the source's closing quote, so it must be empty or
    // bring its own leading comma.
    buffer_ += ",\"codepage_source\":\"" + source + "\"" + evidence + "}\n";
  }
  void list(const readable::ListPlace& place, std::string_view header) override {
    // Kept for the line() calls that follow, which ignore the place they are given.
    head_ = placeFields(place);
    buffer_ += "{\"type\":\"list\"," + head_ + "\"header\":" + jsonString(header) + "}\n";
  }
  void line(const readable::ListPlace&, const gamefiles::CommandList& list, size_t line, std::string_view text) override {
    buffer_ += "{\"type\":\"listing\",";
    buffer_ += head_;
    buffer_ += "\"line\":";
    appendInt(buffer_, static_cast<int64_t>(line + 1));
    buffer_ += ",\"code\":";
    appendInt(buffer_, list.code(line));
    buffer_ += ",\"indent\":";
    appendInt(buffer_, list.indent(line));
    buffer_ += ",\"parameters\":[";
    for (size_t i = 0; i < list.parameterCount(line); ++i) {
      if (i > 0) buffer_ += ',';
      appendInt(buffer_, list.parameter(line, i));
    }
    buffer_ += "],\"string\":";
    // The stored text is in the game's code page and is converted first; `text` is quoted as it
    // comes.
    buffer_ += jsonString(utf8(list.text(line)));
    buffer_ += ",\"text\":";
    buffer_ += jsonString(text);
    buffer_ += "}\n";
    written();
  }
  void entry(std::string_view kind, int32_t id, std::string_view name, int32_t parent) override {
    buffer_ += "{\"type\":\"name\",\"kind\":\"" + std::string(kind) + "\",\"id\":";
    appendInt(buffer_, id);
    buffer_ += ",\"name\":" + jsonString(name);
    if (kind == "map" || kind == "area") {
      buffer_ += ",\"parent\":";
      appendInt(buffer_, parent);
    }
    buffer_ += "}\n";
    written();
  }

 private:
  // Every form ends in a comma, so the caller can append its next field directly.
  static std::string placeFields(const readable::ListPlace& p) {
    if (p.common) return "\"common_event\":" + std::to_string(p.commonEvent) + ",";
    if (p.battle) return "\"troop\":" + std::to_string(p.troop) + ",\"page\":" + std::to_string(p.page) + ",";
    return "\"map\":" + std::to_string(p.map) + ",\"event\":" + std::to_string(p.event) + ",\"page\":" +
           std::to_string(p.page) + ",";
  }
  std::string utf8(std::string_view bytes) const {
    for (char c : bytes) {
      // One byte of 0x80 or more sends the whole text through the code page; plain ASCII is copied
      // as it is. The cast matters where char is signed.
      if (static_cast<unsigned char>(c) >= 0x80) return codepage_.toUtf8(bytes);
    }
    return std::string(bytes);
  }
  // Held by reference, so the code page must outlive this object.
  const Codepage& codepage_;
  std::string head_;
};

}  // namespace

std::unique_ptr<ShowOutput> textShowOutput(std::FILE* out, bool numbered) {
  return std::make_unique<TextShow>(out, numbered);
}
std::unique_ptr<ShowOutput> jsonShowOutput(std::FILE* out, const Codepage& codepage) {
  return std::make_unique<JsonShow>(out, codepage);
}

}  // namespace vesk::sim
