// The game's ANSI code page: scripts are written in UTF-8, the plugin sees the game's bytes.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace vesk::sim {

class Codepage {
 public:
  // Windows code page `number` (1252, 932, 1251, ...); 65001 is UTF-8 itself. Throws
  // std::invalid_argument when the C library's iconv knows no such code page.
  explicit Codepage(int number);
  ~Codepage();
  Codepage(const Codepage&) = delete;
  Codepage& operator=(const Codepage&) = delete;

  // The game's bytes for a UTF-8 text. Throws Failure naming the first character the code page
  // cannot represent, or the first byte that is not UTF-8.
  std::string fromUtf8(std::string_view text) const;

  // UTF-8 for the game's bytes. A byte the code page leaves undefined becomes the character of
  // the same number, as Windows maps it, so that every byte stays visible and distinct.
  std::string toUtf8(std::string_view bytes) const;

  int number() const { return number_; }

 private:
  int number_;
  iconv_t toGame_ = nullptr;  // both null for UTF-8, which needs no conversion
  iconv_t fromGame_ = nullptr;
};

}  // namespace vesk::sim
