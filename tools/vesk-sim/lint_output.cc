// Readable and JSON lint reports.
#include "tools/vesk-sim/lint_output.h"

#include <string>

#include "script/script_text.h"

namespace vesk::sim {

namespace {

// A group of 7 prints five places and then "and 2 more"; a group of exactly 5 gets no such line.
constexpr size_t kPlacesShown = 5;  // of a group, in readable output; JSON has them all

void printError(std::FILE* err, const gamefiles::GameFileError& e) { std::fprintf(err, "vesk-sim: %s\n", e.what()); }

// Forms the plural by adding an s, so `what` has to be a name for which that works: 1 gives "1 map
// file", 0 and 2 give "0 map files" and "2 map files".
std::string counted(int64_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// A comment as the editor shows it, a line at a time.
std::string quotedComment(const std::string& comment) {
  std::string text;
  std::string_view rest(comment);
  // Splits at CR LF: "a\r\nb" gives two indented lines. A break at the very end leaves `rest`
  // empty and adds no blank line, while an empty line in the middle is kept as a line of four
  // spaces.
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    text += "    " + shown(rest.substr(0, end), true) + "\n";
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return text;
}

// Builds each record as one string and writes it with a single fputs. Findings and the summary go
// to `out_`, file errors to `err_`. The code page fields come from the base class, so codepage()
// has to be called before summary() for the summary to name it.
class ReadableLint final : public LintReport {
 public:
  ReadableLint(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  void finding(const std::vector<Finding>& group) override {
    // The group must hold at least one finding. Its first one supplies the check, severity and
    // message for the whole group.
    const Finding& first = group.front();
    const std::string tag = std::string(" [") + first.check->id + "]";
    std::string text;
    if (group.size() == 1) {
      text = describe(first.place) + ": " + severityName(first.check->severity) + ": " + first.message + tag + "\n";
      // The whole comment wins over the one-line quote when a finding has both. Grouped findings
      // below show just the quote, which keeps each place on one line.
      text += first.place.comment.empty() ? (first.quote.empty() ? "" : "    " + first.quote + "\n")
                                          : quotedComment(first.place.comment);
    } else {
      // A group's own wording is optional; without it the first finding's message stands for all
      // places.
      const std::string& message = first.groupMessage.empty() ? first.message : first.groupMessage;
      text = std::string(severityName(first.check->severity)) + ": " + message + tag + ", at " +
             std::to_string(group.size()) + " places:\n";
      for (size_t i = 0; i < group.size() && i < kPlacesShown; ++i) {
        text += "    " + describe(group[i].place) + (group[i].quote.empty() ? "" : ": " + group[i].quote) + "\n";
      }
      if (group.size() > kPlacesShown) text += "    and " + std::to_string(group.size() - kPlacesShown) + " more\n";
    }
    std::fputs(text.c_str(), out_);
  }
  void error(const gamefiles::GameFileError& e) override { printError(err_, e); }
  void summary(const LintSummary& s) override {
    std::string text;
    for (const std::string& note : s.notes) text += "vesk-sim lint: note: " + note + "\n";
    // Zero means that no code page was announced, and the line is left out.
    if (codepage_ != 0) {
      text += "vesk-sim lint: the game's texts are read as code page " + std::to_string(codepage_) + " (" + codepageWhy_ +
              ")\n";
    }
    text += "vesk-sim lint: " + counted(s.maps, "map file") + ", " + counted(s.mapEvents, "map event") + ", " +
            counted(s.pages, "page") + ", " + counted(s.commonEvents, "common event") + ", " +
            counted(s.commands, "command") + ", " + counted(s.comments, "comment") + " (" +
            std::to_string(s.pluginComments) + " beginning with @), " + counted(s.battlePages, "battle page") + ": " +
            counted(s.errors, "error") + ", " + counted(s.warnings, "warning");
    // These two parts appear when their counts are above zero, so a plain run ends with the errors
    // and warnings.
    if (s.information > 0) text += ", " + std::to_string(s.information) + " for information";
    if (s.baselined > 0) text += " (" + std::to_string(s.baselined) + " more in the baseline)";
    std::fputs((text + "\n").c_str(), out_);
  }

 private:
  // Both streams are borrowed: the report writes to them and leaves closing to the caller.
  std::FILE* out_;
  std::FILE* err_;
};

// Each pair ends in a comma, as in "switch":12, with the comma included. The callers rely on that:
// they join pieces without looking at them and turn or drop the last comma at the end.
std::string subjects(const Finding& f) {
  std::string text;
  for (const auto& [name, value] : f.subjects) text += "\"" + name + "\":" + std::to_string(value) + ",";
  return text;
}

// The fields of one occurrence: its place, line, readable form, comment and subjects.
std::string occurrence(const Finding& f) {
  std::string text = jsonFields(f.place);
  if (!f.quote.empty()) text += "\"text\":" + jsonString(f.quote) + ",";
  if (!f.place.comment.empty()) text += "\"comment\":" + jsonString(f.place.comment) + ",";
  return text + subjects(f);
}

// Writes one JSON object per line to `out_`. A finding's record is joined from pieces that each
// end in a comma, and the last comma becomes the closing brace, so any new piece has to end in a
// comma too.
class JsonLint final : public LintReport {
 public:
  JsonLint(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  void finding(const std::vector<Finding>& group) override {
    const Finding& first = group.front();
    // The group's wording is for two or more places; a single finding keeps its own message even
    // when a group message is set.
    const std::string& message = group.size() > 1 && !first.groupMessage.empty() ? first.groupMessage : first.message;
    std::string record = "{\"type\":\"finding\",\"check\":\"" + std::string(first.check->id) + "\",\"severity\":\"" +
                         severityName(first.check->severity) + "\",\"message\":" + jsonString(message) + "," +
                         occurrence(first);
    // The top-level fields describe the first place. For a group, "places" lists every occurrence,
    // the first included, so a reader of the array misses nothing.
    if (group.size() > 1) {
      record += "\"places\":[";
      for (size_t i = 0; i < group.size(); ++i) {
        std::string one = occurrence(group[i]);
        one.pop_back();  // its last comma
        record += (i ? ",{" : "{") + one + "}";
      }
      record += "],";
    }
    // Overwrites the comma left by occurrence() or by the "places" array.
    record.back() = '}';
    std::fputs((record + "\n").c_str(), out_);
  }
  void error(const gamefiles::GameFileError& e) override {
    printError(err_, e);
    // The record takes file, offset and reason apart, where the line on `err_` has them as one
    // text.
    std::fprintf(out_, "{\"type\":\"error\",\"file\":%s,\"offset\":%zu,\"message\":%s}\n", jsonString(e.file()).c_str(),
                 e.offset(), jsonString(e.reason()).c_str());
  }
  void summary(const LintSummary& s) override {
    auto n = [](int64_t v) { return std::to_string(v); };
    std::string record = "{\"type\":\"summary\",\"maps\":" + n(s.maps) + ",\"map_events\":" + n(s.mapEvents) +
                         ",\"pages\":" + n(s.pages) + ",\"common_events\":" + n(s.commonEvents) +
                         ",\"commands\":" + n(s.commands) + ",\"comments\":" + n(s.comments) +
                         ",\"plugin_comments\":" + n(s.pluginComments) + ",\"battle_pages\":" + n(s.battlePages) +
                         ",\"battle_commands\":" + n(s.battleCommands) + ",\"errors\":" + n(s.errors) +
                         ",\"warnings\":" + n(s.warnings) + ",\"information\":" + n(s.information) +
                         ",\"findings\":" + n(s.findings) + ",\"baselined\":" + n(s.baselined) + ",\"checks\":{";
    bool first = true;
    // Check ids are written between quotes as they are, without jsonString, so an id must hold
    // nothing that JSON would escape.
    for (const auto& [id, count] : s.perCheck) {
      record += (first ? "\"" : ",\"") + id + "\":" + n(count);
      first = false;
    }
    record += "},\"notes\":[";
    for (size_t i = 0; i < s.notes.size(); ++i) record += (i ? "," : "") + jsonString(s.notes[i]);
    // The evidence is appended raw after a closing quote, so it has to be empty or begin with its
    // own comma. The code page is written even when it is 0, unlike in the readable summary.
    record += "],\"codepage\":" + std::to_string(codepage_) + ",\"codepage_source\":\"" + codepageSource_ + "\"" + codepageEvidence_ + "}\n";
    std::fputs(record.c_str(), out_);
  }

 private:
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace

std::unique_ptr<LintReport> readableLintReport(std::FILE* out, std::FILE* err) {
  return std::make_unique<ReadableLint>(out, err);
}
std::unique_ptr<LintReport> jsonLintReport(std::FILE* out, std::FILE* err) { return std::make_unique<JsonLint>(out, err); }

}  // namespace vesk::sim
