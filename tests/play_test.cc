// `vesk-sim play`: the game frame by frame as the engine schedules it, shown by the frames in
// which lines ran, and what the frames find (freezes, stalls, spins, endless waits).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/game_writer.h"
#include "tests/sim_run.h"

namespace vesk::sim {
namespace {

using testgame::Line;
using testgame::Page;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each executed line as "FRAME:LIST:LINE", LIST "c3" for common event 3 or "e5p2" for event 5,
// page 2, in the order they ran.
std::vector<std::string> linesRun(const std::string& json) {
  static const std::regex kLine(
      R"("type":"line","frame":(\d+),(?:"common_event":(\d+)|"map":\d+,"event":(\d+),"page":(\d+)),"line":(\d+))");
  std::vector<std::string> lines;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), kLine); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const std::string list = m[2].matched ? "c" + m[2].str() : "e" + m[3].str() + "p" + m[4].str();
    lines.push_back(m[1].str() + ":" + list + ":" + m[5].str());
  }
  return lines;
}

// The frames in which line `line` of `list` ran.
std::vector<int> framesOf(const std::vector<std::string>& lines, const std::string& list, int line) {
  std::vector<int> frames;
  const std::string suffix = ":" + list + ":" + std::to_string(line);
  for (const std::string& l : lines) {
    if (l.size() > suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0) {
      frames.push_back(std::stoi(l.substr(0, l.find(':'))));
    }
  }
  return frames;
}

Line op(int32_t variable, int32_t operation, int32_t value) { return Line{10220, 0, "", {0, variable, variable, operation, 0, value, 0}}; }
Line setSwitch(int32_t id, bool on) { return Line{10210, 0, "", {0, id, id, on ? 0 : 1}}; }
Line wait(int32_t tenths) { return Line{11410, 0, "", {tenths, 0}}; }
Page page(std::vector<Line> lines, int32_t trigger, int32_t switchA = 0) {
  Page p;
  p.lines = std::move(lines);
  p.trigger = trigger;
  if (switchA != 0) {
    p.conditionFlags = 1;
    p.switchA = switchA;
  }
  return p;
}

class Play : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vesk_playXXXXXX";
    dir_ = mkdtemp(pattern);
    game_.switchCount = 20;
    game_.variableCount = 20;
    game_.switchNames = {"", "", "", "", "Intro done"};
    game_.startMap = 1;
  }
  void TearDown() override { EXPECT_EQ(std::system(("rm -rf " + dir_).c_str()), 0); }
  SimRun play(const std::string& options) {
    testgame::writeGame(dir_, game_);
    return runSim("play --json --lines " + options + " " + dir_);
  }
  std::string dir_;
  testgame::Game game_;
};

TEST_F(Play, OneFrameRunsParallelCommonEventsThenParallelMapEventsThenTheForegroundEachByRisingId) {
  game_.commonEvents = {{2, "Second", {op(2, 1, 1)}, 4}, {1, "First", {op(1, 1, 1)}, 4}, {3, "Off", {op(3, 1, 1)}, 4, 9}};
  game_.maps = {{1, "Field", {{3, "Late", 0, 0, {page({op(4, 1, 1)}, 4)}},
                              {1, "Early", 0, 0, {page({op(5, 1, 1)}, 4)}},
                              {2, "Auto", 0, 0, {page({op(6, 1, 1), Line{12320, 0, "", {}}}, 3)}}}}};
  const SimRun run = play("--frames 2");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const std::vector<std::string> lines = linesRun(run.out);
  // Frame 0 is the pre-update pass: parallel lists only. A parallel list without a wait runs
  // whole (its end line too) and starts again the next frame; common event 3's switch is OFF.
  const std::vector<std::string> expected = {
      "0:c1:1", "0:c1:2", "0:c2:1", "0:c2:2", "0:e1p1:1", "0:e1p1:2", "0:e3p1:1", "0:e3p1:2",
      "1:c1:1", "1:c1:2", "1:c2:1", "1:c2:2", "1:e1p1:1", "1:e1p1:2", "1:e3p1:1", "1:e3p1:2", "1:e2p1:1", "1:e2p1:2", "1:e2p1:3",
      "2:c1:1", "2:c1:2", "2:c2:1", "2:c2:2", "2:e1p1:1", "2:e1p1:2", "2:e3p1:1", "2:e3p1:2"};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(has(run.out, R"("type":"state","switches":{},"variables":{"1":3,"2":3,"4":3,"5":3,"6":1},"frames":2,"map":1})"))
      << run.out;
}

TEST_F(Play, WaitsTakeSixFramesATenthAndZeroTakesOne) {
  game_.commonEvents = {{1, "Clock", {wait(5), op(1, 1, 1), wait(0), op(2, 1, 1)}, 4}};
  game_.maps = {{1, "Field", {}}};
  const std::vector<std::string> lines = linesRun(play("--frames 40").out);
  EXPECT_EQ(framesOf(lines, "c1", 1), (std::vector<int>{0, 32}));  // 30 frames of wait, then a frame to restart
  EXPECT_EQ(framesOf(lines, "c1", 2), (std::vector<int>{30}));
  EXPECT_EQ(framesOf(lines, "c1", 4), (std::vector<int>{31}));
}

