// Readable and JSON lint reports.
#include "tools/vesk-sim/lint_output.h"

#include <string>

#include "runner/output.h"
#include "script/script_text.h"

namespace vesk::sim {

namespace {

void printError(std::FILE* err, const gamefiles::GameFileError& e) { std::fprintf(err, "vesk-sim: %s\n", e.what()); }

class ReadableLint final : public LintReport {
 public:
  ReadableLint(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  void warning(const GamePlace& place, const std::string& message) override {
    std::string text = describe(place) + ": warning: " + message + "\n";
    std::string_view rest(place.comment);
    while (!rest.empty()) {  // the comment as the editor shows it, a line at a time
      const size_t end = rest.find("\r\n");
      text += "    " + shown(rest.substr(0, end), true) + "\n";
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 2);
    }
    std::fputs(text.c_str(), out_);
  }
  void error(const gamefiles::GameFileError& e) override { printError(err_, e); }
  void summary(const LintSummary& s) override {
    if (codepage_ != 0) {
      std::fprintf(out_, "vesk-sim lint: the game's texts are read as code page %d (%s)\n", codepage_,
                   codepageWhy_.c_str());
    }
    std::string text = "vesk-sim lint: " + counted(s.maps, "map file") + ", " + counted(s.mapEvents, "map event") + ", " +
                       counted(s.pages, "page") + ", " + counted(s.commonEvents, "common event") + ", " +
                       counted(s.commands, "command") + ", " + counted(s.comments, "comment") + " (" +
                       std::to_string(s.pluginComments) + " beginning with @): " + counted(s.warnings, "warning") + "\n";
    std::fputs(text.c_str(), out_);
  }

  static std::string counted(int64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  }

 private:
  std::FILE* out_;
  std::FILE* err_;
};

class JsonLint final : public LintReport {
 public:
  JsonLint(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  void warning(const GamePlace& p, const std::string& message) override {
    std::string record = "{\"type\":\"warning\"," + jsonFields(p);
    if (p.line > 0) record += "\"comment\":" + jsonString(p.comment) + ",";
    record += "\"message\":" + jsonString(message) + "}\n";
    std::fputs(record.c_str(), out_);
  }
  void error(const gamefiles::GameFileError& e) override {
    printError(err_, e);
    std::fprintf(out_, "{\"type\":\"error\",\"file\":%s,\"offset\":%zu,\"message\":%s}\n", jsonString(e.file()).c_str(),
                 e.offset(), jsonString(e.reason()).c_str());
  }
  void summary(const LintSummary& s) override {
    std::fprintf(out_,
                 "{\"type\":\"summary\",\"maps\":%lld,\"map_events\":%lld,\"pages\":%lld,\"common_events\":%lld,"
                 "\"commands\":%lld,\"comments\":%lld,\"plugin_comments\":%lld,\"warnings\":%lld,"
                 "\"codepage\":%d,\"codepage_source\":\"%s\"}\n",
                 static_cast<long long>(s.maps), static_cast<long long>(s.mapEvents), static_cast<long long>(s.pages),
                 static_cast<long long>(s.commonEvents), static_cast<long long>(s.commands),
                 static_cast<long long>(s.comments), static_cast<long long>(s.pluginComments),
                 static_cast<long long>(s.warnings), codepage_, codepageSource_.c_str());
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
