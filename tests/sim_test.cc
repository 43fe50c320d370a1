// vesk-sim as a user runs it: a process with a script, its output, its errors and its exit
// status; and its simulated engine's arithmetic.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "hostsim/stand_in_game.h"
#include "hostsim/engine_commands.h"
#include "runner/output.h"
#include "script/script_text.h"
#include "script/script.h"
#include "tests/sim_run.h"

namespace vesk::sim {
namespace {

TEST(VeskSim, TheTourGivesItsExpectedJsonAndFailsOnItsFailingAssertion) {
  SimRun run = runSim(std::string("--json ") + VESK_SOURCE_DIR "/examples/tour.vsk");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, VESK_SOURCE_DIR "/examples/tour.vsk:47: assertion failed: "
                     "'variable 12 should have reached 100 by now \"at the door\"'\n");
  EXPECT_EQ(run.out, slurp(VESK_SOURCE_DIR "/tests/golden/tour.jsonl"));
}

TEST(VeskSim, ExitStatusSaysWhetherAnAssertionFailed) {
  const std::string holds = "variable 1 = 5\nevent 1 page 1\n@assert_variable 1, 5, \"ok\"\ncmd 10220 0 1 0 1 0 1\n";
  SimRun ok = runSim("--json SCRIPT", holds);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "{\"type\":\"comment\",\"line\":3,\"name\":\"assert_variable\",\"result\":false}\n"
                    "{\"type\":\"assertion\",\"line\":3,\"keyword\":\"assert_variable\",\"id\":1,\"expected\":5,"
                    "\"actual\":5,\"held\":true,\"message\":\"ok\"}\n"
                    "{\"type\":\"summary\",\"boxes\":0,\"failed_assertions\":0,\"failed_lines\":[]}\n");

  SimRun failed = runSim("--json SCRIPT", holds + "@assert_variable 1, 5, \"now 6\"\n");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("{\"type\":\"box\",\"line\":5,\"caption\":\"Variable Assertion Failure\",\"icon\":\"error\","
                            "\"style\":16,\"text\":\"now 6\"}\n{\"type\":\"comment\",\"line\":5"),
            std::string::npos)
      << failed.out;
  EXPECT_NE(failed.out.find("\"expected\":5,\"actual\":6,\"held\":false,\"message\":\"now 6\"}\n"
                            "{\"type\":\"summary\",\"boxes\":1,\"failed_assertions\":1,\"failed_lines\":[5]}\n"),
            std::string::npos)
      << failed.out;
  // Only the end of the path is matched, because its start holds the temporary directory and the
  // process ID.
  EXPECT_NE(failed.err.find("_test.vsk:5: assertion failed: 'now 6'\n"), std::string::npos) << failed.err;

  // With "-" the script comes from standard input, so it is passed as the third argument and the
  // script file stays empty. The output must equal that of the run from a file, byte for byte,
  // which works because these JSON lines carry line numbers but no path.
  SimRun piped = runSim("--json -", "", holds);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, ok.out);

  SimRun readable = runSim("SCRIPT", holds + "@assert_switch 1, \"ON\", \"bad\x01\"\n");
  EXPECT_EQ(readable.status, 1);
  EXPECT_NE(readable.out.find("[error] Switch Assertion Failure -- "), std::string::npos) << readable.out;
  EXPECT_NE(readable.out.find("| bad\\x01\n+-- [ OK ]\n  expected ON, the game holds OFF\n"), std::string::npos)
      << readable.out;  // control bytes made visible, and vesk-sim's own view under the box
  // The closing line counts in the singular here, "1 box" and "1 failed assertion", and names the
  // failing line.
  EXPECT_NE(readable.out.find("vesk-sim: 1 box shown, 1 failed assertion (line 5)\n"), std::string::npos) << readable.out;
}