TEST_F(Play, LinesThatTakeFramesHoldTheForegroundAsLongAsTheyLast) {
  struct Case {
    const char* what;
    std::vector<Line> lines;  // run by an autorun from frame 1; then the line whose frame is looked at
    const char* options;
    int frame;
  };
  const Line route{11330, 0, "", {10005, 0, 0, 0, 1, 1, 1}};  // three steps
  const Case cases[] = {
      {"tint with its wait flag: 1 s", {Line{11030, 0, "", {100, 100, 100, 100, 10, 1}}}, "", 61},
      {"tint without it", {Line{11030, 0, "", {100, 100, 100, 100, 10, 0}}}, "", 1},
      {"shake with its wait flag: 0.5 s", {Line{11050, 0, "", {5, 5, 5, 1}}}, "", 31},
      {"pan with its wait flag", {Line{11060, 0, "", {0, 0, 0, 0, 1}}}, "--assume effect-frames=12", 13},
      {"wait for all movement: three steps, from the next frame", {route, Line{11340, 0, "", {}}},
       "--assume route-step-frames=8", 26},
      {"erase screen, a fade: everything stands still 35 frames", {Line{11010, 0, "", {0}}}, "", 36},
      {"show screen, instant", {Line{11020, 0, "", {20}}}, "", 2},
      {"a battle", {Line{10710, 0, "", {0, 1}}}, "--assume scene-frames=5", 6},
      {"key input with its wait flag and a key", {Line{11610, 0, "", {4, 1}}}, "--assume key=3", 1},
  };
  for (const Case& c : cases) {
    std::vector<Line> lines = c.lines;
    lines.push_back(op(1, 0, 1));
    lines.push_back(Line{12320, 0, "", {}});
    game_.maps = {{1, "Stage", {{1, "Show", 0, 0, {page(lines, 3)}}}}};
    const std::vector<std::string> run = linesRun(play(std::string("--frames 80 ") + c.options).out);
    EXPECT_EQ(framesOf(run, "e1p1", static_cast<int>(c.lines.size()) + 1), (std::vector<int>{c.frame})) << c.what;
  }
}

TEST_F(Play, APageChangeDropsTheRunningParallelListAtOnceAndTheNewPageStartsAtTheEventsNextUpdate) {
  game_.maps = {{1, "Field", {{5, "Switcher", 0, 0, {page({setSwitch(1, true), op(2, 0, 1)}, 4),
                                                      page({op(3, 1, 1)}, 4, 1)}}}}};
  const SimRun run = play("--frames 2");
  const std::vector<std::string> lines = linesRun(run.out);
  EXPECT_EQ(lines, (std::vector<std::string>{"0:e5p1:1", "1:e5p2:1", "1:e5p2:2", "2:e5p2:1", "2:e5p2:2"}));
  EXPECT_FALSE(has(run.out, R"("2":1)")) << "the line after the switch ran";
}

TEST_F(Play, AnAutorunSwitchedOnByALowerParallelEventStartsThatFrameAndByTheForegroundAFrameLate) {
  game_.maps = {{1, "Field", {{1, "Lever", 0, 0, {page({setSwitch(2, true), wait(100)}, 4)}},
                              {2, "Door", 0, 0, {page({}, 0), page({setSwitch(3, true), Line{12320, 0, "", {}}}, 3, 2)}},
                              {3, "Bell", 0, 0, {page({}, 0), page({op(1, 1, 1), Line{12320, 0, "", {}}}, 3, 3)}}}}};
  const std::vector<std::string> lines = linesRun(play("--frames 3").out);
  EXPECT_EQ(framesOf(lines, "e2p2", 1), (std::vector<int>{1}));  // the lever's switch, frame 0: the door at frame 1
  EXPECT_EQ(framesOf(lines, "e3p2", 1), (std::vector<int>{2}));  // the door's switch in the foreground: a frame later
}

