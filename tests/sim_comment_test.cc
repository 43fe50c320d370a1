// vesk-sim as a game's CI sees it: comments read as the game reads them, the game's order of
// callbacks, warnings, every kind of input, the game's code page, and its own assertion view.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/sim_run.h"

namespace vesk::sim {
namespace {

// The part must be found in one piece, so an expected text with line breaks in it also checks that
// those output lines follow each other directly, with nothing printed between them.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each case appends a few comments to one shared opening and looks for its JSON lines in what the
// run prints. Only the expected piece is compared, so a case says nothing about the output before
// or after it.
TEST(VeskSimComments, ScriptsPlayAsTheGameReadsTheirComments) {
  const std::string state = "variable 1 = 5\nvariable 5 = 12\nvariable 7 = 5\nvariable 12 = 7\nevent 3 page 1\n";
  const struct {
    const char* what;
    std::string lines;
    std::string expected;  // JSON lines that must appear, in this order
  } cases[] = {
      {"the game lowercases the name", "@ASSERT_Variable 1, 5, \"x\"\n",
       "{\"type\":\"comment\",\"line\":6,\"name\":\"assert_variable\",\"result\":false}\n"
       "{\"type\":\"assertion\",\"line\":6,\"keyword\":\"assert_variable\",\"id\":1,\"expected\":5,\"actual\":5,\"held\":true"},
      {"V5 is the variable whose ID variable 5 holds", "@assert_variable V5, 7, \"v\"\n",
       "\"keyword\":\"assert_variable\",\"id\":12,\"expected\":7,\"actual\":7,\"held\":true"},
      {"a stale parameter decides an assertion",
       "@assert_variable 7, 5, \"seven is five\"\n@assert_variable 4\n",
       "{\"type\":\"box\",\"line\":7,\"caption\":\"Variable Assertion Failure\",\"icon\":\"error\",\"style\":16,"
       "\"text\":\"seven is five\"}\n{\"type\":\"comment\",\"line\":7,\"name\":\"assert_variable\",\"result\":false}\n"
       "{\"type\":\"assertion\",\"line\":7,\"keyword\":\"assert_variable\",\"id\":4,\"expected\":5,\"actual\":0,"
       "\"held\":false,\"message\":\"seven is five\"}"},
      {"a doubled quote is one quote", "@assert_switch 1, ON, \"say \"\"hi\"\"\"\n",
       "\"caption\":\"Switch Assertion Failure\",\"icon\":\"error\",\"style\":16,\"text\":\"say \\\"hi\\\"\"}"},
      {"a watch report comes at the comment's line, before the comment runs",
       "@add_variable_watch 1\nvar[1] += 1\n@clear_variable_watch\n",
       "{\"type\":\"box\",\"line\":8,\"caption\":\"Variable Watchlist Update\",\"icon\":\"information\",\"style\":64,"
       "\"text\":\"EventID: 3\\nEventPage: 1\\nEventLine: 2\\n\\nVariable[1] changed from 5 to 6\\n\"}\n"
       "{\"type\":\"comment\",\"line\":8,\"name\":\"clear_variable_watch\",\"result\":false}"},
      {"a comment goes on over continuation lines, which take line numbers",
       "@assert_variable 1,\n| 6, \"two lines\"\n@add_variable_watch 1\nvar[1] += 1\n@x\n",
       "\"id\":1,\"expected\":6,\"actual\":5,\"held\":false,\"message\":\"two lines\"}\n"
       "{\"type\":\"comment\",\"line\":8,\"name\":\"add_variable_watch\",\"result\":false}\n"
       "{\"type\":\"box\",\"line\":10,\"caption\":\"Variable Watchlist Update\",\"icon\":\"information\",\"style\":64,"
       "\"text\":\"EventID: 3\\nEventPage: 1\\nEventLine: 4\\n"},
  };
  for (const auto& c : cases) {
    SimRun run = runSim("--json SCRIPT", state + c.lines);
    EXPECT_TRUE(has(run.out, c.expected)) << c.what << "\n" << run.out << run.err;
  }
}

TEST(VeskSimComments, WarnsWhereThePluginWouldReadWhatTheAuthorDidNotWrite) {
  // A warning starts with the script's path and line number. The table leaves this prefix off the
  // first warning of each case, where the comparison below adds it, and writes it out before each
  // further one.
  const std::string file = scriptPath() + ":";
  // Two cases turn on single characters. In '\x093' the tab is shown as \x09 and the 3 is the ID
  // that was glued to the name. For ON or OFF only the second letter counts: the 'r' of "true"
  // reads as OFF, while an empty text leaves the 'n' of the earlier "on" in place and reads as ON.
  const struct {
    std::string script;
    std::string warnings;  // exactly what standard error holds
  } cases[] = {
      {"event 1 page 1\n@assert_variable 7, 5, \"seven\"\n@assert_variable 4\n",
       "3: warning: 'assert_variable' reads its 2nd parameter (the expected value), which this comment does not "
       "give: the plugin reads the number 5, left by an earlier comment\n" + file +
       "3: warning: 'assert_variable' reads its 3rd parameter (the message), which this comment does not give: "
       "the plugin reads the text 'seven', left by an earlier comment\n"},
      {"event 1 page 1\n@assert_switch 1, \"on\", 5\n",
       "2: warning: 'assert_switch' reads its 3rd parameter (the message) as a text, but this comment gives a "
       "number: the slot still holds the game's start value: the plugin reads the text ''\n"},
      {"event 1 page 1\n@add_switch_watch door\n",
       "2: warning: 'add_switch_watch' reads its 1st parameter (the switch ID) as a number, but this comment gives a "
       "word: the slot still holds the game's start value: the plugin reads the number 0\n"},
      {"event 1 page 1\n@assert_variable\n| 12, 5, \"x\"\n@add_switch_watch\t3\n",
       "2: warning: 'assert_variable\\x0d\\x0a' is not a plugin command: the line break after 'assert_variable' became "
       "part of the name, since only a space ends it. Put a space before the line break; as written, the game passes "
       "the comment on and nothing happens\n" + file +
       "4: warning: 'add_switch_watch\\x093' is not a plugin command: the tab after 'add_switch_watch' became part of "
       "the name, since only a space ends it. Put a space before the tab; as written, the game passes the comment on "
       "and nothing happens\n"},
      {"event 1 page 1\n@assert_switch 3, true, \"x\"\n",
       "2: warning: 'assert_switch' expects ON or OFF as its 2nd parameter, not 'true': the plugin reads only its "
       "second letter and expects OFF\n"},
      {"event 1 page 1\n@assert_switch 1, on, \"a\"\n@assert_switch 1, \"\", \"b\"\n",  // byte 1 is stale: 'n'
       "3: warning: 'assert_switch' expects ON or OFF as its 2nd parameter, not '': the plugin reads only its "
       "second letter and expects ON\n"},
      {"event 1 page 1\n@add_variable_watch 12   # the door counter\n",
       "2: warning: 'add_variable_watch' reads its 1st parameter (the variable ID): the game ignores '#thedoorcounter' "
       "in it\n"},
      {"event 1 page 1\n@add_switch_watch 1, 2, 3\n@clear_switch_watch 5\n",
       "2: warning: 'add_switch_watch' takes one parameter, this comment gives 3: the plugin reads only the first (write "
       "one comment per ID)\n" + file +
       "3: warning: 'clear_switch_watch' takes no parameter, this comment gives 1: the plugin ignores what it gives\n"},
      {"event 1 page 1\n@assert_swich 3, ON, \"x\"\n@Add_Watch 1\n",
       "2: warning: 'assert_swich' is not a plugin command (did you mean 'assert_switch'?): the game passes it on and "
       "nothing happens\n"},
      {"switch 0 on\nevent 1 page 1\nvar[-3] = 4\nsw[-2..2] = on\ncmd 10220 0 1000001 0 0 0 1\n",
       "1: warning: no game has switch 0 (IDs start at 1): this line sets nothing\n" + file +
       "3: warning: the engine writes no variable -3 (IDs start at 1): this operation changes nothing\n" + file +
       "4: warning: the engine skips the IDs below 1 in this range of switches\n" + file +
       "5: warning: no game holds variable 1000001 (lists end at 1000000): the engine writes nothing there\n"},
  };
  for (const auto& c : cases) {
    SimRun run = runSim("SCRIPT", c.script);
    std::string warnings;  // the warning lines of standard error, which also names failed assertions
    for (size_t at = 0, end; at < run.err.size(); at = end + 1) {
      end = run.err.find('\n', at);
      if (run.err.compare(at, end - at, "") != 0 && has(run.err.substr(at, end - at), ": warning: ")) {
        // The line break is kept, since the warnings in the table end with theirs.
        warnings += run.err.substr(at, end + 1 - at);
      }
    }
    EXPECT_EQ(warnings, file + c.warnings) << c.script;
    // The status need not be 0, because some of these scripts hold assertions that fail, and a
    // failed assertion ends the run with 1.
    EXPECT_NE(run.status, 2) << "a warning never stops the run by itself: " << c.script;

    // The same script under --strict must be refused before it plays: status 2, with neither a box
    // nor a summary in the output.
    SimRun strict = runSim("--strict --json SCRIPT", c.script);
    EXPECT_EQ(strict.status, 2) << c.script;
    // Tools reading the JSON see why: every warning, then the refusal, and nothing that ran.
    EXPECT_TRUE(has(strict.out, "{\"type\":\"warning\",\"line\":")) << strict.out;
    EXPECT_TRUE(has(strict.out, "{\"type\":\"error\",\"line\":0,\"message\":\"--strict: ")) << strict.out;
    EXPECT_FALSE(has(strict.out, "\"type\":\"box\"") || has(strict.out, "\"type\":\"summary\"")) << strict.out;
  }
  SimRun json = runSim("--json SCRIPT", "event 1 page 1\n@add_switch_watch door\n");
  EXPECT_TRUE(has(json.out, "{\"type\":\"warning\",\"line\":2,\"message\":\"'add_switch_watch' reads its 1st parameter"))
      << json.out;
  // The counterpart of the refusals above: a script without warnings passes --strict with status 0
  // and leaves standard error empty.
  SimRun clean = runSim("--strict SCRIPT", "event 1 page 1\n@add_switch_watch 3\n");
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
}

TEST(VeskSimInput, EveryKindOfFileIsReadToItsEnd) {
  // Nothing turns the switches on, so both assertions fail. The second stands on the last line, so
  // finding 3 in failed_lines shows that the input was read to its end.
  const std::string failing = "event 1 page 1\n@assert_switch 1, ON, \"a\"\n@assert_switch 2, ON, \"b\"\n";
  const std::string expected = "\"failed_assertions\":2,\"failed_lines\":[2,3]}\n";
  SimRun fromStdin = runSim("--json /dev/stdin", "", failing);
  EXPECT_EQ(fromStdin.status, 1);
  EXPECT_TRUE(has(fromStdin.out, expected)) << fromStdin.out;
  SimRun dash = runSim("--json -", "", failing);
  EXPECT_TRUE(has(dash.out, expected)) << dash.out;

  const std::string fifo = scriptPath() + ".fifo";
  // mkfifo fails if the path exists, so one left by an earlier run has to go first.
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string source = scriptPath() + ".source";
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before cat opens it.
  std::ofstream(source) << failing;
  // The & is needed: cat waits for a reader, and the reader is started only after this call
  // returns.
  ASSERT_EQ(std::system(("cat " + source + " > " + fifo + " &").c_str()), 0);  // blocks until vesk-sim opens it
  SimRun fromFifo = runSim("--json " + fifo);
  EXPECT_TRUE(has(fromFifo.out, expected)) << fromFifo.out << fromFifo.err;
  unlink(fifo.c_str());

  // A script without event lines is only warned about, so the status stays 0; under --strict the
  // same warning makes it 2, and a script holding just a note counts as such too.
  SimRun empty = runSim("SCRIPT", "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.err, scriptPath() + ": warning: the script runs no event line: nothing is checked\n");
  EXPECT_EQ(runSim("--strict SCRIPT", "# only a note\n").status, 2);
  // The length is given because a string built from the literal alone would end at the NUL. The
  // first line takes 15 bytes, so the NUL is at offset 15 and the line break after it makes 17.
  SimRun binary = runSim("SCRIPT", std::string("event 1 page 1\n\0\n", 17));
  EXPECT_EQ(binary.status, 2);
  EXPECT_EQ(binary.err, "vesk-sim: " + scriptPath() + ": it is not a text: a NUL byte at offset 15\n");
}

TEST(VeskSimCodepage, TheGameSeesItsCodePageAndTheOutputIsUtf8) {
  std::string longMessage;
  for (int i = 0; i < 150; ++i) longMessage += "\xC3\xA9";  // 150 e-acute: 300 bytes of UTF-8, 150 in 1252
  // Item 3 has its name in UTF-8, while item 4 has backslash escapes in the script itself (hence
  // the doubled backslashes), which stand for raw bytes of the code page.
  const std::string script = "item 3 \"Poci\xC3\xB3n\"\nitem 4 \"\\x81\\xE9\"\nevent 1 page 1\n@activate_script_debugging\n"
                             "cmd 10220 0 1 0 0 4 3 0\ncmd 10220 0 1 0 0 4 4 0\n@assert_switch 1, ON, \"" +
                             longMessage + "\"\n";
  SimRun western = runSim("--json SCRIPT", script);
  EXPECT_TRUE(has(western.out, "Item (Poci\xC3\xB3n): Item Held")) << western.out;
  // Raw bytes: 0x81, which 1252 leaves undefined, is U+0081 (as Windows maps it), 0xE9 is e-acute.
  EXPECT_TRUE(has(western.out, "Item (\xC2\x81\xC3\xA9): Item Held")) << western.out;
  // The closing quote and brace are part of the search, so a message cut short or continued would
  // not match.
  EXPECT_TRUE(has(western.out, "\"text\":\"" + longMessage + "\"}")) << "the game keeps 150 one-byte characters";

  // The name is written in UTF-8 and must come back as the same UTF-8 after the game has held it
  // in code page 932.
  SimRun japanese = runSim("--codepage 932 --json SCRIPT",
                           "hero 1 \"\xE3\x82\xA2\xE3\x83\xAC\xE3\x83\x83\xE3\x82\xAF\xE3\x82\xB9\"\nevent 1 page 1\n"
                           "@activate_script_debugging\ncmd 10220 0 1 0 0 5 1 0\n");
  EXPECT_TRUE(has(japanese.out, "Hero (\xE3\x82\xA2\xE3\x83\xAC\xE3\x83\x83\xE3\x82\xAF\xE3\x82\xB9) Level"))
      << japanese.out << japanese.err;
}

TEST(VeskSimAssertions, VeskSimsViewAndThePluginsBoxMustAgree) {
  // Switch 1 is never set, so vesk-sim finds the assertion failed, while the silent plugin claims
  // the comment and shows nothing. That disagreement is an internal error with status 2, not the 1
  // of an ordinary failed assertion.
  SimRun run = runSim(std::string("--plugin ") + VESK_SILENT_PLUGIN + " SCRIPT",
                      "event 1 page 1\n@assert_switch 1, ON, \"never shown\"\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(has(run.err, "vesk-sim: internal error: line 2: vesk-sim finds the assertion failed, but the plugin "
                           "showed no error box\n"))
      << run.err;
}

}  // namespace
}  // namespace vesk::sim