// Both assertions fail, so two boxes open, and the two newlines on standard input close one each.
// The prompts are looked for on standard error, which keeps them out of the normal output.
TEST(VeskSim, PauseWaitsForEnterAfterEachBox) {
  const std::string script = "event 1 page 1\n@assert_switch 1, \"ON\", \"a\"\n@assert_switch 1, \"ON\", \"b\"\n";
  SimRun run = runSim("--pause SCRIPT", script, "\n\n");
  EXPECT_EQ(run.status, 1);
  size_t prompts = 0;
  // Stepping one past each match start lets the search move on; without the increment it would
  // find the first prompt forever.
  for (size_t at = 0; (at = run.err.find("(Enter closes the box)", at)) != std::string::npos; ++at) ++prompts;
  EXPECT_EQ(prompts, 2u) << run.err;
}

TEST(VeskSim, UsageAndPluginProblemsExitTwo) {
  // This script would fail its assertion and show a box if it ran, giving status 1 and some
  // output. Status 2 with empty output thus proves that the run stopped before the script's first
  // line.
  const std::string script = "event 1 page 1\n@assert_switch 1, \"ON\", \"x\"\n";
  // Each error is a part of standard error, not the whole, so an entry can leave out what follows
  // it, such as the loader's own message or the rest of the usage line. The system's wording "No
  // such file or directory" can be relied on because runSim fixes the locale.
  const struct {
    std::string arguments, error;
  } cases[] = {
      {"", "vesk-sim: no script named\nusage: vesk-sim"},
      {"--jsn SCRIPT", "vesk-sim: unknown option '--jsn'\nusage: vesk-sim"},
      {"SCRIPT SCRIPT", "vesk-sim: one script at a time: "},
      {"--seed abc SCRIPT", "vesk-sim: --seed takes a whole number from 0 to 18446744073709551615, not 'abc'"},
      {"--seed -5 SCRIPT", "vesk-sim: --seed takes a whole number"},
      {"SCRIPT --seed", "vesk-sim: --seed needs a whole number"},
      {"--codepage 70000 SCRIPT", "vesk-sim: --codepage takes a code page number from 0 to 65535, not '70000'"},
      {"--codepage 12345 SCRIPT", "vesk-sim: --codepage: no code page 12345 in this system's iconv"},
      {"--pause -", "vesk-sim: --pause reads Enter from standard input, so the script cannot come from it\nusage: "},
      {"/nonexistent/script.vsk", "vesk-sim: /nonexistent/script.vsk: cannot read it: No such file or directory"},
      {VESK_SOURCE_DIR "/examples", "vesk-sim: " VESK_SOURCE_DIR "/examples: it is a directory, not a script"},
      {"/dev/zero", "vesk-sim: /dev/zero: it is not a text: a NUL byte at offset 0\n"},  // at once, not after 64 MiB
      {"--plugin /nonexistent/lib.so SCRIPT", "vesk-sim: cannot load the plugin"},
      {"--plugin libfake.so SCRIPT", "vesk-sim: cannot load the plugin: libfake.so: no such file\n"},
      {std::string("--plugin ") + VESK_WRONG_VERSION_PLUGIN + " SCRIPT", "has linkVersion 3; this host drives version 2 only"},
  };
  for (const auto& c : cases) {
    SimRun run = runSim(c.arguments, script);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;  // nothing of the script ran
    // One line for the error and at most one for the usage: the limit of two newlines fails as
    // soon as a longer help text is printed.
    EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 2) << "two lines, not the whole help: " << run.err;
  }
  // "--" ends the options: a script may be named like one.
  SimRun dashed = runSim("--json -- SCRIPT", "event 1 page 1\n@add_switch_watch 1\n");
  // The script only adds a watch and asserts nothing, so it ends with 0 once "--" is accepted as
  // the end of the options.
  EXPECT_EQ(dashed.status, 0) << dashed.err;
}