TEST_F(Play, TransferFromTheForegroundCarriesItsListToTheNewMapAfterFadesAndThePreUpdatePass) {
  game_.maps = {{1, "Town", {{1, "Town clock", 0, 0, {page({op(1, 1, 1)}, 4)}},
                             {2, "Gate", 0, 0, {page({Line{12410, 0, "@activate_script_debugging", {}},
                                                      Line{10810, 0, "", {2, 3, 4, 0}}, op(2, 0, 7),
                                                      Line{12320, 0, "", {}}}, 3)}}}},
                {2, "Forest", {{1, "Forest clock", 0, 0, {page({op(3, 1, 1)}, 4)}}}}};
  const SimRun run = play("--frames 75");
  const std::vector<std::string> lines = linesRun(run.out);
  // Frame 1: the town's clock, then the gate reserves the transfer and yields. 35 frames fade
  // out; the forest's pre-update pass runs at frame 36; 35 frames fade in; the gate's list goes
  // on at frame 71 in a pass of the foreground alone; frame 72 is the forest's first.
  EXPECT_EQ(framesOf(lines, "e1p1", 1), (std::vector<int>{0, 1, 36, 72, 73, 74, 75}));
  EXPECT_EQ(framesOf(lines, "e2p1", 3), (std::vector<int>{71}));
  EXPECT_TRUE(has(run.out, R"("variables":{"1":2,"2":7,"3":5},"frames":75,"map":2})")) << run.out;
  // The gate's lines stay placed on the town; the engine passes them on with event ID 0.
  EXPECT_TRUE(has(run.out, R"({"type":"line","frame":71,"map":1,"event":2,"page":1,"line":3,"code":10220})")) << run.out;
  const size_t box = run.out.find(R"({"type":"box","frame":71,)");
  ASSERT_NE(box, std::string::npos) << run.out;
  const std::string boxRecord = run.out.substr(box, run.out.find('\n', box) - box);
  EXPECT_TRUE(has(boxRecord, R"("map":1,"map_name":"Town","event":2,)")) << boxRecord;
  EXPECT_TRUE(has(boxRecord, R"("text":"Common EventID: 0)")) << boxRecord;
}

TEST_F(Play, ASaveResumesAParallelListAtItsLineWithItsWaitAndSaysWhatItResumed) {
  const std::vector<Line> clock = {op(1, 1, 1), wait(1), op(2, 1, 1), wait(1)};
  game_.maps = {{1, "Field", {{4, "Clock", 0, 0, {page(clock, 4)}}}}};
  testgame::writeGame(dir_, game_);
  const std::string scripts = testgame::savedScripts(
      "", {{4, testgame::interpreterState({{clock, 2, 4}}, 2)}}, {});
  testgame::writeFile(dir_ + "/Save01.lsd", testgame::saveFile({}, {}, 1, 0, 0, scripts));
  const SimRun run = runSim("play --json --lines --frames 9 --save " + dir_ + "/Save01.lsd " + dir_);
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  // Two frames of its wait left: line 3 and the next wait at frame 2, its end six frames later,
  // and line 1 again the frame after.
  EXPECT_EQ(linesRun(run.out),
            (std::vector<std::string>{"2:e4p1:3", "2:e4p1:4", "8:e4p1:5", "9:e4p1:1", "9:e4p1:2"}));
  EXPECT_TRUE(has(run.out, "map event 4's parallel list: resumed at line 3")) << run.out;

  // Saved against another version of the map: the engine starts the list afresh, and so does the play.
  testgame::writeFile(dir_ + "/Save02.lsd", testgame::saveFile({}, {}, 1, 0, 0, scripts, 7));
  const SimRun edited = runSim("play --json --lines --frames 1 --save " + dir_ + "/Save02.lsd " + dir_);
  EXPECT_EQ(linesRun(edited.out), (std::vector<std::string>{"1:e4p1:1", "1:e4p1:2"}));
  EXPECT_TRUE(has(edited.out, "map event 4's parallel list: dropped, because the map file was saved again")) << edited.out;

  // A saved script that does not decode: the save is refused, named with the place.
  const std::string broken =
      testgame::chunk(0x01, testgame::records({{1, testgame::chunk(0x02, std::string("\x81", 1))}})) + '\0';
  testgame::writeFile(dir_ + "/Save03.lsd", testgame::saveFile({}, {}, 1, 0, 0, testgame::savedScripts(broken, {}, {})));
  const SimRun bad = runSim("play --frames 1 --save " + dir_ + "/Save03.lsd " + dir_);
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(has(bad.err, "Save03.lsd")) << bad.err;
}

TEST_F(Play, AWindowHoldsTheForegroundForMessageFramesAndAParallelListSevenFramesMore) {
  game_.commonEvents = {{1, "Herald", {Line{10110, 0, "Hear ye", {}}, op(1, 1, 1), wait(100)}, 4}};
  game_.maps = {{1, "Square", {{2, "Crier", 0, 0, {page({Line{10110, 0, "Welcome", {}}, op(2, 1, 1), Line{12320, 0, "", {}}}, 3)}}}}};
  const std::vector<std::string> lines = linesRun(play("--frames 40 --assume message-frames=10").out);
  // The herald's window opens at frame 0 and holds the foreground until it closes at frame 10;
  // the herald goes on 7 frames after that. The crier's window then opens at frame 10 and closes
  // at frame 20, where the crier goes on.
  EXPECT_EQ(framesOf(lines, "c1", 2), (std::vector<int>{17}));
  EXPECT_EQ(framesOf(lines, "e2p1", 1), (std::vector<int>{10}));
  EXPECT_EQ(framesOf(lines, "e2p1", 2), (std::vector<int>{20}));

  // A foreground waiting when a parallel list's window opens (frames 6 to 14): its wait counts
  // down meanwhile, as on the runtime, or stands still, as a reading of the engine has it.
  game_.commonEvents = {{1, "Herald", {wait(1), Line{10110, 0, "Hear ye", {}}, wait(100)}, 4}};
  game_.maps = {{1, "Square", {{2, "Crier", 0, 0, {page({wait(2), op(2, 1, 1), Line{12320, 0, "", {}}}, 3)}}}}};
  EXPECT_EQ(framesOf(linesRun(play("--frames 40 --assume message-frames=10").out), "e2p1", 2), (std::vector<int>{15}));
  EXPECT_EQ(framesOf(linesRun(play("--frames 40 --assume message-frames=10 --assume window-pauses-wait=true").out),
                     "e2p1", 2),
            (std::vector<int>{22}));
}

TEST_F(Play, ThePlayerStartsAnEventAtAFrameWhenTheForegroundIsIdleThen) {
  game_.maps = {{1, "Field", {{1, "Intro", 0, 0, {page({wait(2), Line{12320, 0, "", {}}}, 3)}},
                              {3, "Sign", 0, 0, {page({op(7, 0, 42)}, 0)}},
                              {4, "Trap", 0, 0, {page({op(8, 0, 1)}, 1)}}}}};
  const SimRun run = play("--frames 30 --action 3 --at 5 --touch 4 --action 1");
  const std::vector<std::string> lines = linesRun(run.out);
  // The intro ends at frame 13, after the player's turn in that frame: the player acts at frame 14,
  // the action asked for at frame 5 and the touch asked for at once alike.
  EXPECT_EQ(framesOf(lines, "e3p1", 1), (std::vector<int>{14}));
  EXPECT_EQ(framesOf(lines, "e4p1", 1), (std::vector<int>{14}));
  EXPECT_TRUE(has(run.out, "action 1 never started the event")) << run.out;  // an autorun: no key starts it
}

TEST_F(Play, ASaveResumesTheForegroundFirstAndAParallelCommonEventAtTheirLines) {
  const std::vector<Line> talk = {op(1, 0, 1), Line{10110, 0, "Hello", {}}, setSwitch(9, true)};
  const std::vector<Line> clock = {op(3, 1, 1), op(4, 1, 1)};
  game_.commonEvents = {{5, "Clock", clock, 4}, {6, "Opening", {setSwitch(9, false)}, 3, 9}};
  game_.maps = {{1, "Field", {{2, "Guard", 0, 0, {page(talk, 0)}}}}};
  testgame::writeGame(dir_, game_);
  const std::string scripts = testgame::savedScripts(testgame::interpreterState({{talk, 2, 2}}),
                                                     {}, {{5, testgame::interpreterState({{clock, 1, 0}})}});
  testgame::writeFile(dir_ + "/Save01.lsd", testgame::saveFile({}, {}, 1, 0, 0, scripts));
  const SimRun run = runSim("play --json --lines --frames 1 --save " + dir_ + "/Save01.lsd " + dir_);
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  // The clock goes on at its line 2; the guard's talk at its line 3, before the autorun common event.
  EXPECT_EQ(linesRun(run.out), (std::vector<std::string>{"1:c5:2", "1:c5:3", "1:e2p1:3", "1:e2p1:4", "1:c6:1", "1:c6:2"}));
  EXPECT_TRUE(has(run.out, "the foreground: resumed at line 3 of map event 2")) << run.out;
  EXPECT_TRUE(has(run.out, "common event 5's list: resumed at line 2 of common event 5")) << run.out;
}

TEST_F(Play, TransfersThatNeverEndAndATransferIntoAMissingMap) {
  const Line toMap9{10810, 0, "", {9, 0, 0, 0}};
  game_.maps = {{1, "Loop", {{1, "Mover", 0, 0, {page({Line{12210, 0, "", {}}, Line{10810, 1, "", {1, 0, 0, 0}},
                                                       Line{10, 1, "", {}}, Line{22210, 0, "", {}}}, 3)}}}}};
  SimRun run = play("--frames 1000");
  EXPECT_TRUE(has(run.out, R"("kind":"freeze")")) << run.err << run.out;  // it moves the party for ever
  game_.maps = {{1, "Edge", {{1, "Cliff", 0, 0, {page({toMap9}, 3)}}}}};
  run = play("--frames 100");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(has(run.err, "Map0009.lmu")) << run.err;
}

TEST_F(Play, AnAutorunWhosePageNeverEndsIsAFreezeWithItsCycleAndTheConditionThatHoldsIt) {
  game_.maps = {{1, "Field", {{1, "Intro", 0, 0, {page({setSwitch(3, true), wait(1)}, 3),
                                                  page({}, 0, 5)}}}}};
  const SimRun run = play("--frames 600");
  EXPECT_EQ(run.status, 1) << run.err;
  const std::regex finding(R"re(\{"type":"finding","kind":"freeze","frame":(\d+),.*"event":1,.*"cycle":(\d+),"message":"([^"]*)"\})re");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, finding)) << run.out;
  EXPECT_EQ(m[2].str(), "6");  // six frames of wait; it ran across frames, so it restarts in the frame it ended
  EXPECT_TRUE(has(m[3].str(), "switch 5 'Intro done' stays OFF (page 2 needs it ON)")) << m[3].str();
  EXPECT_LT(std::stoi(m[1].str()), 20);

  // A list that never ends holds the game by its own lines: the report says where it is.
  game_.maps = {{1, "Field", {{1, "Lecture", 0, 0, {page({Line{12210, 0, "", {}}, Line{11410, 1, "", {1, 0}},
                                                         Line{10, 1, "", {}}, Line{22210, 0, "", {}}}, 3)}}}}};
  const SimRun endless = play("--frames 600");
  EXPECT_TRUE(has(endless.out, "holds the foreground and never ends (it is at map event 1, page 1, line 3, in the loop "
                               "that goes back to line 1)")) << endless.out;
}

TEST_F(Play, AnAutorunThatEndsItselfAfterAWhileIsNoFinding) {
  // Counts to 100 and then turns its own page off: not a freeze, though it holds the game that long.
  game_.maps = {{1, "Field", {{1, "Counter", 0, 0, {page({op(1, 1, 1), Line{12010, 0, "", {1, 1, 0, 100, 1, 0}},
                                                          setSwitch(5, true), Line{10, 1, "", {}}, Line{22011, 0, "", {}}}, 3),
                                                     page({}, 0, 5)}}}}};
  const SimRun run = play("--frames 300 --stall-frames 200");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(has(run.out, R"("type":"finding")")) << run.out;
}

TEST_F(Play, AnAutorunHeldWhileAParallelClockRunsIsAStallAndAParallelLoopWithoutWaitIsASpin) {
  game_.commonEvents = {{1, "Clock", {op(1, 1, 1), wait(0)}, 4},
                        {2, "Busy", {Line{12210, 0, "", {}}, op(2, 1, 1), Line{10, 1, "", {}}, Line{22210, 0, "", {}}}, 4}};
  game_.maps = {{1, "Field", {{1, "Intro", 0, 0, {page({wait(1)}, 3), page({}, 0, 5)}}}}};
  testgame::writeGame(dir_, game_);
  const SimRun run = runSim("play --json --frames 150 --stall-frames 100 " + dir_);
  EXPECT_EQ(run.status, 1) << run.err;
  // Its first run (frames 1 to 6) is not counted: only frames held after it started again.
  EXPECT_TRUE(std::regex_search(run.out, std::regex(R"("kind":"stall","frame":106,.*"event":1,)"))) << run.out;
  EXPECT_TRUE(has(run.out, "has started again 17 times")) << run.out;
  EXPECT_TRUE(has(run.out, "no line that ran in those frames wrote any of them")) << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex(R"("kind":"spin","frame":0,"common_event":2,.*"line":\d+,)")))
      << run.out;
  EXPECT_TRUE(has(run.out, "in the loop that goes back to line 1")) << run.out;
  EXPECT_FALSE(has(run.out, R"("kind":"freeze")")) << run.out;
}

