// The host's comment parsing: name, then comma-separated numbers, quoted texts and tokens, with
// V and N prefixes, written into the one record the host keeps.
#include "hostsim/comment_parser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vesk {

namespace {
// Dropped everywhere outside quotes (CR and LF inside them too). A tab is never dropped.
bool isDropped(char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool startsNumber(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void writeText(HostParameter& slot, std::string_view text) {
  const size_t kept = std::min(text.size(), kMaxTextBytes);
  if (kept > 0) std::memcpy(slot.text, text.data(), kept);  // an empty view may have no data
  slot.text[kept] = '\0';
}

// The longest leading decimal number: [-] digits [. digits] [(e|E|d|D) [+|-] digits]. Its
// length is stored in `used`; no number at all reads 0.
double leadingNumber(const std::string& bytes, size_t& used) {
  size_t i = 0;
  if (i < bytes.size() && bytes[i] == '-') ++i;
  size_t digits = 0;
  while (i < bytes.size() && isDigit(bytes[i])) ++i, ++digits;
  if (i < bytes.size() && bytes[i] == '.') {
    ++i;
    while (i < bytes.size() && isDigit(bytes[i])) ++i, ++digits;
  }
  if (digits == 0) {  // "-", "." or "-.": a number with no digits reads 0
    used = i;
    return 0.0;
  }
  std::string number = bytes.substr(0, i);
  if (i < bytes.size() && std::strchr("eEdD", bytes[i]) != nullptr) {
    size_t e = i + 1;
    if (e < bytes.size() && (bytes[e] == '+' || bytes[e] == '-')) ++e;
    if (e < bytes.size() && isDigit(bytes[e])) {
      while (e < bytes.size() && isDigit(bytes[e])) ++e;
      number += 'e';
      number += bytes.substr(i + 1, e - i - 1);
      i = e;
    }
  }
  used = i;
  return std::strtod(number.c_str(), nullptr);
}

class Parser {
 public:
  Parser(std::string_view text, HostCommentRecord& record, const StandInGame& game)
      : text_(text), record_(record), game_(game) {}

  ParsedComment parse() {
    ParsedComment parsed;
    if (text_.empty() || text_[0] != '@') {
      record_.commandName[0] = '\0';
      record_.parameterCount = 0;
      return parsed;
    }
    parsed.command = true;
    const size_t nameEnd = std::min(text_.find(' ', 1), text_.size());
    for (size_t i = 1; i < nameEnd && parsed.name.size() < kMaxNameBytes; ++i) parsed.name += lowered(text_[i]);
    std::memcpy(record_.commandName, parsed.name.data(), parsed.name.size());
    record_.commandName[parsed.name.size()] = '\0';

    at_ = nameEnd + 1;
    for (;;) {
      skipDropped(at_);
      if (at_ >= text_.size()) break;
      if (parsed.parameters.size() == kMaxParameters) {
        parsed.tooMany = true;
        break;
      }
      HostParameter& slot = record_.parameters[parsed.parameters.size()];
      if (text_[at_] == ',') {  // nothing before the comma: an empty token
        ++at_;
        parsed.parameters.push_back(token(slot, {}));
        continue;
      }
      // An N, then any number of Vs, count as prefixes only before a number or a quote.
      size_t next = at_;
      const bool heroPrefix = text_[next] == 'N' || text_[next] == 'n';
      if (heroPrefix) skipDropped(++next);
      int variablePrefixes = 0;
      while (next < text_.size() && (text_[next] == 'V' || text_[next] == 'v')) {
        ++variablePrefixes;
        skipDropped(++next);
      }
      const bool prefixed = heroPrefix || variablePrefixes > 0;
      if (prefixed && next >= text_.size()) break;  // a lone prefix at the very end: no parameter
      if (prefixed && text_[next] == '"') {
        at_ = next;
        parsed.parameters.push_back(quoted(slot));
      } else if (prefixed && startsNumber(text_[next])) {
        at_ = next;
        parsed.parameters.push_back(number(slot, heroPrefix, variablePrefixes));
      } else if (text_[at_] == '"') {
        parsed.parameters.push_back(quoted(slot));
      } else if (startsNumber(text_[at_])) {
        parsed.parameters.push_back(number(slot, false, 0));
      } else {
        parsed.parameters.push_back(token(slot, restOfParameter()));
      }
    }
    record_.parameterCount = static_cast<int32_t>(parsed.parameters.size());
    return parsed;
  }

 private:
  void skipDropped(size_t& i) const {
    while (i < text_.size() && isDropped(text_[i])) ++i;
  }

  // The bytes up to the next comma, without the dropped ones; leaves at_ past the comma.
  std::string restOfParameter() {
    std::string bytes;
    for (; at_ < text_.size() && text_[at_] != ','; ++at_) {
      if (!isDropped(text_[at_])) bytes += text_[at_];
    }
    if (at_ < text_.size()) ++at_;
    return bytes;
  }

  ParsedParameter token(HostParameter& slot, const std::string& bytes) {
    std::string text;
    for (char c : bytes) text += lowered(c);
    slot.type = static_cast<int32_t>(ParameterType::kToken);
    writeText(slot, text);
    return ParsedParameter{ParameterType::kToken, {}, text.size() > kMaxTextBytes};
  }

  ParsedParameter quoted(HostParameter& slot) {
    std::string text;
    text.reserve(std::min(text_.size() - at_, kMaxTextBytes + 1));
    size_t i = at_ + 1;
    for (; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"') {
        if (i + 1 < text_.size() && text_[i + 1] == '"') {
          text += '"';
          ++i;
          continue;
        }
        ++i;
        break;
      }
      if (c != '\r' && c != '\n') text += c;
    }
    at_ = i;
    const std::string after = restOfParameter();
    slot.type = static_cast<int32_t>(ParameterType::kText);
    writeText(slot, text);
    return ParsedParameter{ParameterType::kText, after, text.size() > kMaxTextBytes};
  }

  ParsedParameter number(HostParameter& slot, bool heroPrefix, int variablePrefixes) {
    const std::string all = restOfParameter();
    const std::string bytes = all.substr(0, kMaxNumberBytes);
    size_t used = 0;
    double value = leadingNumber(bytes, used);
    for (int i = 0; i < variablePrefixes; ++i) value = game_.variables.peek(idFromNumber(value));
    ParsedParameter parsed{heroPrefix ? ParameterType::kText : ParameterType::kNumber, all.substr(used),
                           all.size() > kMaxNumberBytes, variablePrefixes};
    slot.type = static_cast<int32_t>(parsed.type);
    if (heroPrefix) {
      const std::string_view name = game_.heroNameOf(idFromNumber(value));
      parsed.cut = name.size() > kMaxTextBytes;
      writeText(slot, name);
    } else {
      slot.number = value;
    }
    return parsed;
  }

  std::string_view text_;
  HostCommentRecord& record_;
  const StandInGame& game_;
  size_t at_ = 0;
};
}  // namespace

ParsedComment parseComment(std::string_view text, HostCommentRecord& record, const StandInGame& game) {
  return Parser(text, record, game).parse();
}

}  // namespace vesk
