// Writes a large game of our own for the benchmarks: MAPS maps (default 500) of 10 events, each
// page's script LINES lines long (default 40), plus 100 common events (and a 101st that loops, for
// timing runs), with plugin comments, other plugins' comments, notes, messages, branches and switch
// and variable operations among them, and one misspelt plugin comment per map for lint to find
// (none with "clean": a game lint finds nothing in).
//   make_game DIR [MAPS] [LINES] [clean]
//   make_game DIR play [held|busy|menu]  (a game to play frame by frame: see writePlayGame)
//   make_game DIR frozen   (a small game whose intro freezes it: see writeFrozenGame)
//   make_game DIR menu     (a small game whose menu the player leaves: see writeMenuGame)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/game_writer.h"

namespace {

using vesk::testgame::Line;

// A script of about `count` lines; `seed` varies what stands where.
std::vector<Line> script(int count, int seed) {
  std::vector<Line> lines;
  for (int i = 0; static_cast<int>(lines.size()) < count; ++i) {
    const int kind = (i + seed) % 10;
    const int id = (i * 7 + seed) % 200 + 1;
    switch (kind) {
      case 0:
        lines.push_back(Line{12410, 0, "@assert_variable " + std::to_string(id) + ", 0,", {}});
        lines.push_back(Line{22410, 0, "  \"variable " + std::to_string(id) + " should still be 0\"", {}});
        break;
      case 1: lines.push_back(Line{12410, 0, "@add_switch_watch " + std::to_string(id), {}}); break;
      case 2: lines.push_back(Line{12410, 0, "@picture_plugin show, \"face.png\", 160, 120", {}}); break;
      case 3: lines.push_back(Line{12410, 0, "Remember: the guard moves after the bridge scene.", {}}); break;
      case 4:
        lines.push_back(Line{10110, 0, "Welcome, traveller. The road north is closed today.", {}});
        lines.push_back(Line{20110, 0, "Come back when the bridge is mended.", {}});
        break;
      case 5: lines.push_back(Line{10210, 0, "", {0, id, id, 0}}); break;
      case 6: lines.push_back(Line{10220, 0, "", {0, id, id, 1, 0, 5, 0}}); break;
      case 7:
        lines.push_back(Line{12010, 0, "", {0, id, 0, 0, 0, 1}});
        lines.push_back(Line{10220, 1, "", {0, id, id, 2, 3, 1, 10}});
        lines.push_back(Line{10, 1, "", {}});
        lines.push_back(Line{22010, 0, "", {}});
        lines.push_back(Line{10, 1, "", {}});
        lines.push_back(Line{22011, 0, "", {}});
        break;
      case 8: lines.push_back(Line{11410, 0, "", {5}}); break;
      default: lines.push_back(Line{11330, 0, "", {10005, 0, 0, 0, 1, 2, 32, 129, 72}}); break;
    }
  }
  return lines;
}

}  // namespace

