// Conversions between UTF-8 and the game's code page through the Windows code page functions.
#include <windows.h>

#include <stdexcept>

#include "codepage/codepage.h"
#include "script/script_text.h"

namespace vesk::sim {

namespace {
// Conversions here go through UTF-16, because each Windows call converts between wide characters
// and one byte code page: one helper widens, the other narrows. The constructor checks the page
// number, and both directions then work from the stored number. Going from UTF-8 validates first,
// converts the whole text, and searches character by character only after a loss.
constexpr int kUtf8 = 65001;

std::wstring wide(UINT codepage, std::string_view bytes, DWORD flags) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  // With no output buffer the call only returns the length needed; the second call fills a string
  // of that size. The explicit byte count keeps a terminating zero out of the result.
  const int length = MultiByteToWideChar(codepage, flags, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codepage, flags, bytes.data(), size, out.data(), length);
  return out;
}

std::string narrow(UINT codepage, std::wstring_view text, BOOL* lost) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // No "best fit": a character the code page lacks must be found, not quietly replaced.
  const DWORD flags = codepage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(codepage, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string out(static_cast<size_t>(length), '\0');
  // Windows rejects a used-default-character pointer when the target is UTF-8, so `lost` is passed
  // for other pages only.
  WideCharToMultiByte(codepage, flags, text.data(), size, out.data(), length, nullptr, codepage == CP_UTF8 ? nullptr : lost);
  return out;
}
}  // namespace

Codepage::Codepage(int number) : number_(number) {
  CPINFO info;
  // Zero must be refused before the query, since Windows takes 0 as the system's default page; a
  // negative number would turn into a huge unsigned one.
  if (number != kUtf8 && (number <= 0 || !GetCPInfo(static_cast<UINT>(number), &info))) {
    throw std::invalid_argument("no code page " + std::to_string(number) + " on this system");
  }
}

Codepage::~Codepage() = default;

std::string Codepage::fromUtf8(std::string_view text) const {
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8Length(text.substr(i));
    if (length == 0) throw Failure{"the text is not UTF-8 at " + shown(text.substr(i, 1))};
    i += length;
  }
  if (number_ == kUtf8) return std::string(text);
  const UINT page = static_cast<UINT>(number_);
  BOOL lost = FALSE;
  std::string out = narrow(page, wide(CP_UTF8, text, 0), &lost);
  if (!lost) return out;
  for (size_t i = 0; i < text.size();) {  // name the first character the code page lacks
    const size_t length = utf8Length(text.substr(i));
    BOOL missing = FALSE;
    // Narrowing one character at a time ties the loss to its bytes: for "aあ" in page 1252, "a"
    // passes and the three bytes of "あ" are reported.
    narrow(page, wide(CP_UTF8, text.substr(i, length), 0), &missing);
    if (missing) throw Failure{"code page " + std::to_string(number_) + " has no character " + shown(text.substr(i, length))};
    i += length;
  }
  return out;
}

std::string Codepage::toUtf8(std::string_view bytes) const {
  if (number_ == kUtf8) return std::string(bytes);
  return narrow(CP_UTF8, wide(static_cast<UINT>(number_), bytes, 0), nullptr);
}

int defaultCodepage() { return static_cast<int>(GetACP()); }

}  // namespace vesk::sim
