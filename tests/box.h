// A message box as a test records it: caption, text and style.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace vesk::testing {

struct Box {
  std::string caption;
  std::string text;
  uint32_t style;
  bool operator==(const Box& other) const {
    return caption == other.caption && text == other.text && style == other.style;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "{caption \"" << box.caption << "\", style 0x" << std::hex << box.style << std::dec << ", text \""
             << box.text << "\"}";
}

inline constexpr uint32_t kInfo = 0x40;
inline constexpr uint32_t kError = 0x10;

}  // namespace vesk::testing
