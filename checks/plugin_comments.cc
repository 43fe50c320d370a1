// The plugin's comment commands, read as the game reads them: names near a keyword that the game
// ignores, parameters the plugin would read stale, states other than ON/OFF, bytes the game drops,
// IDs beyond the database; and a map the map tree lists whose file is missing.
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "checks/families.h"
#include "checks/lint.h"
#include "hostsim/comment_parser.h"
#include "hostsim/stand_in_game.h"

namespace vesk::sim {

namespace {

const CheckInfo kChecks[] = {
    {kCommentMisspelt, Severity::kWarning, "problem",
     "a comment whose name is one or two letters from a plugin command: the game passes it on and nothing happens"},
    {kCommentJoinedName, Severity::kWarning, "problem",
     "a plugin command whose name a line break or tab joined to its parameters: only a space ends a name"},
    {kCommentLeadingBlank, Severity::kWarning, "problem",
     "a plugin command with a blank before its '@': the game reads a command only when '@' comes first"},
    {kCommentStaleParameter, Severity::kWarning, "problem",
     "a parameter the plugin reads that the comment leaves out or gives as the other kind: it reads what an earlier "
     "comment left"},
    {kCommentExtraParameters, Severity::kWarning, "problem", "more parameters than the command reads"},
    {kCommentCutParameter, Severity::kWarning, "problem", "bytes the game drops from a parameter, or cuts from a text"},
    {kCommentState, Severity::kWarning, "problem", "an assertion state other than ON or OFF"},
    {kCommentId, Severity::kWarning, "problem",
     "a plugin command naming a switch or variable beyond the count the database declares, or below 1"},
    {"map-file-missing", Severity::kWarning, "problem",
     "a map the map tree lists whose file is missing: its events cannot be checked"},
};

const CheckInfo& checkNamed(const char* id) {
  for (const CheckInfo& check : kChecks) {
    if (std::string_view(check.id) == id) return check;
  }
  return kChecks[0];
}

constexpr catalogue::CodeSet kComments{catalogue::kComment};  // a comment's first line

class PluginComments final : public CheckFamily {
 public:
  explicit PluginComments(const GameUnderCheck& game)
      : game_(game), declared_{game.database.switchCount, game.database.variableCount} {
    for (const auto& [id, name] : game.database.heroes) standIn_.heroes[id] = name;  // for N prefixes
  }

  void list(const ScriptList& list, FindingSink& sink) override {
    // The family is made for map-file-missing too: with only that on, no comment can draw a
    // finding, and none is read.
    if (!judging_) {
      judging_ = std::any_of(std::begin(kChecks), std::end(kChecks),
                             [&](const CheckInfo& check) { return &check != &mapFileMissingCheck() && sink.enabled(check); });
    }
    if (!*judging_) return;
    const gamefiles::CommandList& lines = list.lines;
    forEachLineOf(list, kComments, [&](size_t first) {
      // A name ends at a line break, so the first line tells whether the comment may concern the
      // plugin; only then are its lines joined as the game joins them.
      if (!mayConcernThePlugin(lines.text(first))) return;
      std::string text(lines.text(first));
      for (size_t i = first + 1; i < lines.size() && lines.code(i) == catalogue::kCommentLine; ++i) {
        text += "\r\n";
        text += lines.text(i);
      }
      comment(list, first, text, sink);
    });
  }
  const catalogue::CodeSet* codes() const override { return &kComments; }

 private:
  // Most comments of a game are notes or other plugins' commands: only a comment whose name
  // (after any blanks and its '@', up to a space, a line break or a tab) is a keyword or near one
  // can draw a warning, and only those are worth the host's whole parse. A game uses few names
  // many times, so each name is judged once.
  bool mayConcernThePlugin(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at >= text.size() || text[at] != '@') return false;
    std::string& name = name_;  // one buffer for every comment: most names outgrow a short string
    name.clear();
    for (++at; at < text.size() && text[at] != ' ' && text[at] != '\r' && text[at] != '\n' && text[at] != '\t'; ++at) {
      const char c = text[at];
      name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    auto known = judged_.find(name);
    if (known != judged_.end()) return known->second;
    const bool near = nearestKeyword(name) != nullptr;
    if (judged_.size() < 4096) judged_.emplace(name, near);  // a bound against odd games
    return near;
  }

  // What a comment's text draws depends on the text alone: copies of an event repeat their
  // comments, and each text is parsed once (up to a bound on the memory this keeps).
  const std::vector<CommentWarning>& warningsFor(const std::string& text) {
    auto known = warned_.find(text);
    if (known != warned_.end()) return known->second;
    std::vector<CommentWarning> warnings = leadingBlankWarnings(text, game_.codepage());
    // Which comment ran before this one is the game's secret: the slots the warnings read start
    // from the game's zeros for every comment, so the lint does not depend on the walk's order.
    if (!record_) record_ = std::make_unique<HostCommentRecord>();
    HostCommentRecord& record = *record_;
    for (int slot = 0; slot < 3; ++slot) record.parameters[slot] = HostParameter{};
    const ParsedComment parsed = parseComment(text, record, standIn_);
    for (CommentWarning& w : commentWarnings(parsed, record, game_.codepage(), nullptr)) warnings.push_back(std::move(w));
    for (CommentWarning& w : idWarnings(parsed, record, declared_)) warnings.push_back(std::move(w));
    if (warnedBytes_ > kMaxWarnedBytes) {
      latest_ = std::move(warnings);
      return latest_;
    }
    warnedBytes_ += text.size() + 64;
    for (const CommentWarning& w : warnings) warnedBytes_ += w.message.size();
    return warned_.emplace(text, std::move(warnings)).first->second;
  }

  void comment(const ScriptList& list, size_t line, const std::string& text, FindingSink& sink) {
    for (const CommentWarning& w : warningsFor(text)) {
      const CheckInfo& check = checkNamed(w.check);
      if (!sink.enabled(check)) continue;
      Finding f = findingAt(check, list, line, game_.names);
      f.place.comment = game_.codepage().toUtf8(text);
      f.quote.clear();  // the comment itself is quoted, line by line
      f.cause = w.message;
      f.message = w.message;
      sink.add(std::move(f));
    }
  }

  const GameUnderCheck& game_;
  DeclaredCounts declared_;
  StandInGame standIn_;
  static constexpr size_t kMaxWarnedBytes = 8u << 20;
  std::unordered_map<std::string, bool> judged_;
  std::string name_;
  std::unordered_map<std::string, std::vector<CommentWarning>> warned_;
  size_t warnedBytes_ = 0;
  std::vector<CommentWarning> latest_;
  // One for the walk, as the game keeps one: 22 KB not cleared per comment, and made only when a
  // comment is judged (this family also carries map-file-missing, which judges none).
  std::unique_ptr<HostCommentRecord> record_;
  std::optional<bool> judging_;  // whether a comment check is on (the selection is fixed for the walk)
};

}  // namespace

const CheckInfo& mapFileMissingCheck() { return checkNamed("map-file-missing"); }

const std::vector<const CheckInfo*>& PluginCommentChecks() {
  static const std::vector<const CheckInfo*> checks = [] {
    std::vector<const CheckInfo*> all;
    for (const CheckInfo& check : kChecks) all.push_back(&check);
    return all;
  }();
  return checks;
}

std::unique_ptr<CheckFamily> makePluginComment(const GameUnderCheck& game) {
  return std::make_unique<PluginComments>(game);
}

}  // namespace vesk::sim