TEST_F(Play, AWaitForAKeyNoSettingPressesStopsThePlayWithANoteAndNoFinding) {
  game_.maps = {{1, "Field", {{2, "Prompt", 0, 0, {page({Line{11610, 0, "", {4, 1}}, op(1, 0, 1), Line{12320, 0, "", {}}}, 3)}}}}};
  SimRun run = play("--frames 20");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, R"("type":"finding")")) << run.out;
  EXPECT_TRUE(std::regex_search(
      run.out, std::regex(R"("type":"note","frame":1,"map":1,.*"event":2,.*"line":1,"message":"the play stops at frame 1: )"
                          R"(the game waits for a key at map 1 'Field', event 2 'Prompt' at \(0,0\), page 1, line 1; key=N presses one")")))
      << run.out;
  EXPECT_TRUE(has(run.out, R"("frames":1,)")) << run.out;
  run = play("--frames 20 --assume key=5");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, R"("variables":{"1":1,"4":5})")) << run.out;
}

Line message(const std::string& text, int32_t indent = 0) { return Line{10110, indent, text, {}}; }
Line end(int32_t indent) { return Line{10, indent, "", {}}; }
// Show choices with its options' texts, each option's body as given (each closed by an end line).
std::vector<Line> choices(const std::vector<std::pair<std::string, std::vector<Line>>>& options) {
  std::string summary;
  for (const auto& option : options) summary += (summary.empty() ? "" : ", ") + option.first;
  std::vector<Line> lines{Line{10140, 0, summary, {0}}};
  for (size_t i = 0; i < options.size(); ++i) {
    lines.push_back(Line{20140, 0, options[i].first, {static_cast<int32_t>(i)}});
    for (Line body : options[i].second) {
      body.indent += 1;
      lines.push_back(body);
    }
    lines.push_back(end(1));
  }
  lines.push_back(Line{20141, 0, "", {}});
  return lines;
}

