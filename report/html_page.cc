// Putting a report's page together from its embedded parts.
#include "report/html_page.h"

#include "report/report_assets.h"

namespace vesk::report {

namespace {

// The text as HTML text (a title).
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The template with each {{MARK}} replaced; what goes in is never read for marks again.
template <typename Lookup>
std::string expand(const std::string& page, Lookup lookup) {
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t open = page.find("{{", from);
    const size_t close = open == std::string::npos ? std::string::npos : page.find("}}", open);
    if (close == std::string::npos) break;
    out.append(page, from, open - from);
    const std::string* with = lookup(page.substr(open + 2, close - open - 2));
    if (with != nullptr) {
      out += *with;
    } else {
      out.append(page, open, close + 2 - open);  // not one of ours: as written
    }
    from = close + 2;
  }
  out.append(page, from, std::string::npos);
  return out;
}

}  // namespace

std::string page(Page kind, const std::string& title, const std::string& data) {
  const std::string templ = kind == Page::kPlay ? assets::kPlayPage : assets::kLintPage;
  // Inside a script element only "</" could end it early: JSON allows "<\/" for it.
  std::string safe;
  safe.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '<' && i + 1 < data.size() && data[i + 1] == '/') {
      safe += "<\\/";
      ++i;
    } else {
      safe += data[i];
    }
  }
  const std::string titleText = escaped(title), commonCss = assets::kCommonCss, commonJs = assets::kCommonJs,
                    chartCss = assets::kChartCss, chartJs = assets::kChartJs;
  return expand(templ, [&](const std::string& mark) -> const std::string* {
    if (mark == "TITLE") return &titleText;
    if (mark == "COMMON_CSS") return &commonCss;
    if (mark == "COMMON_JS") return &commonJs;
    if (mark == "CHART_CSS") return &chartCss;
    if (mark == "CHART_JS") return &chartJs;
    if (mark == "DATA") return &safe;
    return nullptr;
  });
}

}  // namespace vesk::report