// A game to play frame by frame: one map with 100 parallel events and 20 parallel common
// events, each counting in a variable of its own and waiting between 0.1 and 1 second. `held`:
// an autorun also holds the foreground for ever, so that every frame's state is kept and compared.
// `everyFrame`: each waits one frame only, so that 120 writes make the pages refresh every frame.
// `menu`: an autorun menu holds the foreground instead, which no answer leaves: each time it reads
// a key (decision, cancel), offers four options and asks for a number that a branch compares with
// 7, then ends and starts again, so that a play tries every other answer (a replay each) before it
// tells the stall.
int writePlayGame(const std::string& dir, bool held, bool everyFrame, bool menu = false) {
  vesk::testgame::Game game;
  game.switchCount = 10;
  game.variableCount = 200;
  auto counting = [](int variable, int tenths) {
    return std::vector<Line>{Line{10220, 0, "", {0, variable, variable, 1, 0, 1, 0}},
                             Line{12010, 0, "", {1, variable, 0, 1000, 1, 0}},
                             Line{10220, 1, "", {0, variable, variable, 0, 0, 0, 0}},
                             Line{10, 1, "", {}},
                             Line{22011, 0, "", {}},
                             Line{11410, 0, "", {tenths, 0}}};
  };
  for (int c = 1; c <= 20; ++c) {
    game.commonEvents.push_back({c, "Clock " + std::to_string(c), counting(c, everyFrame ? 0 : 1 + c % 10), 4});
  }
  vesk::testgame::Map map{1, "Busy town", {}, 0};
  for (int e = 1; e <= 100; ++e) {
    vesk::testgame::Page page;
    page.trigger = 4;
    page.lines = counting(20 + e, everyFrame ? 0 : 1 + e % 10);
    map.events.push_back({e, "Walker " + std::to_string(e), e % 20, e / 20, {page}});
  }
  if (menu) {
    vesk::testgame::Page page;
    page.trigger = 3;
    page.lines = {Line{11610, 0, "", {150, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
                  Line{10140, 0, "Look, Talk, Wait, Leave", {0}}};
    for (int option = 0; option < 4; ++option) {
      static const char* const kOptions[] = {"Look", "Talk", "Wait", "Leave"};
      page.lines.push_back(Line{20140, 0, kOptions[option], {option}});
      page.lines.push_back(Line{10110, 1, "Nothing happens.", {}});
      page.lines.push_back(Line{10, 1, "", {}});
    }
    page.lines.push_back(Line{20141, 0, "", {}});
    page.lines.push_back(Line{10150, 0, "", {2, 151}});
    page.lines.push_back(Line{12010, 0, "", {1, 151, 0, 7, 0, 0}});
    page.lines.push_back(Line{10110, 1, "Seven: the door stays shut all the same.", {}});
    page.lines.push_back(Line{10, 1, "", {}});
    page.lines.push_back(Line{22011, 0, "", {}});
    map.events.push_back({101, "Menu", 0, 0, {page}});  // it ends and starts again: a stall
  } else if (held) {
    vesk::testgame::Page cutscene;
    cutscene.trigger = 3;
    cutscene.lines = {Line{11410, 0, "", {10, 0}}};
    map.events.push_back({101, "Cutscene", 0, 0, {cutscene}});
  }
  game.maps.push_back(std::move(map));
  game.startMap = 1;
  vesk::testgame::writeGame(dir, game);
  std::printf("1 map, 100 parallel map events, 20 parallel common events\n");
  return 0;
}

// The guide's example of a frozen game: the intro's autorun page turns on switch 4 where page 2
// waits for switch 5, which also starts the parallel play clock.
int writeFrozenGame(const std::string& dir) {
  vesk::testgame::Game game;
  game.switchCount = 10;
  game.variableCount = 10;
  game.switchNames = {"", "", "", "Intro seen", "Intro done"};
  game.variableNames = {"Seconds"};
  game.commonEvents.push_back({1, "Play clock", {Line{10220, 0, "", {0, 1, 1, 1, 0, 1, 0}}, Line{11410, 0, "", {10, 0}}}, 4, 5});
  vesk::testgame::Page intro, after;
  intro.trigger = 3;
  intro.lines = {Line{10110, 0, "Welcome to the valley!", {}}, Line{10210, 0, "", {0, 4, 4, 0}}};
  after.conditionFlags = 1;
  after.switchA = 5;
  game.maps.push_back({1, "Valley", {{1, "Intro", 4, 6, {intro, after}}}, 0});
  game.startMap = 1;
  vesk::testgame::writeGame(dir, game);
  return 0;
}

// The guide's example of a menu the player leaves: the inn's autorun asks what to do until the
// player picks "Leave", which turns on the switch its second page waits for.
int writeMenuGame(const std::string& dir) {
  vesk::testgame::Game game;
  game.switchCount = 10;
  game.variableCount = 10;
  game.switchNames = {"", "", "", "", "Left the inn"};
  vesk::testgame::Page menu, after;
  menu.trigger = 3;
  menu.lines = {Line{12110, 0, "", {1}}, Line{10110, 0, "What will you do?", {}}, Line{10140, 0, "Rest, Talk, Leave", {0}}};
  const char* const options[] = {"Rest", "Talk", "Leave"};
  for (int option = 0; option < 3; ++option) {
    menu.lines.push_back(Line{20140, 0, options[option], {option}});
    if (option == 2) {
      menu.lines.push_back(Line{10210, 1, "", {0, 5, 5, 0}});
      menu.lines.push_back(Line{12310, 1, "", {}});
    } else {
      menu.lines.push_back(Line{10110, 1, option == 0 ? "You feel rested." : "The innkeeper smiles.", {}});
    }
    menu.lines.push_back(Line{10, 1, "", {}});
  }
  menu.lines.push_back(Line{20141, 0, "", {}});
  menu.lines.push_back(Line{12120, 0, "", {1}});
  after.conditionFlags = 1;
  after.switchA = 5;
  game.maps.push_back({1, "Inn", {{1, "Innkeeper", 7, 3, {menu, after}}}, 0});
  game.startMap = 1;
  vesk::testgame::writeGame(dir, game);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_game DIR [MAPS] [LINES]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int maps = argc > 2 ? std::atoi(argv[2]) : 500;
  const int lines = argc > 3 ? std::atoi(argv[3]) : 40;
  const bool clean = argc > 4 && std::string(argv[4]) == "clean";
  if (argc > 2 && std::string(argv[2]) == "play") {
    const std::string how = argc > 3 ? argv[3] : "";
    return writePlayGame(dir, how == "held", how == "busy", how == "menu");
  }
  if (argc > 2 && std::string(argv[2]) == "frozen") return writeFrozenGame(dir);
  if (argc > 2 && std::string(argv[2]) == "menu") return writeMenuGame(dir);
  vesk::testgame::Game game;
  for (int i = 1; i <= 50; ++i) game.heroes.push_back("Hero " + std::to_string(i));
  for (int i = 1; i <= 200; ++i) game.items.push_back("Item " + std::to_string(i));
  game.switchCount = 200;
  game.variableCount = 200;
  for (int c = 1; c <= 100; ++c) game.commonEvents.push_back({c, "Common " + std::to_string(c), script(lines, c), 5});
  // Common event 101 loops 15,000 times over a body of the usual lines and a call of common
  // event 1: a long run for timing the interpreter per executed line.
  std::vector<Line> loop = {Line{12210, 0, "", {}}, Line{10220, 1, "", {0, 200, 200, 1, 0, 1, 0}}};
  for (Line l : script(20, 3)) {
    if (l.code == 12010 || l.code == 10 || l.code == 22010 || l.code == 22011) continue;  // keep the nesting simple
    l.indent = 1;
    loop.push_back(l);
  }
  loop.push_back(Line{12330, 1, "", {0, 1}});
  loop.push_back(Line{12010, 1, "", {1, 200, 0, 15000, 1, 0}});
  loop.push_back(Line{12220, 2, "", {}});
  loop.push_back(Line{10, 2, "", {}});
  loop.push_back(Line{22011, 1, "", {}});
  loop.push_back(Line{10, 1, "", {}});
  loop.push_back(Line{22210, 0, "", {}});
  game.commonEvents.push_back({101, "Benchmark loop", loop, 5});
  long total = 0;
  for (int m = 1; m <= maps; ++m) {
    vesk::testgame::Map map{m, "Map " + std::to_string(m), {}, 0};
    for (int e = 1; e <= 10; ++e) {
      vesk::testgame::Page page;
      page.lines = script(lines, m * 10 + e);
      if (e == 1 && !clean) page.lines.push_back(Line{12410, 0, "@assert_swich 1, ON, \"misspelt\"", {}});
      total += static_cast<long>(page.lines.size());
      map.events.push_back({e, "Event " + std::to_string(e), e, m % 15, {page}});
    }
    game.maps.push_back(std::move(map));
  }
  game.startMap = 1;
  vesk::testgame::writeGame(dir, game);
  std::printf("%d maps, %ld map event lines, %d common events\n", maps, total, 101);
  return 0;
}
