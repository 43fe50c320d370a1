// Conversions between UTF-8 and the game's code page through the C library's iconv.
#include "codepage/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "codepage/choice.h"

#include "script/script_text.h"

namespace vesk::sim {

namespace {
constexpr int kUtf8 = 65001;
// iconv_open's failure value, (iconv_t)-1.
bool opened(iconv_t converter) { return converter != reinterpret_cast<iconv_t>(-1); }  // NOLINT(performance-no-int-to-ptr)

void appendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Runs `from` over the whole text. On a sequence it cannot convert it calls `stuck(rest)`, which
// returns how many input bytes it consumed (having appended what stands for them).
template <typename Stuck>
std::string convert(void* handle, std::string_view text, Stuck stuck) {
  auto converter = static_cast<iconv_t>(handle);
  std::string out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buffer[256];
  while (inLeft > 0) {
    char* next = buffer;
    size_t room = sizeof buffer;
    const size_t done = iconv(converter, &in, &inLeft, &next, &room);
    out.append(buffer, static_cast<size_t>(next - buffer));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      const size_t used = stuck(out, std::string_view(in, inLeft));
      in += used;
      inLeft -= used;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}
}  // namespace

Codepage::Codepage(int number) : number_(number) {
  if (number == kUtf8) return;
  // Known now, opened when first used: the module the C library loaded stays for the next open.
  iconv_t known = iconv_open("UTF-8", ("CP" + std::to_string(number)).c_str());
  if (!opened(known)) throw std::invalid_argument("no code page " + std::to_string(number) + " in this system's iconv");
  iconv_close(known);
}

namespace {
// A converter between UTF-8 and code page `number`, into it when `toGame`, opened once: a system
// that knew the code page when it was named still knows it (one module converts both ways).
void openOnce(std::once_flag& once, void*& converter, int number, bool toGame) {
  std::call_once(once, [&] {
    const std::string name = "CP" + std::to_string(number);
    iconv_t handle = toGame ? iconv_open(name.c_str(), "UTF-8") : iconv_open("UTF-8", name.c_str());
    if (!opened(handle)) throw std::runtime_error("this system's iconv no longer converts code page " + std::to_string(number));
    converter = handle;
  });
}
}  // namespace

Codepage::~Codepage() {
  if (toGame_) iconv_close(static_cast<iconv_t>(toGame_));
  if (fromGame_) iconv_close(static_cast<iconv_t>(fromGame_));
}

int defaultCodepage() {
  // The locale's language, as the C library takes it: LC_ALL, then LC_CTYPE, then LANG.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return codepage::localeCodepage(value);
  }
  return 1252;
}

std::string Codepage::fromUtf8(std::string_view text) const {
  if (number_ == kUtf8) {
    for (size_t i = 0; i < text.size();) {
      const size_t length = utf8Length(text.substr(i));
      if (length == 0) throw Failure{"the text is not UTF-8 at " + shown(text.substr(i, 1))};
      i += length;
    }
    return std::string(text);
  }
  openOnce(toGameOpened_, toGame_, number_, true);
  return convert(toGame_, text, [this](std::string&, std::string_view rest) -> size_t {
    // iconv stops alike at a character the code page lacks and at bytes that are not UTF-8.
    const size_t length = utf8Length(rest);
    if (length == 0) throw Failure{"the text is not UTF-8 at " + shown(rest.substr(0, 1))};
    throw Failure{"code page " + std::to_string(number_) + " has no character " + shown(rest.substr(0, length))};
  });
}

std::string Codepage::toUtf8(std::string_view bytes) const {
  if (number_ == kUtf8) return std::string(bytes);
  openOnce(fromGameOpened_, fromGame_, number_, false);
  return convert(fromGame_, bytes, [](std::string& out, std::string_view rest) -> size_t {
    appendUtf8(out, static_cast<unsigned char>(rest[0]));
    return 1;
  });
}

}  // namespace vesk::sim