TEST_F(Play, ACutsceneThatRunsOnceIsNoStallHoweverLongAndAMessageThatRestartsForEverIs) {
  // Forty messages (2,400 frames) and then the intro ends itself: the player acts afterwards.
  std::vector<Line> intro;
  for (int i = 0; i < 40; ++i) intro.push_back(message("line " + std::to_string(i)));
  intro.push_back(setSwitch(5, true));
  game_.maps = {{1, "Field", {{1, "Intro", 0, 0, {page(intro, 3), page({}, 0, 5)}}}}};
  SimRun run = play("--frames 3000 --stall-frames 600");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(has(run.out, R"("type":"finding")")) << run.out;

  // A cutscene in phases: each run of the autorun plays one phase of three messages and ends;
  // it starts again five times (900 frames in all), and the last run ends the scene.
  std::vector<Line> phases;
  for (int32_t k = 0; k < 5; ++k) {
    phases.push_back(Line{12010, 0, "", {1, 1, 0, k, 0, 0}});  // variable 1 == k
    for (int i = 0; i < 3; ++i) phases.push_back(message("phase " + std::to_string(k), 1));
    phases.push_back(op(1, 0, k + 1));
    phases.back().indent = 1;
    phases.push_back(Line{12310, 1, "", {}});  // this run ends here
    phases.push_back(end(1));
    phases.push_back(Line{22011, 0, "", {}});
  }
  phases.push_back(Line{12010, 0, "", {1, 1, 0, 5, 0, 0}});
  phases.push_back(setSwitch(5, true));
  phases.back().indent = 1;
  phases.push_back(end(1));
  phases.push_back(Line{22011, 0, "", {}});
  game_.maps = {{1, "Field", {{1, "Intro", 0, 0, {page(phases, 3), page({}, 0, 5)}}}}};
  run = play("--frames 1500 --stall-frames 300");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(has(run.out, R"("type":"finding")")) << run.out;
  EXPECT_TRUE(has(run.out, R"("switches":{"5":true})")) << run.out;

  // The same message for ever: a message waits only to be closed, it is no answer.
  game_.maps = {{1, "Field", {{1, "Nag", 0, 0, {page({message("Wake up")}, 3)}}}}};
  run = play("--frames 3000");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(has(run.out, R"("kind":"freeze")")) << run.out;
  EXPECT_FALSE(has(run.out, "whatever the player answers")) << run.out;
}

