// `vesk-sim show`: listings of a game and of single files, git diff through show as textconv, and
// the code page a game is read in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <functional>
#include <regex>
#include <string>

#include "codepage/choice.h"
#include "tests/game_writer.h"
#include "tests/sim_run.h"
#include "codepage/codepage.h"

namespace vesk::sim {
namespace {

using testgame::Line;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string tempDir() {
  char pattern[] = "/tmp/vesk_showXXXXXX";
  return mkdtemp(pattern);
}

int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

testgame::Game townGame() {
  testgame::Game game;
  game.switchCount = 5;
  game.variableCount = 12;
  game.switchNames = {"", "", "Door open"};
  game.variableNames = {"", "", "", "", "", "", "", "", "", "", "", "Gold"};
  game.commonEvents = {{12, "Intro", {Line{10110, 0, "Welcome!", {}}, Line{10220, 0, "", {0, 12, 0, 1, 0, 100, 0}}}, 5}};
  testgame::Page shut, open;
  shut.lines = {Line{12010, 0, "", {0, 3, 0, 0, 0, 0}}, Line{12330, 1, "", {0, 12}}, Line{10, 1, "", {}},
                Line{22011, 0, "", {}}};
  open.lines = {Line{10810, 0, "", {2, 4, 5, 0}}};
  open.trigger = 3;
  open.conditionFlags = 1 | 4;
  open.switchA = 3;
  open.variable = 12;
  open.value = 50;
  open.comparison = 3;
  testgame::Page other;
  other.lines = {Line{11410, 0, "", {10}}};
  game.maps = {{1, "Town", {{5, "Door", 12, 7, {shut, open}}, {6, "Sign", 2, 2, {other}}}, 0},
               {2, "Cave", {{1, "Bat", 0, 0, {other}}}, 0}};
  game.startMap = 1;
  return game;
}

TEST(VeskSimShow, AGameItsPartsAndSingleFilesReadAsTheAuthorReadsThem) {
  const std::string dir = tempDir();
  testgame::writeGame(dir, townGame());

  SimRun all = runSim("show " + dir);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out,
            "code page 1252 (the system's code page)\n"
            "\ncommon event 12 'Intro': called only\n"
            "    1  Message: Welcome!\n"
            "    2  Variable[0012:Gold] += 100\n"
            "\nmap 1 'Town', event 5 'Door' at (12,7), page 1: action key\n"
            "    1  If Switch[0003:Door open] is ON\n"
            "    2    Call common event 12 'Intro'\n"
            "    3    (end)\n"
            "    4  End if\n"
            "\nmap 1 'Town', event 5 'Door' at (12,7), page 2: autorun; needs Switch[0003:Door open] ON, "
            "Variable[0012:Gold] > 50\n"
            "    1  Transfer player to map 2 'Cave' (4, 5)\n"
            "\nmap 1 'Town', event 6 'Sign' at (2,2), page 1: action key\n"
            "    1  Wait 1.0 s\n"
            "\nmap 2 'Cave', event 1 'Bat' at (0,0), page 1: action key\n"
            "    1  Wait 1.0 s\n");

  SimRun page = runSim("show --json " + dir + " map 1 event 5 page 2");
  EXPECT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.out,
            "{\"type\":\"game\",\"codepage\":1252,\"codepage_source\":\"default\"}\n"
            "{\"type\":\"list\",\"map\":1,\"event\":5,\"page\":2,\"header\":\"map 1 'Town', event 5 'Door' at (12,7), page 2: "
            "autorun; needs Switch[0003:Door open] ON, Variable[0012:Gold] > 50\"}\n"
            "{\"type\":\"listing\",\"map\":1,\"event\":5,\"page\":2,\"line\":1,\"code\":10810,\"indent\":0,"
            "\"parameters\":[2,4,5,0],\"string\":\"\",\"text\":\"Transfer player to map 2 'Cave' (4, 5)\"}\n");
  SimRun common = runSim("show --json " + dir + " common 12");
  EXPECT_TRUE(has(common.out, "{\"type\":\"listing\",\"common_event\":12,\"line\":1,\"code\":10110,\"indent\":0,"
                              "\"parameters\":[],\"string\":\"Welcome!\",\"text\":\"Message: Welcome!\"}\n"))
      << common.out;
  EXPECT_EQ(countOf(common.out, "\"type\":\"listing\""), 2);

