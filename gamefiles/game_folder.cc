// Listing a game folder.
#include "gamefiles/game_folder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "gamefiles/chunk_reader.h"
#include "gamefiles/file_access.h"
#include "gamefiles/map_tree.h"

namespace vesk::gamefiles {

namespace {
std::string lowered(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

// The map whose file a lowered name is, as mapFileName writes it ("mapNNNN.lmu": four digits, or
// more without a leading zero); none for any other name, a number past 32 bits among them.
std::optional<int32_t> mapIdOf(const std::string& lower) {
  if (lower.size() < 11 || lower.compare(0, 3, "map") != 0 || !endsWith(lower, ".lmu")) return std::nullopt;
  const std::string_view digits(lower.data() + 3, lower.size() - 7);
  if (digits.size() > 4 && digits[0] == '0') return std::nullopt;
  int64_t id = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
    if (id > INT32_MAX) return std::nullopt;
  }
  return static_cast<int32_t>(id);
}
}  // namespace

GameFolder::GameFolder(const std::string& dir) : dir_(dir) {
  std::vector<std::string> names;
  std::string why;
  if (!listFolder(dir, names, why)) throw GameFileError(dir, 0, "cannot list the game folder: " + why);
  std::vector<std::string> databases, trees;
  mapIds_.reserve(names.size());  // kept for the whole run: not the room a list grows into
  plainMapIds_.reserve(names.size());
  for (std::string& name : names) {
    std::string lower = lowered(name);
    // Which maps have a file is asked for every transfer of a game, so it is answered from a
    // sorted list of IDs.
    if (const std::optional<int32_t> id = mapIdOf(lower)) {
      mapIds_.push_back(*id);
      if (name == mapFileName(*id)) {
        plainMapIds_.push_back(*id);
        continue;
      }
    }
    if (endsWith(lower, ".ldb")) databases.push_back(name);
    if (endsWith(lower, ".lmt")) trees.push_back(name);
    others_.emplace_back(std::move(lower), std::move(name));
  }
  auto only = [&](const std::vector<std::string>& found, const char* what) {
    if (found.empty()) throw GameFileError(dir, 0, std::string("not a game folder: it holds no ") + what + " file");
    if (found.size() > 1) {
      throw GameFileError(dir, 0, std::string("more than one ") + what + " file: " + found[0] + " and " + found[1]);
    }
    return joinPath(dir, found[0]);
  };
  std::sort(mapIds_.begin(), mapIds_.end());
  std::sort(plainMapIds_.begin(), plainMapIds_.end());
  // A map file that is there under the plain name as well is known by that name alone.
  others_.erase(std::remove_if(others_.begin(), others_.end(),
                               [&](const auto& file) {
                                 const std::optional<int32_t> id = mapIdOf(file.first);
                                 return id && std::binary_search(plainMapIds_.begin(), plainMapIds_.end(), *id);
                               }),
                others_.end());
  // Names that differ only in case (a file system that tells them apart): the one listed last.
  std::stable_sort(others_.begin(), others_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto last = std::unique(others_.rbegin(), others_.rend(), [](const auto& a, const auto& b) { return a.first == b.first; });
  others_.erase(others_.begin(), last.base());
  others_.shrink_to_fit();
  database_ = only(databases, ".ldb");
  mapTree_ = only(trees, ".lmt");
}

std::string GameFolder::mapPath(int32_t id) const {
  const std::string name = mapFileName(id);
  const std::string lower = lowered(name);
  auto found = std::lower_bound(others_.begin(), others_.end(), lower, [](const auto& a, const std::string& b) { return a.first < b; });
  return joinPath(dir_, found != others_.end() && found->first == lower ? found->second : name);
}

std::vector<std::string> GameFolder::namesEndingIn(const std::string& lowerSuffix) const {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [lower, name] : others_) {
    if (endsWith(lower, lowerSuffix.c_str())) found.emplace_back(lower, name);
  }
  for (const int32_t id : plainMapIds_) {
    const std::string name = mapFileName(id);
    std::string lower = lowered(name);
    if (endsWith(lower, lowerSuffix.c_str())) found.emplace_back(std::move(lower), name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [lower, name] : found) names.push_back(std::move(name));
  return names;
}

bool GameFolder::hasMap(int32_t id) const { return std::binary_search(mapIds_.begin(), mapIds_.end(), id); }

}  // namespace vesk::gamefiles
