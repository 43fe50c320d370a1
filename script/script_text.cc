// Trimming, words and numbers of the script language.
#include "script/script_text.h"

#include <charconv>

namespace vesk::sim {

// Splits text into blank-separated words and turns bytes and numbers into printable text. nextWord
// trims on both sides of its cut, so a caller can loop until it gets an empty word. shown and
// jsonString walk their input by utf8Length, which decides whether a sequence is copied whole or a
// byte is escaped, and parseInt32 quotes a refused word through shown. The views returned here
// point into the caller's bytes, which must outlive them.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view nextWord(std::string_view& rest) {
  rest = trim(rest);
  size_t end = 0;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest = trim(rest.substr(end));
  return word;
}

size_t utf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // The size is tested first, so that byte(1) is not read past the end: a lone E2 as the last byte
  // wants length 3 of 1 byte left and gives 0.
  if (length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  }
  return length;
}

std::string shown(std::string_view token, bool whole) {
  constexpr size_t kShownBytes = 40;
  static const char kHex[] = "0123456789abcdef";
  std::string out = "'";
  size_t i = 0;
  // The limit is tested where a character starts, not inside it: a four-byte character starting at
  // byte 39 is still copied whole, and the text stops after byte 43.
  while (i < token.size() && (whole || i < kShownBytes)) {
    const auto b = static_cast<unsigned char>(token[i]);
    const size_t length = utf8Length(token.substr(i));
    if (length == 0 || b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      ++i;
    } else {
      out.append(token.substr(i, length));
      i += length;
    }
  }
  out += "'";
  if (i < token.size()) out += "\u2026";
  return out;
}

std::string numberText(double value) {
  char digits[32];
  // The longest shortest form of a double has 24 characters, as in -2.2250738585072014e-308, so
  // the buffer suffices and the error code is not looked at.
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

int32_t parseInt32(std::string_view word, const char* what) {
  std::string_view digits = word;
  bool negative = false;
  if (!digits.empty() && digits.front() == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  // Ten digits reach 2147483648 and keep the sum below far inside 64 bits. Leading zeros count as
  // digits, so 00000000007 is refused.
  if (digits.empty() || digits.size() > 10) throw Failure{std::string(what) + " must be a 32-bit decimal number, not " + shown(word)};
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') throw Failure{std::string(what) + " must be a 32-bit decimal number, not " + shown(word)};
    value = value * 10 + (c - '0');
  }
  // Negated in 64 bits before the range test, so that -2147483648 is accepted while 2147483648 is
  // not.
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) throw Failure{std::string(what) + " " + shown(word) + " is outside the signed 32-bit range"};
  return static_cast<int32_t>(value);
}

namespace {
void appendJsonEscape(std::string& out, unsigned char b) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}
}  // namespace

std::string jsonString(std::string_view bytes) {
  std::string out = "\"";
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const size_t length = utf8Length(bytes.substr(i));
    // ASCII (length 1) and bytes that start no valid sequence (length 0) both go on to the switch:
    // the first may need an escape, the second is always written as one.
    if (length > 1) {
      out.append(bytes.substr(i, length));
      i += length;
      continue;
    }
    ++i;
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (b < 0x20 || b >= 0x7f) {
          appendJsonEscape(out, b);
        } else {
          out += static_cast<char>(b);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace vesk::sim
