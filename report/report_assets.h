// The parts of a report's page, embedded at build time (cmake/embed.cmake): our page for a play
// and for lint, their shared styles and script, and the charting library's.
#pragma once

namespace vesk::report::assets {

extern const char* const kPlayPage;
extern const char* const kLintPage;
extern const char* const kCommonCss;
extern const char* const kCommonJs;
extern const char* const kChartCss;  // third_party/uplot
extern const char* const kChartJs;

}  // namespace vesk::report::assets
