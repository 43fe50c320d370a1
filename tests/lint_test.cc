// `vesk-sim lint` on small games of our own, and scripts that start from a game and a save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/game_writer.h"
#include "tests/sim_run.h"

namespace vesk::sim {
namespace {

using testgame::comment;
using testgame::Line;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// mkdtemp writes the unique name over the X's, so the pattern has to be a writable array. The
// returned string is a copy, made before that array goes away. Each test removes its own folder at
// its end.
std::string tempDir() {
  char pattern[] = "/tmp/vesk_gameXXXXXX";
  return mkdtemp(pattern);
}

// A game whose comments hold one of each thing lint warns about, beside comments it must leave alone.
testgame::Game lintedGame() {
  testgame::Game game;
  game.heroes = {"Alex"};
  // The counts set the limit for the ID check: switch 11 in the page below is just one beyond
  // these 10, while variables 3 and 12 are within the 20.
  game.switchCount = 10;
  game.variableCount = 20;
  std::vector<Line> setup = comment({"@assert_swich 3, ON, \"typo\""});
  // Each string becomes one line of the same comment. Here the break directly follows the command
  // name, and the blank that opens the second line comes too late to end that name.
  for (const Line& l : comment({"@assert_variable", " 12, 5, \"broken over lines\""})) setup.push_back(l);
  setup.push_back(Line{10210, 0, "", {0, 1, 1, 0}});
  // This name resembles none of the plugin's commands, so it is taken as meant for someone else
  // and gets no warning, unlike 'assert_swich' above.
  for (const Line& l : comment({"@other_plugin_command 1, 2"})) setup.push_back(l);
  for (const Line& l : comment({"just a note for the author"})) setup.push_back(l);
  game.commonEvents = {{4, "Setup", setup, 5}};
  testgame::Page page;
  page.lines = comment({"@add_switch_watch 11"});
  for (const Line& l : comment({" @add_variable_watch 3"})) page.lines.push_back(l);
  for (const Line& l : comment({"@assert_variable 0, 1, \"zero\""})) page.lines.push_back(l);
  // The ID is given indirectly as V3, which is accepted. The warning is for the message, the third
  // parameter, which is left out.
  for (const Line& l : comment({"@assert_variable V3, 1"})) page.lines.push_back(l);
  for (const Line& l : comment({"@add_variable_watch V99"})) page.lines.push_back(l);  // known only in the game
  // The empty first page makes the commented one page 2 in the findings. The map name holds \xe9
  // as a code page 1252 byte, and the reports must show it as the UTF-8 pair \xc3\xa9.
  game.maps = {{1, "Town \xe9", {{5, "Door", 12, 7, {testgame::Page{}, page}}}, 0}, {2, "Lost", {}, 0}};
  return game;
}

TEST(VeskSimLint, EveryWarningSaysWhereTheAuthorFindsItAndQuotesTheComment) {
  const std::string dir = tempDir();
  testgame::Game game = lintedGame();
  testgame::writeGame(dir, game);
  unlink((dir + "/Map0002.lmu").c_str());  // listed in the map tree, missing on disk

  SimRun run = runSim("lint " + dir);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "");
  // The whole text is compared, so the order counts: common events, then maps, then the totals.
  // The 11 commands are 6 lines in Setup and 5 on the page. The two-line comment counts once,
  // giving 9 comments, of which the author's note and the one with a leading blank do not begin
  // with @, leaving 7. Only one map file is counted, because the missing one was never read.
  EXPECT_EQ(run.out,
            "common event 4 'Setup', line 1: warning: 'assert_swich' is not a plugin command (did you mean "
            "'assert_switch'?): the game passes it on and nothing happens [comment-misspelt-command]\n"
            "    '@assert_swich 3, ON, \"typo\"'\n"
            "common event 4 'Setup', line 2: warning: 'assert_variable\\x0d\\x0a' is not a plugin command: the line "
            "break after 'assert_variable' became part of the name, since only a space ends it. Put a space before "
            "the line break; as written, the game passes the comment on and nothing happens [comment-joined-name]\n"
            "    '@assert_variable'\n"
            "    ' 12, 5, \"broken over lines\"'\n"
            "map 1 'Town \xc3\xa9', event 5 'Door' at (12,7), page 2, line 1: warning: 'add_switch_watch' names switch "
            "11, beyond the 10 the database declares: reading it grows the game's switch list to 11 entries (a typo?) "
            "[comment-id]\n"
            "    '@add_switch_watch 11'\n"
            "map 1 'Town \xc3\xa9', event 5 'Door' at (12,7), page 2, line 2: warning: this comment begins with a blank "
            "before '@add_variable_watch': the game reads a command only when '@' is the very first character, so it "
            "passes the comment on and nothing happens [comment-leading-blank]\n"
            "    ' @add_variable_watch 3'\n"
            "map 1 'Town \xc3\xa9', event 5 'Door' at (12,7), page 2, line 3: warning: 'assert_variable' names variable "
            "0, but IDs start at 1: the plugin reads 0 [comment-id]\n"
            "    '@assert_variable 0, 1, \"zero\"'\n"
            "map 1 'Town \xc3\xa9', event 5 'Door' at (12,7), page 2, line 4: warning: 'assert_variable' reads its 3rd "
            "parameter (the message), which this comment does not give: the plugin reads whatever an earlier comment "
            "left there [comment-stale-parameter]\n"
            "    '@assert_variable V3, 1'\n"
            "map 2 'Lost': warning: the map tree lists this map, but its file Map0002.lmu is missing: its events were "
            "not checked [map-file-missing]\n"
            "vesk-sim lint: the game's texts are read as code page 1252 (the system's code page)\n"
            "vesk-sim lint: 1 map file, 1 map event, 2 pages, 1 common event, 11 commands, 9 comments (7 beginning "
            "with @), 0 battle pages: 0 errors, 7 warnings\n");