TEST(VeskSim, ScriptErrorsNameTheirLineAndTokenAndNothingRuns) {
  const struct {
    std::string script;
    int line;
    std::string message;
  } cases[] = {
      {"@assert_switch 1\n", 1, "a comment must follow an 'event' or 'common' line"},
      {"# fine\n\ncmd 1\n", 3, "a command must follow an 'event' or 'common' line"},
      {"event 1 page 1\n| more\n", 2, "a continuation line '|' must follow a comment line '@' or another '|'"},
      {"event 1 page 1\nfrobnicate\n", 2, "unknown directive 'frobnicate'"},
      {"switch 1 maybe\n", 1, "a switch is 'on' or 'off'"},
      {"switch 1000001 on\n", 1, "no game holds switch 1000001: lists grow to ID 1000000 at most"},
      {"variable 2147483647 = 1\n", 1, "no game holds variable 2147483647: lists grow to ID 1000000 at most"},
      {"variable 1 = 2147483648\n", 1, "the value '2147483648' is outside the signed 32-bit range"},
      {"variable 1 = 1.5\n", 1, "the value must be a 32-bit decimal number, not '1.5'"},
      {"variable x = 1\n", 1, "the variable ID must be a 32-bit decimal number, not 'x'"},
      {"variable 1 = " + std::string(100000, '7') + "\n", 1,
       "the value must be a 32-bit decimal number, not '7777777777777777777777777777777777777777'\u2026"},
      {"variable 1 2\n", 1, "expected 'variable ID = VALUE'"},
      {"switch 1 on off\n", 1, "unexpected 'off' at the end of the line"},
      {"switch 1 on \x7f\x1b[2J\n", 1, "unexpected '\\x7f\\x1b[2J' at the end of the line"},
      {"item 1 Potion\n", 1, "the name must be a quoted text"},
      {"hero 1 \"Alex\n", 1, "unterminated quoted text"},
      {"hero 1 \"A\\qx\"\n", 1, "unknown escape '\\q' in quoted text (use \\\", \\\\, \\n or \\xHH)"},
      {"hero 1 \"\xC5\x82\"\n", 1, "code page 1252 has no character '\xC5\x82'"},
      {"hero 1 \"\xE9t\xE9\"\n", 1, "the text is not UTF-8 at '\\xe9'"},
      {"mapevent 1 \"A\" B\n", 1, "unexpected text after the closing quote"},
      {"event 0 page 1\n", 1, "a map event's ID is 1 or more"},
      {"event 1 2\n", 1, "expected 'event ID page PAGE'"},
      {"common -1\n", 1, "a common event's number is 0 or more"},
      {"event 1 page 1\ncmd 1 2 x\n", 2, "a parameter must be a 32-bit decimal number, not 'x'"},
      {"event 1 page 1\ncmd 10210 1 1 2000000\n", 2, "a range of 2000000 IDs is wider than vesk-sim simulates (1000000)"},
      {"var[1] = 2\n", 1, "a command must follow an 'event' or 'common' line"},
      {"event 1 page 1\nvar[2] += hero\n", 2, "the constant must be a 32-bit decimal number, not 'hero'"},
      {"event 1 page 1\nsw[1] = maybe\n", 2, "a switch is set to on, off or toggle, not 'maybe'"},
      {"save a\tb\n", 1, "a path cannot hold the control byte in 'a\\x09b'"},
      {"event 1 page 1\nvar[1] ^= 2\n", 2, "expected one of = += -= *= /= %= after the variable target, not '^=2'"},
      {"event 1 page 1\nvar[1] = var[2\n", 2, "expected ']' in the readable form"},
      {"event 1 page 1\nvar[1] = 2 3\n", 2, "unexpected '3' at the end of the line"},
      {"event 1 page 1\nsw[1..3000000] = on\n", 2, "a range of 3000000 IDs is wider than vesk-sim simulates (1000000)"},
      {"event 1 page 1\n@x \xE9\n", 2, "the text is not UTF-8 at '\\xe9'"},
  };
  // The path is the one runSim writes for this process, so messages can be compared whole, path
  // included.
  const std::string file = scriptPath() + ":";
  for (const auto& c : cases) {
    SimRun run = runSim("--json SCRIPT", c.script);
    EXPECT_EQ(run.status, 2) << c.script;
    // Equality rather than a search makes a second, follow-on error for the same script a failure
    // too.
    EXPECT_EQ(run.err, file + std::to_string(c.line) + ": " + c.message + "\n") << c.script;
    // Tools that read the JSON see the error too.
    EXPECT_EQ(run.out, "{\"type\":\"error\",\"line\":" + std::to_string(c.line) + ",\"message\":" + jsonString(c.message) + "}\n")
        << c.script;
  }
  // Every error is reported, and the whole script is checked before its first line runs.
  SimRun many = runSim("--json SCRIPT", "event 1 page 1\n@assert_switch 1, ON, \"x\"\nbogus\ncmd x\n\xEF\xBB\xBFswitch 1 on\n");
  EXPECT_EQ(many.status, 2);
  EXPECT_EQ(many.out.find("\"type\":\"box\""), std::string::npos) << many.out;  // nothing ran
  EXPECT_EQ(many.out.find("{\"type\":\"error\",\"line\":5"), many.out.rfind("{"));
  EXPECT_EQ(many.err, file + "3: unknown directive 'bogus'\n" + file +
                          "4: the command code must be a 32-bit decimal number, not 'x'\n" + file +
                          "5: unknown directive '\xEF\xBB\xBFswitch'\n");
  std::string endless = "event 1 page 1\n";
  for (int i = 0; i < 30; ++i) endless += "bogus\n";
  SimRun capped = runSim("SCRIPT", endless);
  EXPECT_NE(capped.err.find(file + "21: unknown directive 'bogus'\n"), std::string::npos);
  EXPECT_EQ(capped.err.find(file + "22: "), std::string::npos);
  EXPECT_NE(capped.err.find("stopped after 20 errors"), std::string::npos);
}

