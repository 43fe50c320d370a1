// The order of the choice, the .ini setting and the locale's code page.
#include "codepage/choice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gamefiles/chunk_reader.h"
#include "gamefiles/file_access.h"
#include "gamefiles/game_folder.h"

namespace vesk::codepage {

namespace {

// Settles which code page a game's texts are in by asking one source after another and stopping at
// the first that answers, keeping the source and the reason with the number. For the .ini step,
// codepageSetting() reads each file whole and encodingLine() searches its text. localeCodepage()
// is not part of that chain: chooseCodepage() receives the system's default as an argument. No
// step tests whether the platform knows the number; constructing a Codepage does.
std::string lowered(std::string text) {
  // Only A to Z change, whatever the process's locale, and bytes above ASCII pass through as they
  // are.
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

constexpr size_t kMaxIniBytes = 1 << 20;

// The number an "Encoding=N" line of `text` sets, if any.
std::optional<int> encodingLine(std::string_view text) {
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // Done before any `continue`, so every round moves on. The cap matters for a last line without
    // a newline, where end + 1 would pass the end of the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    const size_t equals = line.find('=');
    // Section headers without an equals sign are skipped here, so the key counts under any
    // section.
    if (equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    // At most five digits keeps stoi in range (99999 at most), and the empty test is needed
    // because all_of accepts an empty value, on which stoi throws. "Encoding = 932" gives 932; a
    // refused line does not end the search.
    if (lowered(std::string(key)) != "encoding" || value.empty() || value.size() > 5) continue;
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    return std::stoi(std::string(value));
  }
  return std::nullopt;
}

}  // namespace

const char* sourceName(Source source) {
  switch (source) {
    case Source::kOption: return "option";
    case Source::kSetting: return "setting";
    case Source::kDetected: return "detected";
    default: return "default";
  }
}

std::optional<std::pair<int, std::string>> codepageSetting(const gamefiles::GameFolder& folder) {
  for (const std::string& name : folder.namesEndingIn(".ini")) {
    // An .ini that cannot be read, is no file or is too large sets nothing.
    std::string text;
    const gamefiles::WholeFileRead read = gamefiles::readWholeFile(gamefiles::joinPath(folder.dir(), name), text, kMaxIniBytes);
    if (read.result != gamefiles::WholeFileRead::Result::kRead) continue;
    if (auto number = encodingLine(text)) return std::make_pair(*number, name);
  }
  return std::nullopt;
}

int localeCodepage(const char* locale) {
  if (locale == nullptr) return 1252;
  const std::string name = lowered(locale);
  const struct {
    const char* prefix;
    int codepage;
  } kLocales[] = {
      {"ja", 932}, {"zh_tw", 950}, {"zh_hk", 950}, {"zh", 936}, {"ko", 949}, {"cs", 1250}, {"pl", 1250},
      {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250}, {"ro", 1250}, {"bs", 1250}, {"sr", 1251},
      {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251}, {"el", 1253}, {"tr", 1254},
      {"he", 1255}, {"ar", 1256}, {"fa", 1256}, {"et", 1257}, {"lv", 1257}, {"lt", 1257}, {"vi", 1258},
      {"th", 874},
  };
  // The first match wins, so zh_tw and zh_hk must stand before zh: "zh_TW.UTF-8" gives 950, while
  // "zh_CN" falls through to zh and 936. The character after the prefix must end the language or
  // region, so "csb_PL" is not taken for cs and gets 1252.
  for (const auto& l : kLocales) {
    const size_t n = std::strlen(l.prefix);
    if (name.compare(0, n, l.prefix) == 0 && (name.size() == n || name[n] == '_' || name[n] == '.' || name[n] == '@')) {
      return l.codepage;
    }
  }
  return 1252;
}

Choice chooseCodepage(gamefiles::OpenedGame& game, std::optional<int> option, int systemDefault) {
  // Taken before the folder is touched, so it also works with no game at all.
  if (option) return Choice{*option, Source::kOption, "--codepage"};
  if (!game.dir().empty()) {
    try {
      if (auto setting = codepageSetting(game.folder())) {
        return Choice{setting->first, Source::kSetting,
                      "Encoding=" + std::to_string(setting->first) + " in " + setting->second};
      }
      if (canDetect()) {
        // A detector that cannot tell returns nothing, and the choice falls to the system's
        // default below.
        if (auto detected = detectCodepage(game)) return *detected;
      }
    } catch (const gamefiles::GameFileError&) {
      // a folder that cannot be read, or is no game's, sets and detects nothing; the command
      // that reads it reports it
    }
  }
  return Choice{systemDefault, Source::kDefault, "the system's code page"};
}

}  // namespace vesk::codepage