  // One file alone, as git hands it over: a temporary copy, names from --game.
  const std::string copy = dir + "/tmp_x7_Map0001.lmu";
  ASSERT_EQ(std::system(("cp " + dir + "/Map0001.lmu " + copy).c_str()), 0);
  SimRun alone = runSim("show " + copy);
  EXPECT_TRUE(has(alone.out, "\nmap 1, event 5 'Door' at (12,7), page 1: action key\n"
                             "    1  If Switch[0003] is ON\n    2    Call common event 12\n"))
      << alone.out;
  SimRun named = runSim("show --game " + dir + " " + copy);
  EXPECT_TRUE(has(named.out, "\nmap 1 'Town', event 5 'Door' at (12,7), page 1: action key\n"
                             "    1  If Switch[0003:Door open] is ON\n    2    Call common event 12 'Intro'\n"))
      << named.out;
  SimRun database = runSim("show " + dir + "/database.ldb");
  EXPECT_TRUE(has(database.out, "    2  Variable[0012:Gold] += 100\n\nswitch 0003: Door open\n\nvariable 0012: Gold\n"))
      << database.out;
  SimRun tree = runSim("show " + dir + "/maptree.lmt");
  EXPECT_TRUE(has(tree.out, "\nmap 0001: Town (parent 0)\nmap 0002: Cave (parent 0)\n\nstart 0001 (0,0)\n")) << tree.out;
  // The same file always gives the same bytes.
  EXPECT_EQ(runSim("show " + dir).out, all.out);

  // What cannot be shown: a malformed file (as git's textconv expects: the error on standard
  // error and a failing status), a file of another kind, a part the game does not have.
  std::string broken = testgame::mapFile(townGame().maps[0]);
  broken.resize(broken.size() - 40);
  testgame::writeFile(copy, broken);
  const struct {
    std::string arguments, error;
  } errors[] = {
      {"show " + copy, copy + ": at byte "},
      {"show " + dir + "/Save99.lsd", dir + "/Save99.lsd: at byte 0: No such file"},
      {"show " + dir + " map 9", "the map tree has no map 9"},
      {"show " + dir + " map 1 event 9", "map 1 has no event 9"},
      {"show " + dir + " map 1 event 5 page 3", "event 5 of map 1 has no page 3"},
      {"show " + dir + " common 99", "the database has no common event 99"},
      {"show " + dir + " map x", "show GAME_DIR takes common N, map M [event E [page P]], or troop N [page P]"},
  };
  for (const auto& e : errors) {
    SimRun run = runSim(e.arguments);
    EXPECT_EQ(run.status, 2) << e.arguments;
    EXPECT_TRUE(has(run.err, e.error)) << e.arguments << ": " << run.err;
  }
  testgame::writeFile(dir + "/Save01.lsd", testgame::saveFile({1}, {}, 1));
  SimRun save = runSim("show " + dir + "/Save01.lsd");
  EXPECT_EQ(save.status, 2);
  EXPECT_TRUE(has(save.err, "not a map, database or map tree file (its header is 'LcfSaveData')")) << save.err;