// Comment lines hold the comment as typed in the editor; directive lines may end in a comment.
TEST(ScriptReader, CommentsAreTakenAsTypedWithTheirContinuationLines) {
  // Code page 65001 is UTF-8, so the text needs no conversion to a narrower character set.
  vesk::sim::Codepage utf8(65001);
  // The literal is split after the byte order mark because the 'c' of "common" is a hex digit and
  // would be read as part of the \xBF escape. The script mixes both line endings, and the blank
  // line before "@next" yields no directive, which leaves four.
  auto read = readScript("\xEF\xBB\xBF" "common 2 # the shop\r\n@Name 1, \"a # b\"  # kept\n|  second\n|third\n\n@next\n"
                         "mapevent 3 \"Door #1\"  # a name with a hash\n",
                         utf8);
  ASSERT_TRUE(std::holds_alternative<std::vector<Directive>>(read));
  const auto& directives = std::get<std::vector<Directive>>(read);
  ASSERT_EQ(directives.size(), 4u);
  // A common event is held as its number negated: common 2 becomes -2, while map events keep their
  // positive ID.
  EXPECT_EQ(std::get<EnterEvent>(directives[0].what).eventId, -2);
  const Comment& first = std::get<Comment>(directives[1].what);
  // A comment with continuations carries the number of its '@' line. Its lines are joined by CR LF
  // whatever the script used, only the '|' is removed so that leading spaces survive, and "# kept"
  // stays because a comment line has no trailing remarks.
  EXPECT_EQ(directives[1].lineNumber, 2);
  EXPECT_EQ(first.text, "@Name 1, \"a # b\"  # kept\r\n  second\r\nthird");
  EXPECT_EQ(first.lines, 3);
  EXPECT_EQ(std::get<Comment>(directives[2].what).text, "@next");
  // The hash inside the quotes belongs to the name; the one after them starts a remark and is
  // dropped.
  EXPECT_EQ(std::get<SetName>(directives[3].what).name, "Door #1");
}

