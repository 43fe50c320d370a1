// The game's names for the readable form, from its files: the database's switches, variables,
// common events, heroes and items, the map tree's maps and one map's events, each turned into
// UTF-8 once, when first asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gamefiles/database.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "readable/command_text.h"

namespace vesk::readable {

// The game's code page: its bytes as UTF-8. A byte the code page leaves undefined must still come
// out as some character, never be dropped.
class TextDecoder {
 public:
  virtual ~TextDecoder() = default;
  virtual std::string toUtf8(std::string_view bytes) const = 0;
};

// Names from whichever of the files are given (each may be null: its names are then empty).
class FileNames final : public GameNames {
 public:
  FileNames(const gamefiles::Database* database, const gamefiles::MapTree* tree, const TextDecoder& decoder)
      : database_(database), tree_(tree), decoder_(decoder) {}

  // The map whose events `mapEventName` names; null for none.
  void setMap(const gamefiles::MapUnit* map);

  std::string_view switchName(int32_t id) override;
  std::string_view variableName(int32_t id) override;
  std::string_view commonEventName(int32_t id) override;
  std::string_view mapName(int32_t id) override;
  std::string_view mapEventName(int32_t id) override;
  std::string_view heroName(int32_t id) override;
  std::string_view itemName(int32_t id) override;
  std::string_view recordName(gamefiles::RecordKind kind, int32_t id) override;
  void appendText(std::string& out, std::string_view gameBytes) override;

  // A name as a header shows it: UTF-8, control bytes escaped.
  std::string text(std::string_view gameBytes);

 private:
  // Names turned into UTF-8 once: small IDs (switches and variables run to thousands) in a
  // vector, looked up at once; others in a map.
  struct Cache {
    static constexpr int32_t kDense = 1 << 16;
    std::vector<std::string> dense;
    std::vector<uint8_t> known;
    std::unordered_map<int32_t, std::string> sparse;
    void clear() {
      dense.clear();
      known.clear();
      sparse.clear();
    }
  };
  template <typename Find>
  std::string_view cached(Cache& cache, int32_t id, Find find);
  std::string_view fromNames(Cache& cache, const gamefiles::NameTable* names, int32_t id);

  const gamefiles::Database* database_;
  const gamefiles::MapTree* tree_;
  const gamefiles::MapUnit* map_ = nullptr;
  const TextDecoder& decoder_;
  Cache switches_, variables_, commonEvents_, maps_, mapEvents_, heroes_, items_;
  Cache records_[gamefiles::kRecordKinds];
};

}  // namespace vesk::readable
