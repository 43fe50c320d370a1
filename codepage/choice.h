// Which code page a game's texts are in. No game file records it, so it is chosen: the author's
// --codepage first; then an Encoding=N setting in one of the game folder's .ini files; then, where
// this build has a detector, a detection over the database's own texts, checked against the asset
// files those texts name; else the system's code page.
#pragma once

#include <optional>
#include <string>

#include "gamefiles/game_folder.h"
#include "gamefiles/opened_game.h"

namespace vesk::codepage {

enum class Source { kOption, kSetting, kDetected, kDefault };

struct Choice {
  int number = 1252;
  Source source = Source::kDefault;
  std::string why;  // one line for a reader: "set in Game.ini", "detected: ...", "the system's"
  // A detection's evidence: the detector's confidence in its answer (0 to 100; -1: none) and how
  // many of the game's texts it read.
  int confidence = -1;
  int strings = 0;

  // The evidence as JSON fields, each after a comma: `,"codepage_confidence":72,"codepage_strings":340`;
  // empty when nothing was detected.
  std::string evidenceFields() const {
    if (source != Source::kDetected) return {};
    return ",\"codepage_confidence\":" + std::to_string(confidence) + ",\"codepage_strings\":" + std::to_string(strings);
  }
};

// "option", "setting", "detected", "default".
const char* sourceName(Source source);

// The choice for the game in `game` (whose dir() is empty for no game). `systemDefault` is what
// the platform's own default gives. Reading nothing it cannot: an unreadable folder, .ini or
// database only leaves that step out (the commands that read the game report their files
// themselves, from the same `game`, which keeps the listing and the database's bytes).
Choice chooseCodepage(gamefiles::OpenedGame& game, std::optional<int> option, int systemDefault);

// The code page an Encoding=N line of the folder's .ini files sets, with the file's name; the
// first such line in file name order counts. Nothing when none does.
std::optional<std::pair<int, std::string>> codepageSetting(const gamefiles::GameFolder& folder);

// Whether this build detects code pages (not on Windows, where the system's is the game's own).
bool canDetect();

// The code page a detector finds for `game`, from the texts the author wrote and the game shows:
// the database's record names and system texts, the map tree's names, and the maps' event names,
// messages and choice options (not comments, which often hold another code page); with what
// decided it; nothing when it cannot tell. See chooseCodepage.
std::optional<Choice> detectCodepage(gamefiles::OpenedGame& game);

// The host locale's code page (LC_ALL, LC_CTYPE or LANG: ja → 932, zh_TW → 950, ...), 1252 when
// it names none this knows.
int localeCodepage(const char* locale);

}  // namespace vesk::codepage
