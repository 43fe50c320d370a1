// A save file: the switches and variables as the game had written them, where the party stood,
// who was in it and what it carried.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/command_list.h"

namespace vesk::gamefiles {

struct HeldItem {
  int32_t id, count;
};

// A running list as a save keeps it: a copy of its script (the command list's bytes), the
// index of its next line, and the map event it belongs to (0 for a common event).
struct SavedList {
  std::string bytes;      // the script as stored
  CommandList commands;   // decoded: a list that does not decode fails the whole save
  int32_t index = 0;
  int32_t eventId = 0;
};

// An interpreter's state: its lists (the one it started first, then each called one), and what
// it was waiting for.
struct SavedInterpreter {
  std::vector<SavedList> lists;
  int32_t waitFrames = 0;     // frames left of a wait line
  bool messageShown = false;  // its message window was open
  bool keyWait = false, movementWait = false, actionKeyWait = false;
};

struct SavedEvent {
  int32_t id = 0;
  bool active = true;  // false: erased
  bool placed = false;  // the save holds where it stands
  int32_t x = 0, y = 0;
  SavedInterpreter parallel;
};

struct SaveData {
  // As far as the game had written them: slots past the end are OFF / 0.
  std::vector<uint8_t> switches;  // switch n at index n - 1, 0 or 1
  std::vector<int32_t> variables;
  int32_t map = 0, x = 0, y = 0;
  std::vector<int32_t> party;  // hero IDs
  bool partyKnown = false;     // the save holds the party's members (an empty party too)
  int32_t money = 0;
  std::vector<HeldItem> items;
  // The running scripts: the foreground interpreter, each common event's (by its ID) and each
  // map event's state on the saved map; the editor's save counters they were saved against.
  SavedInterpreter foreground;
  std::vector<std::pair<int32_t, SavedInterpreter>> commonEvents;
  std::vector<SavedEvent> events;
  int32_t mapSaveCounter = 0, databaseSaveCounter = 0;
};

// Reads the save at `path`. Throws GameFileError naming the file and the byte offset.
SaveData readSaveData(const std::string& path);
SaveData parseSaveData(const std::string& path, std::string_view bytes);

}  // namespace vesk::gamefiles