// In each expected list the code comes first, then the parameters. The target takes three: kind (0
// one ID, 1 a range, 2 an ID held in a variable), first and last. Then comes the operation, and
// for variables the operand's kind and values. So "var[12..15] /= var[8]" is 1, 12, 15 for the
// range, 4 for divide, 1 for a variable operand and 8 for its ID.
TEST(ScriptReader, ReadableFormsAreTheCommandsTheyStandFor) {
  const std::pair<std::string, std::vector<int32_t>> cases[] = {
      {"sw[12] = on", {10210, 0, 12, 0, 0}},
      {"sw[ 3 .. 8 ] = toggle", {10210, 1, 3, 8, 2}},
      {"sw[var[5]] = off", {10210, 2, 5, 0, 1}},
      {"var[12] = -5", {10220, 0, 12, 0, 0, 0, -5}},
      {"var[12] += 5", {10220, 0, 12, 0, 1, 0, 5}},
      {"var[12..15] /= var[8]", {10220, 1, 12, 15, 4, 1, 8}},
      {"var[var[3]] *= var[var[9]]", {10220, 2, 3, 0, 3, 2, 9}},
      {"var[20] -= random(1, 10)", {10220, 0, 20, 0, 2, 3, 1, 10}},
      {"var[1] %= -3", {10220, 0, 1, 0, 5, 0, -3}},
  };
  for (const auto& [form, expected] : cases) {
    auto read = readScript("event 1 page 1\n" + form + "\n", Codepage(1252));
    ASSERT_TRUE(std::holds_alternative<std::vector<Directive>>(read)) << form;
    // Directive 0 is the event line that a command needs before it, so the command under test is
    // directive 1.
    const Command& command = std::get<Command>(std::get<std::vector<Directive>>(read)[1].what);
    std::vector<int32_t> got = {command.code};
    got.insert(got.end(), command.parameters.begin(), command.parameters.end());
    EXPECT_EQ(got, expected) << form;
  }
}

// All cases run in table order on one game, so a case may start from what an earlier one left.
// Variable 5 goes from -7 to -3 by division and then to -1 by remainder; variable 6 stays 9 when
// divided by 0 and then becomes 0. Reordering or inserting cases can change later expectations.
TEST(EngineCommands, ExecutesSwitchAndVariableOperationsAsTheEngineDoes) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  const struct {
    const char* what;
    int32_t code;
    std::vector<int32_t> parameters;
    int32_t variable, expected;  // variable to check afterwards, or a switch when code is 10210
  } cases[] = {
      {"set", 10220, {0, 1, 0, 0, 0, 42}, 1, 42},
      {"add is exact, then held", 10220, {0, 2, 0, 1, 0, 1}, 2, 9999999},
      {"subtract is exact, then held", 10220, {0, 3, 0, 2, 0, 1}, 3, -9999999},
      {"multiply is exact, then held", 10220, {0, 4, 0, 3, 0, 65536}, 4, 9999999},
      {"9,999,999 x 300", 10220, {0, 16, 0, 3, 0, 300}, 16, 9999999},
      {"set is held too", 10220, {0, 17, 0, 0, 0, -20000000}, 17, -9999999},
      {"divide truncates", 10220, {0, 5, 0, 4, 0, 2}, 5, -3},
      {"remainder takes the sign", 10220, {0, 5, 0, 5, 0, 2}, 5, -1},
      {"divide by 0 leaves it", 10220, {0, 6, 0, 4, 0, 0}, 6, 9},
      {"remainder by 0 gives 0", 10220, {0, 6, 0, 5, 0, 0}, 6, 0},
      {"min / -1", 10220, {0, 7, 0, 4, 0, -1}, 7, 9999999},
      {"remainder of a held value", 10220, {0, 7, 0, 5, 0, -1}, 7, 0},
      {"variable operand", 10220, {0, 8, 0, 0, 1, 15}, 8, 3},
      {"pointer target and operand", 10220, {2, 10, 0, 0, 2, 10}, 11, 11},  // v10 = 11; v[v10] = v[v10]
      {"a range high to low changes nothing", 10220, {1, 14, 12, 1, 0, 5}, 13, 0},
      {"a range low to high", 10220, {1, 18, 19, 1, 0, 5}, 19, 5},
      {"operand kinds 4 to 7 give 0", 10220, {0, 15, 0, 0, 5, 1, 1}, 15, 0},
      {"unknown operation does nothing", 10220, {0, 6, 0, 9, 0, 5}, 6, 0},
      {"switch on", 10210, {0, 1, 0, 0}, 1, 1},
      {"switch toggle range", 10210, {1, 2, 3, 2}, 3, 1},
      {"switch chosen by a variable", 10210, {2, 10, 0, 0}, 11, 1},
      {"switch off", 10210, {0, 11, 0, 1}, 11, 0},
  };
  StandInGame game;
  EngineCommands engine(game, 0);
  game.variables.write(16, 9999999);
  // Values written directly may lie outside the range of -9999999 to 9999999 that commands hold
  // results to. That tells exact arithmetic from wrapping: 2147483647 + 1 is held at 9999999,
  // whereas a wrapped sum would be negative and end at -9999999.
  game.variables.write(2, kMax);
  game.variables.write(3, kMin);
  game.variables.write(4, 65536);
  game.variables.write(5, -7);
  game.variables.write(6, 9);
  game.variables.write(7, kMin);
  game.variables.write(10, 11);
  game.variables.write(11, 11);
  game.variables.write(15, 3);
  for (const auto& c : cases) {
    engine.execute(c.code, c.parameters);
    // The target column names a switch for code 10210, read as 1 or 0, and a variable otherwise.
    int32_t got = c.code == 10210 ? (game.switchState(c.variable) ? 1 : 0) : game.variableValue(c.variable);
    EXPECT_EQ(got, c.expected) << c.what;
  }
  // The table looked only at variable 19; this checks the low end of the same range.
  EXPECT_EQ(game.variables.peek(18), 5);
  EXPECT_EQ(game.variables.length(), 19);  // the engine's reads grow nothing; its writes do
  // Switch 2 is the low end of the toggled range 2 to 3, of which the table checked only 3.
  EXPECT_TRUE(game.switchState(2));
}

