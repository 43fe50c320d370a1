// Writes a large game of our own for the benchmarks: MAPS maps (default 500) of 10 events, each
// page's script LINES lines long (default 40), plus 100 common events (and a 101st that loops, for
// timing runs), with plugin comments, other plugins' comments, notes, messages, branches and switch
// and variable operations among them, and one misspelt plugin comment per map for lint to find
// (none with "clean": a game lint finds nothing in).
//   make_game DIR [MAPS] [LINES] [clean]
//   make_game DIR play [held|busy|menu]  (a game to play frame by frame: see writePlayGame)
//   make_game DIR frozen   (a small game whose intro freezes it: see writeFrozenGame)
//   make_game DIR menu     (a small game whose menu the player leaves: see writeMenuGame)
//   make_game DIR real [932]  (a game shaped like the largest real ones, its texts in English or in
//                             Japanese: see writeRealShapedGame)
//   make_game DIR report   (the reports' example: see writeReportGame)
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

// A game shaped like the largest real ones: 3,900 named switches and 1,120 named variables, 116
// common events of every trigger, 600 maps of 12 events with one to three pages each (later
// pages need a switch, or a variable at a value), about half a million lines in all. Its scripts
// write switches and variables over the whole range, with constants and from other variables, and
// branch on them; they show messages and choices, call common events, transfer between maps, wait,
// move, loop and carry comments of every kind. Lint finds little in it, as in a game that is
// played: the work is the checks', not the findings'. With `japanese`, the texts the author wrote
// (names, messages, choices, notes) are Japanese in code page 932, as in most real games: a game
// with no .ini setting then has its code page detected, which an ASCII game never needs.
int writeRealShapedGame(const std::string& dir, bool japanese) {
  constexpr int kSwitches = 3900, kVariables = 1120, kCommons = 116, kMaps = 600, kEvents = 12;
  vesk::testgame::Game game;
  game.switchCount = kSwitches;
  game.variableCount = kVariables;
  // An author's text: in English, or in Japanese as code page 932's bytes.
  auto text = [japanese](const char* english, const char* inJapanese) { return std::string(japanese ? inJapanese : english); };
  const std::string flag = text("Quest flag ", "\x83\x74\x83\x89\x83\x4f");            // フラグ
  const std::string counter = text("Counter ", "\x83\x4a\x83\x45\x83\x93\x83\x5e");    // カウンタ
  const std::string hero = text("Hero ", "\x97\x45\x8e\xd2");                            // 勇者
  const std::string item = text("Item ", "\x93\xb9\x8b\xef");                            // 道具
  const std::string commonName = text("Common ", "\x83\x52\x83\x82\x83\x93");          // コモン
  const std::string mapName = text("Map ", "\x83\x7d\x83\x62\x83\x76");                // マップ
  const std::string eventName = text("Event ", "\x83\x43\x83\x78\x83\x93\x83\x67");  // イベント
  // 港の管理人が帳簿から顔を上げる。
  const std::string harbour = text("The harbour master looks up from his ledger.",
                                   "\x8d\x60\x82\xcc\x8a\xc7\x97\x9d\x90\x6c\x82\xaa\x92\xa0\x95\xeb\x82\xa9\x82\xe7"
                                   "\x8a\xe7\x82\xf0\x8f\xe3\x82\xb0\x82\xe9\x81\x42");
  // 船は明け方に出る。
  const std::string ships = "\\C[2]" +
                            text("Ships leave at dawn.", "\x91\x44\x82\xcd\x96\xbe\x82\xaf\x95\xfb\x82\xc9\x8f\x6f\x82\xe9\x81\x42") +
                            "\\C[0]";
  const std::string notYet = text("Not yet.", "\x82\xdc\x82\xbe\x82\xbe\x81\x42");  // まだだ。
  // メモ：渡し船の場面はこれ次第。
  const std::string note = text("Note: the ferry scene depends on this.",
                                "\x83\x81\x83\x82\x81\x46\x93\x6e\x82\xb5\x91\x44\x82\xcc\x8f\xea\x96\xca\x82\xcd\x82\xb1"
                                "\x82\xea\x8e\x9f\x91\xe6\x81\x42");
  const std::string yes = text("Yes", "\x82\xcd\x82\xa2"), no = text("No", "\x82\xa2\x82\xa2\x82\xa6");  // はい, いいえ
  const std::string yesNo = yes + text(", ", "\x81\x41") + no;
  for (int i = 1; i <= kSwitches; ++i) game.switchNames.push_back(flag + std::to_string(i));
  for (int i = 1; i <= kVariables; ++i) game.variableNames.push_back(counter + std::to_string(i));
  for (int i = 1; i <= 60; ++i) game.heroes.push_back(hero + std::to_string(i));
  for (int i = 1; i <= 400; ++i) game.items.push_back(item + std::to_string(i));
  unsigned state = 12345;
  auto next = [&state](int below) {  // a fixed sequence: the same game every time
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<unsigned>(below));
  };
  // A page's or a common event's lines: about `count` of them.
  auto lines = [&](int count) {
    std::vector<Line> out;
    while (static_cast<int>(out.size()) < count) {
      const int sw = 1 + next(kSwitches), var = 1 + next(kVariables);
      switch (next(16)) {
        case 0:
          out.push_back(Line{10110, 0, harbour, {}});
          out.push_back(Line{20110, 0, ships, {}});
          break;
        case 1: out.push_back(Line{10210, 0, "", {0, sw, sw, next(3)}}); break;
        case 2: out.push_back(Line{10220, 0, "", {0, var, var, next(2), 0, next(50), 0}}); break;
        case 3: out.push_back(Line{10220, 0, "", {0, var, var, 1 + next(5), 1, 1 + next(kVariables), 0}}); break;
        case 4:
          out.push_back(Line{12010, 0, "", {0, sw, 0, 0, 0, 1}});
          out.push_back(Line{10220, 1, "", {0, var, var, 0, 0, 1 + next(9), 0}});
          out.push_back(Line{10, 1, "", {}});
          out.push_back(Line{22010, 0, "", {}});
          out.push_back(Line{10110, 1, notYet, {}});
          out.push_back(Line{10, 1, "", {}});
          out.push_back(Line{22011, 0, "", {}});
          break;
        case 5:
          out.push_back(Line{12010, 0, "", {1, var, 0, next(10), next(6), 0}});
          out.push_back(Line{10210, 1, "", {0, sw, sw, 0}});
          out.push_back(Line{10, 1, "", {}});
          out.push_back(Line{22011, 0, "", {}});
          break;
        case 6: out.push_back(Line{12330, 0, "", {0, 1 + next(kCommons), 0}}); break;
        case 7: out.push_back(Line{11410, 0, "", {next(20), 0}}); break;
        case 8: out.push_back(Line{11330, 0, "", {10005, 0, 0, 0, 1, 2, 32, 129, 72}}); break;
        case 9: out.push_back(Line{12410, 0, note, {}}); break;
        case 10: out.push_back(Line{12410, 0, "@picture_plugin show, \"face.png\", 160, 120", {}}); break;
        case 11: out.push_back(Line{10810, 0, "", {1 + next(kMaps), next(20), next(15), 0}}); break;
        case 12: out.push_back(Line{11550, 0, "Cursor1", {100, 100, 50}}); break;
        case 13: out.push_back(Line{10130, 0, "Face1", {next(8), 0, 0}}); break;
        case 14:
          out.push_back(Line{10140, 0, yesNo, {2}});
          out.push_back(Line{20140, 0, yes, {0}});
          out.push_back(Line{10210, 1, "", {0, sw, sw, 0}});
          out.push_back(Line{10, 1, "", {}});
          out.push_back(Line{20140, 0, no, {1}});
          out.push_back(Line{10, 1, "", {}});
          out.push_back(Line{20141, 0, "", {}});
          break;
        default:
          out.push_back(Line{12210, 0, "", {}});
          out.push_back(Line{10220, 1, "", {0, var, var, 1, 0, 1, 0}});
          out.push_back(Line{11410, 1, "", {1, 0}});
          out.push_back(Line{12010, 1, "", {1, var, 0, 10, 1, 0}});
          out.push_back(Line{12220, 2, "", {}});
          out.push_back(Line{10, 2, "", {}});
          out.push_back(Line{22011, 1, "", {}});
          out.push_back(Line{10, 1, "", {}});
          out.push_back(Line{22210, 0, "", {}});
          break;
      }
    }
    return out;
  };
  long total = 0;
  for (int c = 1; c <= kCommons; ++c) {
    const int trigger = c <= 10 ? 3 : c <= 40 ? 4 : 5;
    vesk::testgame::CommonEvent common{c, commonName + std::to_string(c), lines(60), trigger, trigger == 5 ? 0 : 1 + next(kSwitches)};
    total += static_cast<long>(common.lines.size());
    game.commonEvents.push_back(std::move(common));
  }
  for (int m = 1; m <= kMaps; ++m) {
    vesk::testgame::Map map{m, mapName + std::to_string(m), {}, 0};
    for (int e = 1; e <= kEvents; ++e) {
      vesk::testgame::Event event{e, eventName + std::to_string(e), next(20), next(15), {}};
      const int pages = 1 + next(3);
      for (int p = 1; p <= pages; ++p) {
        vesk::testgame::Page page;
        page.trigger = p == 1 && e == 1 ? 3 : next(5) == 0 ? 4 : next(3);
        page.lines = lines(38);
        if (p == 2) {
          page.conditionFlags = 1;
          page.switchA = 1 + next(kSwitches);
        } else if (p == 3) {
          page.conditionFlags = 4;
          page.variable = 1 + next(kVariables);
          page.value = 1 + next(9);
        }
        total += static_cast<long>(page.lines.size());
        event.pages.push_back(std::move(page));
      }
      map.events.push_back(std::move(event));
    }
    game.maps.push_back(std::move(map));
  }
  game.startMap = 1;
  vesk::testgame::writeGame(dir, game);
  std::printf("%d maps, %ld lines, %d switches, %d variables, %d common events\n", kMaps, total, kSwitches, kVariables,
              kCommons);
  return 0;
}

