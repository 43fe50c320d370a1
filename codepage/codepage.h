// The game's ANSI code page: scripts are written in UTF-8, the plugin sees the game's bytes. The
// conversion is the platform's own: the C library's iconv, or on Windows the system's code page
// functions.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "readable/game_names.h"

namespace vesk::sim {

class Codepage final : public readable::TextDecoder {
 public:
  // Windows code page `number` (1252, 932, 1251, ...); 65001 is UTF-8 itself. Throws
  // std::invalid_argument when the platform knows no such code page.
  explicit Codepage(int number);
  ~Codepage() override;
  Codepage(const Codepage&) = delete;
  Codepage& operator=(const Codepage&) = delete;

  // The game's bytes for a UTF-8 text. Throws Failure naming the first character the code page
  // cannot represent, or the first byte that is not UTF-8.
  std::string fromUtf8(std::string_view text) const;

  // UTF-8 for the game's bytes. A byte the code page leaves undefined becomes the character of
  // the same number, as Windows maps it, so that every byte stays visible and distinct.
  std::string toUtf8(std::string_view bytes) const override;

  int number() const { return number_; }

 private:
  int number_;
  // The platform's converters: both null for UTF-8, and on Windows. Each is opened when first
  // used: reading a game (lint, show) never writes its code page, a game whose texts are ASCII
  // needs neither, and each holds tens of KB.
  mutable void* toGame_ = nullptr;
  mutable void* fromGame_ = nullptr;
  mutable std::once_flag toGameOpened_, fromGameOpened_;
};

// The code page a game made on this system most likely uses: on Windows the system's ANSI code
// page, which the game itself runs in; elsewhere the locale's (1252 when it names none known).
int defaultCodepage();

}  // namespace vesk::sim