  SimRun json = runSim("lint --json " + dir);
  EXPECT_EQ(json.status, 1);
  EXPECT_TRUE(has(json.out,
                  "{\"type\":\"finding\",\"check\":\"comment-misspelt-command\",\"severity\":\"warning\",\"message\":"
                  "\"'assert_swich' is not a plugin command (did you mean 'assert_switch'?): the game passes it on and "
                  "nothing happens\",\"common_event\":4,\"common_event_name\":\"Setup\",\"line\":1,\"comment\":"
                  "\"@assert_swich 3, ON, \\\"typo\\\"\"}"))
      << json.out;
  EXPECT_TRUE(has(json.out, "\"check\":\"comment-leading-blank\",\"severity\":\"warning\",\"message\":\"this comment "
                            "begins with a blank before '@add_variable_watch': the game reads a command only when '@' is "
                            "the very first character, so it passes the comment on and nothing happens\",\"map\":1,"
                            "\"map_name\":\"Town \xc3\xa9\",\"event\":5,\"event_name\":\"Door\",\"x\":12,\"y\":7,"
                            "\"page\":2,\"line\":2,\"comment\":\" @add_variable_watch 3\"}"))
      << json.out;
  // The two lines of the comment are one JSON string here, joined by the same CR LF that the text
  // report shows as \x0d\x0a.
  EXPECT_TRUE(has(json.out, "\"comment\":\"@assert_variable\\r\\n 12, 5, \\\"broken over lines\\\"\""));
  // A finding about a whole map has no event, page or line keys. The closing brace and line end in
  // the expected text make sure of that.
  EXPECT_TRUE(has(json.out, "{\"type\":\"finding\",\"check\":\"map-file-missing\",\"severity\":\"warning\",\"message\":"
                            "\"the map tree lists this map, but its file Map0002.lmu is missing: its events were not "
                            "checked\",\"map\":2,\"map_name\":\"Lost\"}\n"))
      << json.out;
  // The counts per check add up to the 7 warnings, with comment-id counted twice: for switch 11
  // and for variable 0.
  EXPECT_TRUE(has(json.out, "{\"type\":\"summary\",\"maps\":1,\"map_events\":1,\"pages\":2,\"common_events\":1,"
                            "\"commands\":11,\"comments\":9,\"plugin_comments\":7,\"battle_pages\":0,\"battle_commands\":0,"
                            "\"errors\":0,\"warnings\":7,\"information\":0,\"findings\":7,\"baselined\":0,\"checks\":{"
                            "\"comment-id\":2,\"comment-joined-name\":1,\"comment-leading-blank\":1,"
                            "\"comment-misspelt-command\":1,\"comment-stale-parameter\":1,\"map-file-missing\":1},"
                            "\"notes\":[],\"codepage\":1252,\"codepage_source\":\"default\"}\n"))
      << json.out;
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

TEST(VeskSimLint, ACleanGameExitsZeroAndUnreadableFilesExitTwo) {
  const std::string dir = tempDir();
  testgame::Game game;
  game.switchCount = 5;
  testgame::Page page;
  // A line break is harmless here because a space has already ended the command name. Switch 5 is
  // the last one declared, so it is still in range.
  page.lines = comment({"@assert_switch 5, ON,", " \"the message goes on the next line\""});
  game.maps = {{1, "A", {{1, "E", 0, 0, {page}}}, 0}, {2, "B", {{1, "E", 0, 0, {page}}}, 0}};
  testgame::writeGame(dir, game);
  SimRun clean = runSim("lint " + dir);
  EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
  // Both maps use the same page, whose single comment takes two lines: 2 comments and 4 commands
  // in all.
  EXPECT_TRUE(has(clean.out, "2 map files, 2 map events, 2 pages, 0 common events, 4 commands, 2 comments")) << clean.out;

  // A malformed map is reported with its offset, and the other maps are still checked.
  std::string broken = testgame::mapFile(game.maps[0]);
  // Cutting 30 bytes off the end leaves a file that starts correctly and then stops short, so the
  // error comes from inside the data. The checks below look for an offset without fixing its
  // value.
  broken.resize(broken.size() - 30);
  testgame::writeFile(dir + "/Map0001.lmu", broken);
  SimRun bad = runSim("lint --json " + dir);
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(has(bad.err, "vesk-sim: " + dir + "/Map0001.lmu: at byte ")) << bad.err;
  EXPECT_TRUE(has(bad.out, "{\"type\":\"error\",\"file\":\"" + dir + "/Map0001.lmu\",\"offset\":")) << bad.out;
  // Only the second map is counted, which shows that the run went on after the broken one.
  EXPECT_TRUE(has(bad.out, "\"maps\":1,\"map_events\":1,")) << bad.out;

  // A folder that cannot be listed has no position to name, so the message gives byte 0.
  SimRun noGame = runSim("lint /nonexistent/folder");
  EXPECT_EQ(noGame.status, 2);
  EXPECT_TRUE(has(noGame.err, "/nonexistent/folder: at byte 0: cannot list the game folder")) << noGame.err;
  EXPECT_EQ(runSim("lint").status, 2);
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

TEST(VeskSimGame, AScriptTakesTheGamesNamesAndASavesState) {
  const std::string dir = tempDir();
  testgame::Game game;
  game.heroes = {"Alex", "Brianna"};
  game.items = {"Potion"};
  // Both maps have an event 5 under different names, so the name in the output tells which map is
  // current: Door for map 1, Bat for map 3.
  game.maps = {{1, "Town", {{5, "Door", 0, 0, {testgame::Page{}}}}, 0}, {3, "Cave", {{5, "Bat", 0, 0, {testgame::Page{}}}}, 0}};
  game.startMap = 1;
  testgame::writeGame(dir, game);
  // The lists start at ID 1: this save has switch 3 on, variable 4 at 41 and map 3 as the current
  // map. The two assertions in the trace ask for exactly these values.
  testgame::writeFile(dir + "/Save01.lsd", testgame::saveFile({0, 0, 1}, {0, 0, 0, 41}, 3));

  // Every run below shares this trace. The two cmd lines refer to hero 2 and item 1, which brings
  // those names into the output, and the event line asks for the name of event 5 on the current
  // map.
  const std::string trace = "event 5 page 1\n@activate_script_debugging\ncmd 10220 0 4 0 1 5 2 0\n"
                            "cmd 10220 0 4 0 1 4 1 0\n@assert_switch 3, ON, \"x\"\n@assert_variable 4, 41, \"y\"\n";
  SimRun fromGame = runSim("--json SCRIPT", "game " + dir + "\n" + trace);
  EXPECT_TRUE(has(fromGame.out, "EventID: 5\\nEventName: Door\\n")) << fromGame.out << fromGame.err;
  EXPECT_TRUE(has(fromGame.out, "Hero (Brianna) Level"));
  EXPECT_TRUE(has(fromGame.out, "Item (Potion): Item Held"));
  EXPECT_EQ(fromGame.status, 1);  // a new game: switch 3 OFF, variable 4 0

  // The game and the save come from options this time, with the script unchanged. Both assertions
  // now hold, so the status goes from 1 to 0.
  SimRun fromSave = runSim("--json --game " + dir + " --save " + dir + "/Save01.lsd SCRIPT", trace);
  EXPECT_EQ(fromSave.status, 0) << fromSave.out << fromSave.err;
  EXPECT_TRUE(has(fromSave.out, "EventID: 5\\nEventName: Bat\\n")) << "the save's map is the current one";

  // The script names event 5 before it changes to map 3, where the game calls that event Bat. The
  // given name must survive the map being loaded, and hero 2 likewise keeps the script's name.
  SimRun chosen = runSim("--json SCRIPT", "game " + dir + "\nmapevent 5 \"Mine\"\nmap 3\nhero 2 \"Bea\"\n" + trace);
  EXPECT_TRUE(has(chosen.out, "EventID: 5\\nEventName: Mine\\n")) << "the script's own names stand over the game's";
  EXPECT_TRUE(has(chosen.out, "Hero (Bea) Level"));

  const struct {
    std::string script, error;
  } errors[] = {
      {"map 3\n", ":1: 'map' needs the game: name it first with 'game DIR' or --game\n"},
      {"game " + dir + "\nmap 9\n", ":2: " + dir + "/Map0009.lmu: at byte 0: map 9 has no map file\n"},
      {"save " + dir + "/Map0001.lmu\n", ":1: " + dir + "/Map0001.lmu: at byte 0: not a game file of this kind "
                                         "(expected the header LcfSaveData)\n"},
  };
  for (const auto& e : errors) {
    SimRun run = runSim("SCRIPT", e.script + trace);
    EXPECT_EQ(run.status, 2) << e.script;
    // The error output must equal this one message, so the trace that follows the failing line
    // adds nothing to it.
    EXPECT_EQ(run.err, scriptPath() + e.error) << e.script;
  }

  // The start map's file missing: the database's names still come; the map is named when needed.
  unlink((dir + "/Map0001.lmu").c_str());
  SimRun noStartMap = runSim("--json SCRIPT", "game " + dir + "\n" + trace);
  EXPECT_TRUE(has(noStartMap.out, "Hero (Brianna) Level")) << noStartMap.err;
  // The same missing file is an error once the script asks for map 1 by name, while starting the
  // game without it is accepted above.
  EXPECT_EQ(runSim("SCRIPT", "game " + dir + "\nmap 1\n").status, 2);
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

}  // namespace
}  // namespace vesk::sim
