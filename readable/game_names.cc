// Names looked up in the game's files and kept once turned into UTF-8.
#include "readable/game_names.h"

namespace vesk::readable {

namespace {

// Runs of printable bytes go in whole: a listing escapes every text it prints.
void appendEscaped(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  // The first byte not yet copied. A run is flushed when a control byte ends it and once more
  // after the loop, so "a", a line feed and "b" become a\x0ab.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a byte from 0x80 up would be negative, pass for a control byte and
    // index kHex out of range.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b != 0x7f) continue;
    out.append(text.data() + start, i - start);
    const char escape[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    // The array has no terminating zero, so its length is passed along.
    out.append(escape, sizeof escape);
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

bool ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

void FileNames::setMap(const gamefiles::MapUnit* map) {
  // Maps are told apart by address: setting the same one again keeps the names already converted.
  // For another map they must go, since event IDs start afresh in each map.
  if (map == map_) return;
  map_ = map;
  mapEvents_.clear();
}

// The shortcut relies on the code page agreeing with ASCII below 0x80. Escaping comes after
// decoding, so it works on UTF-8, where bytes from 0x80 up belong to longer characters and pass
// unchanged.
void FileNames::appendText(std::string& out, std::string_view gameBytes) {
  // Most of a game's texts are plain ASCII: they need no conversion.
  if (ascii(gameBytes)) {
    appendEscaped(out, gameBytes);
  } else {
    appendEscaped(out, decoder_.toUtf8(gameBytes));
  }
}

std::string FileNames::text(std::string_view gameBytes) {
  std::string out;
  appendText(out, gameBytes);
  return out;
}

// Runs find at most once for an ID until the cache is cleared; an ID without a name is remembered
// as empty. The view points into the cache, and growing the dense vector can move its strings, so
// use it before the next lookup in that cache.
template <typename Find>
std::string_view FileNames::cached(Cache& cache, int32_t id, Find find) {
  if (id >= 0 && id < Cache::kDense) {
    const auto at = static_cast<size_t>(id);
    // known tells an ID already looked up from one never asked for, which an empty string could
    // not. Both vectors grow together, so one bound covers both.
    if (at < cache.known.size() && cache.known[at] != 0) return cache.dense[at];
    if (at >= cache.known.size()) {
      cache.known.resize(at + 1);
      cache.dense.resize(at + 1);
    }
    cache.known[at] = 1;
    if (const std::optional<std::string_view> bytes = find()) cache.dense[at] = text(*bytes);
    return cache.dense[at];
  }
  auto known = cache.sparse.find(id);
  if (known != cache.sparse.end()) return known->second;
  const std::optional<std::string_view> bytes = find();
  // Creates the entry even when find gave nothing, so a missing ID is not searched for again.
  // Negative IDs and those from 65536 up end here.
  std::string& name = cache.sparse[id];
  if (bytes) name = text(*bytes);
  return name;
}

std::string_view FileNames::fromNames(Cache& cache, const gamefiles::NameTable* names, int32_t id) {
  if (names == nullptr) return {};
  return cached(cache, id, [&] { return names->find(id); });
}

std::string_view FileNames::switchName(int32_t id) {
  return fromNames(switches_, database_ ? &database_->switches : nullptr, id);
}
std::string_view FileNames::variableName(int32_t id) {
  return fromNames(variables_, database_ ? &database_->variables : nullptr, id);
}
std::string_view FileNames::heroName(int32_t id) { return fromNames(heroes_, database_ ? &database_->heroes : nullptr, id); }
std::string_view FileNames::itemName(int32_t id) { return fromNames(items_, database_ ? &database_->items : nullptr, id); }

std::string_view FileNames::recordName(gamefiles::RecordKind kind, int32_t id) {
  // The kind is used unchecked as an index, so it must lie below kRecordKinds. Separate caches
  // keep equal IDs of different kinds apart.
  const int which = static_cast<int>(kind);
  return fromNames(records_[which], database_ ? &database_->records[which] : nullptr, id);
}

std::string_view FileNames::commonEventName(int32_t id) {
  if (database_ == nullptr) return {};
  // The return type is spelled out because the two returns have different types, which a lambda
  // cannot deduce.
  return cached(commonEvents_, id, [&]() -> std::optional<std::string_view> {
    const gamefiles::CommonEvent* common = database_->commonEvent(id);
    if (common == nullptr) return std::nullopt;
    return common->name;
  });
}

std::string_view FileNames::mapName(int32_t id) {
  if (tree_ == nullptr) return {};
  return cached(maps_, id, [&]() -> std::optional<std::string_view> {
    const gamefiles::MapTreeEntry* entry = tree_->entry(id);
    if (entry == nullptr) return std::nullopt;
    return entry->name;
  });
}

std::string_view FileNames::mapEventName(int32_t id) {
  // Without a map nothing is cached, so the empty answer does not outlast a later setMap().
  if (map_ == nullptr) return {};
  return cached(mapEvents_, id, [&]() -> std::optional<std::string_view> {
    const gamefiles::MapEvent* event = map_->event(id);
    if (event == nullptr) return std::nullopt;
    return event->name;
  });
}

}  // namespace vesk::readable