TEST_F(Play, AChoiceLoopTheRightOptionLeavesIsNoFreezeAndItsNoteNamesTheOption) {
  std::vector<Line> menu{Line{12110, 0, "", {1}}};
  for (Line l : choices({{"Talk", {}}, {"Look", {}}, {"Done", {setSwitch(5, true), Line{12310, 0, "", {}}}}})) menu.push_back(l);
  menu.push_back(Line{12120, 0, "", {1}});
  game_.maps = {{1, "Start", {{1, "Menu", 0, 0, {page(menu, 3), page({}, 0, 5)}}}}};
  SimRun run = play("--frames 1200");
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_FALSE(has(run.out, R"("type":"finding")")) << run.out;
  EXPECT_TRUE(std::regex_search(
      run.out, std::regex(R"("type":"note","frame":\d+,"map":1,"map_name":"Start","event":1,"event_name":"Menu",.*"line":2,)"
                          R"("message":"the hold at frame 1 ends when option 3 'Done' is chosen at map 1 'Start', event 1 'Menu')")))
      << run.out;

  // Every option comes back to the menu: a freeze, whatever the player answers.
  menu = {Line{12110, 0, "", {1}}};
  for (Line l : choices({{"Talk", {}}, {"Look", {}}})) menu.push_back(l);
  menu.push_back(Line{12120, 0, "", {1}});
  game_.maps = {{1, "Start", {{1, "Menu", 0, 0, {page(menu, 3), page({}, 0, 5)}}}}};
  run = play("--frames 1200");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_TRUE(has(run.out, R"("kind":"freeze")")) << run.out;
  EXPECT_TRUE(has(run.out, "whatever the player answers: vesk-sim tried option 2 'Look' at map event 1 'Menu', page 1, line 2"))
      << run.out;
}

TEST_F(Play, AKeyDrivenMenuHeldByAnAutorunIsNoStallWhenAParallelListWaitsForTheKeyThatEndsIt) {
  // The autorun holds the hero; a parallel common event waits for the cancel key (10-parameter
  // layout: decision and cancel), and a branch on the key it stores ends the hold.
  game_.commonEvents = {{1, "Keys", {Line{11610, 0, "", {4, 1, 0, 1, 1, 0, 0, 0, 0, 0}},
                                     Line{12010, 0, "", {1, 4, 0, 6, 0, 0}}, Line{10210, 1, "", {0, 5, 5, 0}}, end(1),
                                     Line{22011, 0, "", {}}}, 4}};
  game_.maps = {{1, "Field", {{1, "Hold", 0, 0, {page({wait(1)}, 3), page({}, 0, 5)}}}}};
  SimRun run = play("--frames 1500 --stall-frames 300");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, R"("type":"finding")")) << run.out;
  EXPECT_TRUE(has(run.out, "ends when the cancel key (6) is pressed at common event 1 'Keys', line 1")) << run.out;

  // The same menu polled: the key input does not wait, the parallel list waits a frame a pass, and
  // the autorun runs once, looping until the switch comes.
  game_.commonEvents = {{1, "Keys", {Line{11610, 0, "", {4, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
                                     Line{12010, 0, "", {1, 4, 0, 6, 0, 0}}, Line{10210, 1, "", {0, 5, 5, 0}}, end(1),
                                     Line{22011, 0, "", {}}, wait(0)}, 4}};
  game_.maps = {{1, "Field", {{1, "Hold", 0, 0, {page({Line{12210, 0, "", {}}, Line{12010, 1, "", {0, 5, 0}},
                                                       Line{12220, 2, "", {}}, end(2), Line{22011, 1, "", {}}, Line{11410, 1, "", {1, 0}},
                                                       end(1), Line{22210, 0, "", {}}}, 3),
                                                 page({}, 0, 5)}}}}};
  run = play("--frames 1500 --stall-frames 300");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, R"("type":"finding")")) << run.out;
  EXPECT_TRUE(has(run.out, "ends when the cancel key (6) is pressed at common event 1 'Keys', line 1")) << run.out;
}

