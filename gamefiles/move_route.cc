// Decoding move routes, bounded by the bytes or parameters they come in.
#include "gamefiles/move_route.h"

namespace vesk::gamefiles {

namespace {

// A source of bytes: the packed route's own, or one parameter per byte.
class RouteBytes {
 public:
  RouteBytes(const int32_t* parameters, size_t count, size_t first)
      : parameters_(parameters), count_(count), at_(first) {}
  explicit RouteBytes(std::string_view bytes) : bytes_(bytes), count_(bytes.size()) {}

  bool atEnd() const { return at_ >= count_; }

  // The next byte; false (and nothing read) past the end or at a parameter that is no byte.
  bool byte(uint8_t& out) {
    if (at_ >= count_) return false;
    if (parameters_ == nullptr) {
      out = static_cast<uint8_t>(bytes_[at_++]);
      return true;
    }
    const int32_t value = parameters_[at_];
    if (value < 0 || value > 255) return false;
    out = static_cast<uint8_t>(value);
    ++at_;
    return true;
  }

  // A varint of at most 5 bytes, as the chunk format writes one.
  bool varint(int32_t& out) {
    uint32_t value = 0;
    for (int n = 0; n < 5; ++n) {
      uint8_t b = 0;
      if (!byte(b)) return false;
      value = (value << 7) | (b & 0x7Fu);
      if ((b & 0x80) == 0) {
        out = static_cast<int32_t>(value);
        return true;
      }
    }
    return false;
  }

  // A move code: in a move line a code is one parameter whole; in packed bytes a varint.
  bool code(int32_t& out) {
    if (parameters_ == nullptr) return varint(out);
    if (at_ >= count_) return false;
    out = parameters_[at_++];
    return true;
  }

 private:
  const int32_t* parameters_ = nullptr;
  std::string_view bytes_;
  size_t count_ = 0, at_ = 0;
};

MoveRoute decode(RouteBytes in) {
  MoveRoute route;
  while (!in.atEnd()) {
    MoveStep step;
    if (!in.code(step.code)) {
      route.broken = true;
      break;
    }
    bool ok = true;
    auto argument = [&] {
      int32_t value = 0;
      ok = ok && in.varint(value);
      if (ok) step.arguments.push_back(value);
    };
    auto text = [&] {
      int32_t length = 0;
      ok = ok && in.varint(length) && length >= 0;
      for (int32_t i = 0; ok && i < length; ++i) {
        uint8_t b = 0;
        ok = in.byte(b);
        if (ok) step.text.push_back(static_cast<char>(b));
      }
    };
    switch (step.code) {
      case kMoveSwitchOn:
      case kMoveSwitchOff: argument(); break;
      case kMoveChangeGraphic: text(); argument(); break;
      case kMovePlaySound: text(); argument(); argument(); argument(); break;
      default: break;
    }
    if (!ok) {
      route.broken = true;
      break;
    }
    route.steps.push_back(std::move(step));
  }
  return route;
}

}  // namespace

MoveRoute decodePackedRoute(std::string_view bytes) { return decode(RouteBytes(bytes)); }

MoveRoute decodeSpelledRoute(const int32_t* parameters, size_t count, size_t first) {
  return decode(RouteBytes(parameters, count, first));
}

}  // namespace vesk::gamefiles
