// A report as one self-contained HTML page: our page (its styles and script), the charting
// library's styles and script, and the report's data, all inside the one file. Nothing is fetched
// when it opens. The page's parts are embedded in the program at build time.
#pragma once

#include <string>

namespace vesk::report {

enum class Page { kPlay, kLint };

// The page of `kind` titled `title` (UTF-8) with `data`, a JSON object, inside.
std::string page(Page kind, const std::string& title, const std::string& data);

}  // namespace vesk::report