TEST_F(Play, ANameThePlayerMustEnterIsTriedWithTheNamesTheGameComparesAndAChangedNameIsRead) {
  // A password at the gate: the name scene for hero 1, then a branch on the name; a wrong one
  // says so and the autorun starts again.
  game_.heroes = {"Hero"};
  auto gate = [](std::vector<Line> before) {
    before.push_back(Line{12010, 0, "Bea", {5, 1, 1}});  // hero 1's name is "Bea": a near miss
    before.push_back(message("Not her.", 1));
    before.push_back(end(1));
    before.push_back(Line{22011, 0, "", {}});
    before.push_back(Line{12010, 0, "Alex", {5, 1, 1}});
    before.push_back(setSwitch(5, true));
    before.back().indent = 1;
    before.push_back(end(1));
    before.push_back(Line{22010, 0, "", {}});  // else
    before.push_back(message("Wrong.", 1));
    before.push_back(end(1));
    before.push_back(Line{22011, 0, "", {}});
    return before;
  };
  game_.maps = {{1, "Gate", {{1, "Door", 0, 0, {page(gate({Line{10740, 0, "", {1, 0, 0}}}), 3), page({}, 0, 5)}}}}};
  SimRun run = play("--frames 1500 --stall-frames 300");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, R"("type":"finding")")) << run.out;
  EXPECT_TRUE(has(run.out, "ends when the name 'Alex' is entered at map 1 'Gate', event 1 'Door'")) << run.out;

  // The name given by a line is the one the branch reads: no scene, nothing assumed, no hold.
  game_.maps = {{1, "Gate", {{1, "Door", 0, 0, {page(gate({Line{10610, 0, "Alex", {1}}}), 3), page({}, 0, 5)}}}}};
  run = play("--frames 600");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, R"("type":"note")")) << run.out;
  EXPECT_FALSE(has(run.out, "which vesk-sim does not model")) << run.out;
  EXPECT_TRUE(has(run.out, R"("switches":{"5":true})")) << run.out;

  // A replay of another answer reads the names as the play had them: "Go" leaves only while the
  // hero is still called "Hero".
  std::vector<Line> menu{Line{12110, 0, "", {1}}};
  for (Line l : choices({{"Stay", {}},
                         {"Go", {Line{12010, 0, "Hero", {5, 1, 1}}, Line{10210, 1, "", {0, 5, 5, 0}}, end(1),
                                 Line{22011, 0, "", {}}, Line{12310, 0, "", {}}}}})) {
    menu.push_back(l);
  }
  menu.push_back(Line{12120, 0, "", {1}});
  game_.maps = {{1, "Gate", {{1, "Door", 0, 0, {page(menu, 3), page({}, 0, 5)}}}}};
  run = play("--frames 1200");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "ends when option 2 'Go' is chosen")) << run.out;
}

TEST_F(Play, AFindingAfterATransferNamesTheListsOwnMapAndAMissingMapIsOnlyAnErrorWhenEntered) {
  // The intro moves the party to map 2, whose event 1 is another event, and then never ends.
  game_.maps = {{1, "Village", {{1, "Intro", 0, 0, {page({Line{10810, 0, "", {2, 0, 0, 0}}, Line{12210, 0, "", {}}, wait(1),
                                                          end(1), Line{22210, 0, "", {}}}, 3)}}}},
                {2, "Forest", {{1, "Guard", 3, 3, {page({}, 0)}}}},
                {3, "Cave", {}}};
  testgame::writeGame(dir_, game_);
  ASSERT_EQ(std::remove((dir_ + "/Map0003.lmu").c_str()), 0);
  const SimRun run = runSim("play --json --frames 600 " + dir_);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(std::regex_search(run.out, std::regex(R"("kind":"freeze",.*"map":1,"map_name":"Village","event":1,"event_name":"Intro")")))
      << run.out;
  EXPECT_TRUE(has(run.out, "map event 1 'Intro', page 1 of map 1 holds the foreground")) << run.out;
  EXPECT_FALSE(has(run.out, "Guard")) << run.out;
  EXPECT_TRUE(has(run.out, R"("type":"note","message":"map 3 'Cave' has no map file (Map0003.lmu): a play that enters it stops there")"))
      << run.out;
}