// The reports' example: a clock in a parallel common event (while the intro runs) and a parallel
// map event writing switches and variables, an intro that moves the party to a second map, where
// a sign's message starts again and again (a freeze); and a page no one starts holding what lint
// finds (a jump to a missing label, a call of a common event the database lacks, a loop without a
// wait).
int writeReportGame(const std::string& dir) {
  vesk::testgame::Game game;
  game.switchCount = 10;
  game.variableCount = 10;
  game.switchNames = {"Tick", "", "Arrived", "Clock running"};
  game.variableNames = {"Seconds", "Steps"};
  game.commonEvents.push_back({1, "Clock", {Line{10220, 0, "", {0, 1, 1, 1, 0, 1, 0}}, Line{10210, 0, "", {0, 1, 1, 2}},
                                            Line{11410, 0, "", {10, 0}}}, 4, 4});
  vesk::testgame::Page walker, intro, after, sign, broken;
  walker.trigger = 4;
  walker.lines = {Line{10220, 0, "", {0, 2, 2, 1, 0, 1, 0}}, Line{11410, 0, "", {5, 0}}};
  intro.trigger = 3;
  intro.lines = {Line{10210, 0, "", {0, 4, 4, 0}}, Line{10110, 0, "Welcome to the valley!", {}},
                 Line{11410, 0, "", {30, 0}}, Line{10210, 0, "", {0, 3, 3, 0}}, Line{10210, 0, "", {0, 4, 4, 1}},
                 Line{10810, 0, "", {2, 4, 4, 0}}};
  after.conditionFlags = 1;
  after.switchA = 3;
  sign.trigger = 3;
  sign.lines = {Line{10110, 0, "The bridge is out.", {}}};
  broken.lines = {Line{12120, 0, "", {7}}, Line{12330, 0, "", {0, 9}}, Line{12210, 0, "", {}},
                  Line{10220, 1, "", {0, 2, 2, 1, 0, 1, 0}}, Line{10, 1, "", {}}, Line{22210, 0, "", {}}};
  game.maps.push_back({1, "Valley", {{1, "Intro", 4, 6, {intro, after}}, {2, "Walker", 8, 2, {walker}},
                                     {3, "Old post", 1, 1, {broken}}}, 0});
  game.maps.push_back({2, "River", {{1, "Sign", 4, 4, {sign}}}, 0});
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
  if (argc > 2 && std::string(argv[2]) == "real") return writeRealShapedGame(dir, argc > 3 && std::string(argv[3]) == "932");
  if (argc > 2 && std::string(argv[2]) == "report") return writeReportGame(dir);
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
