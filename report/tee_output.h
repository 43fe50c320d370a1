// Two outputs as one: vesk-sim's own (readable or JSON) and a report's, which keeps what the
// other prints and more (every line played, each change, each interpreter's frames).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runner/output.h"

namespace vesk::report {

// Passes what a play tells to two outputs, main first and then report, so that the report can
// record more than main prints. The extra detail is asked for on the report's behalf: changes and
// frames go to it alone, and played lines reach main only when mainLines_ is set. Both outputs are
// held by reference and must outlive this object.
class TeeOutput final : public sim::Output {
 public:
  // `mainLines`: whether `main` lists the lines played (--lines); the report takes them anyway.
  TeeOutput(sim::Output& main, sim::Output& report, bool mainLines) : main_(main), report_(report), mainLines_(mainLines) {}

  void warning(const sim::Where& w, const std::string& m) override { main_.warning(w, m), report_.warning(w, m); }
  void box(const sim::Where& w, const std::string& c, const std::string& t, uint32_t s) override {
    main_.box(w, c, t, s);
    report_.box(w, c, t, s);
  }
  void comment(const sim::Where& w, const std::string& n, bool r) override { main_.comment(w, n, r), report_.comment(w, n, r); }
  void assertion(const sim::Where& w, const sim::AssertionRecord& a, const std::string& m) override {
    main_.assertion(w, a, m);
    report_.assertion(w, a, m);
  }
  void failedUnderBox(const sim::AssertionRecord& a) override { main_.failedUnderBox(a), report_.failedUnderBox(a); }
  void line(const sim::GamePlace& p, int32_t code, const std::string* text, int64_t frame) override {
    // The text may be here only because the report asked for it, so main gets null unless it wants
    // the text itself.
    if (mainLines_) main_.line(p, code, main_.wantsLineText() ? text : nullptr, frame);
    report_.line(p, code, text, frame);
  }
  void linesHeldBack(const sim::GamePlace& p, int64_t frame, int64_t count) override {
    // Held back under the same condition as line(), so main is not told of missing lines in a
    // listing it does not print.
    if (mainLines_) main_.linesHeldBack(p, frame, count);
    report_.linesHeldBack(p, frame, count);
  }
  // One of the two wanting the text is enough for it to be made.
  bool wantsLineText() const override { return main_.wantsLineText() || report_.wantsLineText(); }
  // Main's own answer is not asked, here or in wantsChanges(): the report alone decides.
  bool wantsEveryLine() const override { return report_.wantsEveryLine(); }
  bool wantsChanges() const override { return report_.wantsChanges(); }
  void changed(const sim::Where& w, bool isSwitch, int32_t id, int32_t before, int32_t after) override {
    // Main is left out, in keeping with wantsChanges(), which speaks only for the report.
    report_.changed(w, isSwitch, id, before, after);
  }
  // The observer is the report's own, so frame calls go straight to it and do not pass through
  // this class.
  FrameObserver* frames() override { return report_.frames(); }
  void stored(const sim::Where& w, int32_t v, int32_t s, int32_t p) override { main_.stored(w, v, s, p), report_.stored(w, v, s, p); }
  void error(const sim::Where& w, const std::string& m) override { main_.error(w, m), report_.error(w, m); }
  void state(const std::vector<int32_t>& on, const std::vector<std::pair<int32_t, int32_t>>& values,
             const sim::PlayTotals* play) override {
    main_.state(on, values, play);
    report_.state(on, values, play);
  }
  void finding(const sim::Where& w, const sim::PlayFinding& f) override { main_.finding(w, f), report_.finding(w, f); }
  void note(const std::string& m) override { main_.note(m), report_.note(m); }
  void note(const sim::Where& w, const std::string& m) override { main_.note(w, m), report_.note(w, m); }
  void summary(int boxes, int failed, const std::vector<int>& lines) override {
    main_.summary(boxes, failed, lines);
    report_.summary(boxes, failed, lines);
  }
  void codepage(int number, const char* source, const std::string& why, const std::string& evidence) override {
    main_.codepage(number, source, why, evidence);
    report_.codepage(number, source, why, evidence);
  }

 private:
  sim::Output& main_;
  sim::Output& report_;
  bool mainLines_;
};

}  // namespace vesk::report