  // A missing map file is reported, and the rest of the game is still listed.
  unlink((dir + "/Map0002.lmu").c_str());
  SimRun missing = runSim("show " + dir);
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(has(missing.err, "the map tree lists map 2, but its file is missing")) << missing.err;
  EXPECT_TRUE(has(missing.out, "event 6 'Sign'")) << missing.out;
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

std::string commandOutput(const std::string& command) {
  const std::string out = "/tmp/vesk_show_command.out";
  EXPECT_EQ(std::system((command + " > " + out + " 2>&1").c_str()), 0) << command;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// git diff, through show as the textconv (with `options`), of the town game committed and then
// changed by `change`.
std::string diffOfTown(const std::string& options, const std::function<void(testgame::Game&)>& change) {
  const std::string repo = tempDir();
  testgame::Game game = townGame();
  testgame::writeGame(repo, game);
  const std::string git = "cd " + repo + " && git -c user.name=t -c user.email=t@t -c init.defaultBranch=main ";
  testgame::writeFile(repo + "/.gitattributes", "*.lmu diff=vesk\n*.ldb diff=vesk\n*.lmt diff=vesk\n");
  commandOutput(git + "init -q && " + git + "add -A && " + git + "commit -qm v1");
  change(game);
  testgame::writeGame(repo, game);
  // VESK_SIM_PATH may carry an emulator in front: git runs the textconv through the shell.
  const std::string diff = commandOutput(
      git + "-c diff.vesk.textconv='LC_ALL=C " + std::string(VESK_SIM_PATH) + " show " + options + "--game .' " +
      "-c 'diff.vesk.xfuncname=^((map|common event|troop) .*)$' diff --no-color -U0");
  EXPECT_EQ(std::system(("rm -rf " + repo).c_str()), 0);
  return diff;
}

// git diff of two versions of a game, with show as the textconv the authors' guide sets up.
TEST(VeskSimShow, GitDiffThroughShowNamesTheChangedEventAndLineAndNothingElse) {
  if (std::system("git --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  const std::string diff = diffOfTown("", [](testgame::Game& game) {
    game.maps[0].events[0].pages[0].lines[1] = Line{12330, 1, "", {0, 13}};  // calls another common event now
  });
  EXPECT_TRUE(has(diff, "diff --git a/Map0001.lmu b/Map0001.lmu\n")) << diff;
  EXPECT_TRUE(has(diff, " @@ map 1 'Town', event 5 'Door' at (12,7), page 1: action key\n")) << diff;
  EXPECT_TRUE(has(diff, "\n-    2    Call common event 12 'Intro'\n+    2    Call common event 13\n")) << diff;
  EXPECT_EQ(countOf(diff, "\n-"), 2) << diff;  // the "--- a/" line and the changed line
  EXPECT_EQ(countOf(diff, "\n+"), 2) << diff;
  EXPECT_FALSE(has(diff, "Binary files")) << diff;
  EXPECT_FALSE(has(diff, "database.ldb")) << diff;  // unchanged files draw nothing
}

// The textconv form leaves line numbers out: a line inserted in a list is the only line of its
// diff, under the hunk name of its event and page.
TEST(VeskSimShow, TheTextconvFormKeepsADiffOfAnInsertedLineToThatLine) {
  if (std::system("git --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  const std::string diff = diffOfTown("--textconv ", [](testgame::Game& game) {
    auto& lines = game.maps[0].events[0].pages[0].lines;
    lines.insert(lines.begin(), Line{10110, 0, "Locked.", {}});  // every later line moves down one
  });
  EXPECT_TRUE(has(diff, " @@ map 1 'Town', event 5 'Door' at (12,7), page 1: action key\n+  Message: Locked.\n")) << diff;
  EXPECT_EQ(countOf(diff, "\n-"), 1) << diff;  // the "--- a/" line alone
  EXPECT_EQ(countOf(diff, "\n+"), 2) << diff;  // "+++ b/" and the inserted line
}

// A troop's battle pages are listed with the rest of the game, alone, and in JSON with their place.
TEST(VeskSimShow, BattlePagesAreListedUnderTheirTroop) {
  const std::string dir = tempDir();
  testgame::Game game = townGame();
  game.battlePages = {{Line{13310, 0, "", {3, 1, 0, 0, 0, 0}}, Line{1005, 1, "", {12}}, Line{10, 1, "", {}},
                       Line{23311, 0, "", {}}}};
  testgame::writeGame(dir, game);
  const std::string all = runSim("show " + dir).out;
  EXPECT_TRUE(has(all, "\ntroop 1 'Slimes', page 1\n    1  If enemy 2 can act\n    2    Call common event 12 'Intro'\n"))
      << all;
  const SimRun one = runSim("show " + dir + " troop 1 page 1");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_FALSE(has(one.out, "common event 12 'Intro':")) << one.out;
  EXPECT_TRUE(has(one.out, "troop 1 'Slimes', page 1")) << one.out;
  const std::string json = runSim("show --json " + dir + " troop 1").out;
  EXPECT_TRUE(has(json, R"({"type":"list","troop":1,"page":1,"header":"troop 1 'Slimes', page 1"})")) << json;
  EXPECT_TRUE(has(json, R"("troop":1,"page":1,"line":2,)")) << json;
  EXPECT_EQ(runSim("show " + dir + " troop 2").status, 2);
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

// Games whose database names only a few things outside ASCII, and no asset file either, but whose
// messages and choices are in their code page: the detector reads those too, and is sure of them.
TEST(VeskSimShow, TheCodePageIsDetectedFromTheMessagesAGameShows) {
  const struct {
    int codepage;
    std::vector<std::string> heroes, messages;
  } cases[] = {
      {1250,
       {"Ödön"},
       {"A kovács műhelyében öt új kardot készített a hősöknek.", "Menj északra a folyóig, és keresd meg a régi hidat!",
        "Köszönöm, hogy segítettél nekem a faluban.", "Az öreg bölcs azt mondta, hogy a sárkány a hegyekben él.",
        "Szeretnél pihenni a fogadóban éjszakára?", "Árvíztűrő tükörfúrógép", "A királynő levelét vidd el a várba.",
        "Ügyelj a farkasokra, ha sötétedés után indulsz útnak."}},
      {950,
       {"騎士"},
       {"騎士團長在城堡裡等待你的消息。", "請到北方的村莊把這封信交給國王。", "旅館老闆每天晚上都工作到很晚。",
        "你想在這裡休息一晚嗎？", "森林深處住著一位年老的魔法師。", "這把劍是你父親留給你的遺物。",
        "商人說明天早上船就會出發。", "小心！橋的另一邊有很多怪物。"}},
  };
  for (const auto& c : cases) {
    const Codepage codepage(c.codepage);
    const std::string dir = tempDir();
    testgame::Game game;
    for (const std::string& name : c.heroes) game.heroes.push_back(codepage.fromUtf8(name));
    std::vector<Line> lines;
    for (const std::string& m : c.messages) lines.push_back(Line{10110, 0, codepage.fromUtf8(m), {}});
    lines.push_back(Line{12410, 0, "\x82\xa0\x82\xa2", {}});  // a comment in another code page counts for nothing
    testgame::Page page;
    page.lines = lines;
    game.maps = {{1, "Town", {{1, "Guide", 0, 0, {page}}}, 0}};
    game.startMap = 1;
    testgame::writeGame(dir, game);
    const SimRun shown = runSim("show --json " + dir + " map 1");
    if (!codepage::canDetect()) {
      EXPECT_TRUE(has(shown.out, R"({"type":"game","codepage":1252,"codepage_source":"default"})")) << shown.out;
    } else {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(shown.out, m, std::regex(R"re(\{"type":"game","codepage":(\d+),"codepage_source":"detected","codepage_confidence":(\d+),"codepage_strings":(\d+)\})re")))
          << shown.out;
      EXPECT_EQ(std::stoi(m[1].str()), c.codepage) << shown.out;
      EXPECT_GE(std::stoi(m[2].str()), 50) << shown.out;
      EXPECT_EQ(std::stoi(m[3].str()), static_cast<int>(c.heroes.size() + c.messages.size())) << shown.out;
      EXPECT_TRUE(has(shown.out, c.messages[0])) << shown.out;
    }
    EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
  }
}

struct CodepageCase {
  int codepage;
  std::vector<std::string> names;  // UTF-8, stored in the code page
  std::string asset;               // UTF-8; empty: no asset file named so
};

// Games whose names are in one code page each, with an asset file the database names, and one
// whose long Japanese names alone tell the detector without any asset.
TEST(VeskSimShow, TheGamesCodePageComesFromItsSettingOrItsOwnTextsAndAssets) {
  const CodepageCase cases[] = {
      {932, {"勇者アレックス", "魔法使いの弟子"}, "タイトル画面"},
      {950, {"騎士團長", "藥水與寶石"}, "標題畫面"},
      {1250, {"Příliš žluťoučký kůň", "Dobrodružství"}, "Křivoklát"},
      {1252, {"Café Ærøskøbing", "Schlüssel"}, "Ærøskøbing"},
      {932, {"勇者アレックスは城の地下室で古い剣を見つけました", "魔法使いの弟子はまだ森の奥で薬草を探しています",
             "王様の手紙を持って北の村へ行ってください", "宿屋の主人は毎晩遅くまで働いています"},
       ""},
  };
  for (const CodepageCase& c : cases) {
    const Codepage codepage(c.codepage);
    const std::string dir = tempDir();
    testgame::Game game;
    for (const std::string& name : c.names) game.heroes.push_back(codepage.fromUtf8(name));
    if (!c.asset.empty()) {
      game.systemTexts = {codepage.fromUtf8(c.asset)};
      ASSERT_EQ(mkdir((dir + "/Title").c_str(), 0755), 0);
      testgame::writeFile(dir + "/Title/" + c.asset + ".png", "png");
    }
    game.maps = {{1, codepage.fromUtf8(c.names[0]), {}, 0}};
    testgame::writeGame(dir, game);
    // A build without a detector (the 32-bit test build) takes the system's code page.
    const std::string number = codepage::canDetect() ? std::to_string(c.codepage) : "1252";
    const std::string source = codepage::canDetect() ? "detected" : "default";
    SimRun shown = runSim("show --json " + dir + "/maptree.lmt --game " + dir);
    EXPECT_TRUE(has(shown.out, "{\"type\":\"game\",\"codepage\":" + number + ",\"codepage_source\":\"" + source +
                                   (codepage::canDetect() ? "\",\"codepage_confidence\":" : "\"}\n")))
        << c.asset << shown.out;
    if (codepage::canDetect()) {
      EXPECT_TRUE(has(shown.out, "\"name\":\"" + c.names[0] + "\"")) << shown.out;
    }
    SimRun lint = runSim("lint --json " + dir);
    EXPECT_TRUE(has(lint.out, "\"codepage\":" + number + ",\"codepage_source\":\"" + source + "\"")) << lint.out;

    // The game's own setting stands over detection, and --codepage over both.
    testgame::writeFile(dir + "/Game.ini", "[Game]\r\nTitle=x\r\n[Runtime]\r\nEncoding = 1251\r\n");
    SimRun set = runSim("show " + dir + " map 1");
    EXPECT_TRUE(has(set.out, "code page 1251 (Encoding=1251 in Game.ini)\n")) << set.out;
    SimRun chosen = runSim("show --json --codepage 1252 " + dir + " map 1");
    EXPECT_TRUE(has(chosen.out, "{\"type\":\"game\",\"codepage\":1252,\"codepage_source\":\"option\"}\n")) << chosen.out;
    EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
  }
}

}  // namespace
}  // namespace vesk::sim