TEST(EngineCommands, NeverWritesIdsBelowOneAndDrawsRandomsInRangeFromItsSeed) {
  StandInGame game;
  EngineCommands engine(game, 7);
  // Kind 1 is a range, here -5 to 0, and the next command aims at the single switch -1. The
  // lengths staying 0 show that neither wrote anything nor made its list grow.
  engine.execute(10220, {1, -5, 0, 0, 0, 3});
  engine.execute(10210, {0, -1, 0, 0});
  EXPECT_EQ(game.variables.length(), 0);  // range -5..0 holds no ID of 1 or more
  EXPECT_EQ(game.switches.length(), 0);

  std::vector<int32_t> drawn;
  for (int i = 0; i < 200; ++i) {
    // Operand kind 3 draws a random number, and its bounds are given as 10 then -10. Both ends are
    // allowed results.
    engine.execute(10220, {0, 1, 0, 0, 3, 10, -10});  // the range in either order
    drawn.push_back(game.variableValue(1));
    EXPECT_GE(drawn.back(), -10);
    EXPECT_LE(drawn.back(), 10);
  }
  // A second game with the same seed, 7, must give the same first number, so a run with random
  // operands can be repeated.
  StandInGame again;
  EngineCommands replay(again, 7);
  replay.execute(10220, {1, -5, 0, 0, 0, 3});
  replay.execute(10220, {0, 1, 0, 0, 3, 10, -10});
  EXPECT_EQ(again.variableValue(1), drawn[0]);
  // The widest possible range holds 2^32 numbers, a count that does not fit in 32 bits. No result
  // is checked: the command only has to run through.
  engine.execute(10220, {0, 2, 0, 0, 3, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()});
}

TEST(JsonString, EscapesWhatJsonNeedsAndInvalidUtf8AsBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\n\nt\tc\x01", "\"q\\\"b\\\\n\\nt\\tc\\u0001\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\xe9t\xe9", "\"\\u00e9t\\u00e9\""},
      {"\xc0\xaf", "\"\\u00c0\\u00af\""},          // overlong
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // a surrogate
      {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // past U+10FFFF
      {"\xe2\x82", "\"\\u00e2\\u0082\""},          // cut short
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(jsonString(in), out);
}

}  // namespace
}  // namespace vesk::sim