TEST_F(Play, APlayFromASaveReadsThePartysPlaceMoneyItemsAndAnEventsPlace) {
  game_.commonEvents = {{1, "Look", {Line{10220, 0, "", {0, 1, 1, 0, 6, 10001, 1}},  // Player X
                                     Line{10220, 0, "", {0, 2, 2, 0, 6, 10001, 2}},  // Player Y
                                     Line{10220, 0, "", {0, 3, 3, 0, 7, 0, 0}},      // money
                                     Line{10220, 0, "", {0, 4, 4, 0, 4, 7, 0}},      // item 7 held
                                     Line{10220, 0, "", {0, 5, 5, 0, 6, 2, 1}},      // event 2's X
                                     Line{12010, 0, "", {3, 300, 0, 0, 0, 0}}, op(6, 0, 1), end(1), Line{22011, 0, "", {}},
                                     Line{10310, 0, "", {1, 0, 100}},  // money -= 100
                                     Line{10220, 0, "", {0, 8, 8, 0, 7, 0, 0}},
                                     Line{10220, 0, "", {0, 9, 9, 0, 7, 2, 0}},     // party size
                                     setSwitch(6, false)}, 3, 6}};
  game_.maps = {{1, "Field", {{2, "Crate", 9, 4, {page({}, 0)}}}}};
  testgame::writeGame(dir_, game_);
  testgame::writeFile(dir_ + "/Save01.lsd", testgame::saveFile({0, 0, 0, 0, 0, 1}, {}, 1, 3, 4, "", 1, 500, {{7, 2}}));
  const SimRun run = runSim("play --json --frames 5 --save " + dir_ + "/Save01.lsd " + dir_);
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_TRUE(has(run.out, R"("switches":{},"variables":{"1":3,"2":4,"3":500,"4":2,"5":9,"6":1,"8":400,"9":1})")) << run.out;
}

TEST_F(Play, OutputGrowsWithWhatCarriesInformationNotWithTheLinesASpinningListRuns) {
  // A parallel list that spends its whole budget every frame, with a note of the author's and a
  // plugin command in its loop.
  std::vector<Line> spin{Line{12210, 0, "", {}}, Line{12410, 1, "just a note", {}},
                         Line{12410, 1, "@add_variable_watch 3", {}}, end(1), Line{22210, 0, "", {}}};
  game_.commonEvents = {{1, "Spin", spin, 4}};
  game_.maps = {{1, "Field", {}}};
  testgame::writeGame(dir_, game_);
  const SimRun quiet = runSim("play --json --frames 5 " + dir_);
  EXPECT_FALSE(has(quiet.out, R"("name":"just)")) << quiet.out.substr(0, 2000);
  EXPECT_TRUE(has(quiet.out, R"("name":"add_variable_watch","result":false)")) << quiet.out.substr(0, 2000);

  // With --lines the list's lines are listed once (frame 0, its first spin), then counted.
  const SimRun lines = runSim("play --json --lines --frames 5 " + dir_);
  const std::vector<std::string> run = linesRun(lines.out);
  EXPECT_LE(run.size(), 10'000u);
  for (const std::string& l : run) EXPECT_EQ(l.substr(0, 2), "0:") << l;
  EXPECT_EQ(std::count(lines.out.begin(), lines.out.end(), '\n') - static_cast<long>(run.size()),
            std::count(quiet.out.begin(), quiet.out.end(), '\n') + 5)
      << "one count record a frame more than without --lines";
  EXPECT_TRUE(std::regex_search(lines.out, std::regex(R"("type":"lines","frame":5,"common_event":1,.*"count":10000\})")))
      << lines.out.substr(lines.out.size() - 2000);
}

TEST_F(Play, AScriptPlaysFromItsStateStartsAnEventByActionAndAsserts) {
  game_.maps = {{1, "Field", {{3, "Sign", 0, 0, {page({op(7, 0, 42)}, 0)}}}}};
  testgame::writeGame(dir_, game_);
  const std::string script = "game " + dir_ + "\nplay 5\naction 3\nplay 5\ncommon 1\n@assert_variable 7, 42, \"the sign was read\"\n"
                             "@assert_variable 7, 0, \"fails\"\n";
  const SimRun run = runSim("--json SCRIPT", script);
  EXPECT_EQ(run.status, 1) << run.err << run.out;
  EXPECT_TRUE(has(run.out, R"("keyword":"assert_variable","id":7,"expected":42,"actual":42,"held":true)")) << run.out;
  EXPECT_TRUE(has(run.out, R"("held":false,"message":"fails")")) << run.out;
}

TEST_F(Play, TheSameGameAndSeedGiveTheSameFrames) {
  game_.commonEvents = {{1, "Dice", {Line{10220, 0, "", {0, 1, 1, 0, 3, 1, 100}}, wait(0)}, 4}};
  game_.maps = {{1, "Field", {}}};
  const SimRun a = play("--frames 50 --seed 7"), b = play("--frames 50 --seed 7"), c = play("--frames 50 --seed 8");
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out);
}

}  // namespace
}  // namespace vesk::sim
