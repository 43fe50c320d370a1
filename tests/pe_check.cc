// A small PE32 reader: headers, sections, the export table and the import table.
#include "tests/pe_check.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace vesk::testing {

namespace {

// Decodes a PE32 image straight from the file's bytes, without mapping it, and collects what does
// not hold as sentences. The u16, u32 and cString readers give nullopt past the end of the file,
// and the RVA readers translate through the section list, so checkImage fills that list before it
// follows a directory. It walks from the MZ header through the COFF header and sections to exports
// and imports. A broken structure ends the walk with the problems found so far; a merely wrong
// value is noted and the walk goes on.
class PeFile {
 public:
  explicit PeFile(const std::vector<uint8_t>& file) : file_(file) {}

  // Callers check `at` against the size first, so it fits a size_t on every host.
  uint8_t byte(uint64_t at) const { return file_[static_cast<size_t>(at)]; }

  std::optional<uint32_t> u16(uint64_t at) const {
    // The offset is 64 bits wide, so a sum of 32-bit fields taken from the file cannot wrap round
    // and pass this test.
    if (at + 2 > file_.size()) return std::nullopt;
    return static_cast<uint32_t>(byte(at) | byte(at + 1) << 8);
  }
  std::optional<uint32_t> u32(uint64_t at) const {
    if (at + 4 > file_.size()) return std::nullopt;
    // Each byte is widened before its shift: a plain byte promotes to int, and 0x80 << 24 would
    // not fit there.
    return static_cast<uint32_t>(byte(at)) | static_cast<uint32_t>(byte(at + 1)) << 8 |
           static_cast<uint32_t>(byte(at + 2)) << 16 | static_cast<uint32_t>(byte(at + 3)) << 24;
  }
  std::optional<std::string> cString(uint64_t at) const {
    std::string text;
    // The terminator has to be among the first 512 bytes, so the longest text accepted has 511
    // characters; otherwise the result is nullopt.
    for (; at < file_.size() && text.size() < 512; ++at) {
      if (byte(at) == 0) return text;
      text.push_back(static_cast<char>(byte(at)));
    }
    return std::nullopt;
  }

  struct Section {
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
  };
  std::vector<Section> sections;

  std::optional<uint64_t> fileOffset(uint32_t rva) const {
    for (const Section& s : sections) {
      uint32_t span = std::max(s.virtualSize, s.rawSize);
      // The first test keeps the subtraction from wrapping. Bytes beyond rawSize exist only in
      // memory and have no file offset. With a section at 0x1000, raw offset 0x400 and raw size
      // 0x200, RVA 0x1010 gives 0x410 and 0x1200 gives nothing.
      if (rva >= s.virtualAddress && rva - s.virtualAddress < span && rva - s.virtualAddress < s.rawSize) {
        return static_cast<uint64_t>(s.rawOffset) + (rva - s.virtualAddress);
      }
    }
    return std::nullopt;
  }

  std::optional<uint32_t> u16AtRva(uint32_t rva) const {
    auto at = fileOffset(rva);
    return at ? u16(*at) : std::nullopt;
  }
  std::optional<uint32_t> u32AtRva(uint32_t rva) const {
    auto at = fileOffset(rva);
    return at ? u32(*at) : std::nullopt;
  }
  std::optional<std::string> stringAtRva(uint32_t rva) const {
    auto at = fileOffset(rva);
    return at ? cString(*at) : std::nullopt;
  }

 private:
  // Held by reference: the vector must outlive this object.
  const std::vector<uint8_t>& file_;
};

bool isSystemDll(std::string name) {
  // Windows ignores case in DLL names, so KERNEL32.dll must match too. The unsigned char parameter
  // matters because tolower is undefined for negative values.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::set<std::string> kSystem = {"kernel32.dll", "user32.dll", "msvcrt.dll", "ntdll.dll",
                                                "advapi32.dll", "gdi32.dll",  "ucrtbase.dll", "shell32.dll"};
  return kSystem.count(name) > 0 || name.rfind("api-ms-win-", 0) == 0;
}

}  // namespace

std::vector<std::string> checkImage(const std::vector<uint8_t>& file, ImageKind kind) {
  const bool dll = kind == ImageKind::kPluginDll;
  std::vector<std::string> problems;
  PeFile pe(file);
  // Adds the last problem and returns a copy of the whole list, so earlier findings are kept.
  auto fail = [&](std::string why) {
    problems.push_back(std::move(why));
    return problems;
  };

  if (file.size() < 64 || file[0] != 'M' || file[1] != 'Z') return fail("not a PE file: no MZ header");
  // The dereference relies on the size check above: 0x3c + 4 is exactly 64.
  const uint32_t peAt = *pe.u32(0x3c);
  auto signature = pe.u32(peAt);
  if (!signature || *signature != 0x00004550) return fail("not a PE file: no PE signature");
  const uint64_t coff = uint64_t{peAt} + 4;
  auto machine = pe.u16(coff), sectionCount = pe.u16(coff + 2), optionalSize = pe.u16(coff + 16),
       characteristics = pe.u16(coff + 18);
  if (!machine || !sectionCount || !optionalSize || !characteristics) return fail("truncated COFF header");
  if (*machine != 0x14c) problems.push_back("machine is not i386 (0x14c)");
  if (dll && (*characteristics & 0x2000) == 0) problems.push_back("the file is not a DLL");
  // One comparison tests two bits: executable (0x0002) must be set and DLL (0x2000) clear.
  if (!dll && (*characteristics & 0x2002) != 0x0002) problems.push_back("the file is not an executable program");
  // A link time stamp would make every build a different file.
  if (pe.u32(coff + 4).value_or(1) != 0) problems.push_back("the COFF header carries a link time stamp");
  const uint64_t optional = coff + 20;
  auto magic = pe.u16(optional);
  // The directory offsets used below, 92 and 96, fit the PE32 layout alone, so nothing further can
  // be read under another magic.
  if (!magic || *magic != 0x10b) return fail("not PE32: the optional header's magic is not 0x10b");

  // The optional header's size varies with its directory count, so the table is found through the
  // size field.
  const uint64_t sectionTable = optional + *optionalSize;
  for (uint32_t i = 0; i < *sectionCount; ++i) {
    const uint64_t at = sectionTable + uint64_t{i} * 40;
    auto vsize = pe.u32(at + 8), va = pe.u32(at + 12), rawSize = pe.u32(at + 16), raw = pe.u32(at + 20);
    if (!vsize || !va || !rawSize || !raw) return fail("truncated section table");
    pe.sections.push_back({*va, *vsize, *raw, *rawSize});
  }
  // Gives the RVA and size of a data directory, or zeros when the header declares too few. Index 1
  // is read at 96 + 8 = 104 and 100 + 8 = 108.
  auto directory = [&](int index) -> std::pair<uint32_t, uint32_t> {
    auto count = pe.u32(optional + 92);
    if (!count || static_cast<uint32_t>(index) >= *count) return {0, 0};
    return {pe.u32(optional + 96 + 8u * static_cast<unsigned>(index)).value_or(0),
            pe.u32(optional + 100 + 8u * static_cast<unsigned>(index)).value_or(0)};
  };

  // Exports: exactly the three names, undecorated, and linkVersion's four bytes.
  auto exportDir = pe.fileOffset(directory(0).first);
  if (!exportDir) return fail("no export table");
  if (pe.u32(*exportDir + 4).value_or(1) != 0) problems.push_back("the export table carries a time stamp");
  auto nameCount = pe.u32(*exportDir + 24), functions = pe.u32(*exportDir + 28), names = pe.u32(*exportDir + 32),
       ordinals = pe.u32(*exportDir + 36);
  // The cap keeps a corrupt count from driving a huge loop.
  if (!nameCount || !functions || !names || !ordinals || *nameCount > 10000) return fail("malformed export table");
  std::vector<std::string> exported;
  std::optional<uint32_t> linkVersionRva;
  for (uint32_t i = 0; i < *nameCount; ++i) {
    auto nameRva = pe.u32AtRva(*names + 4 * i);
    auto name = nameRva ? pe.stringAtRva(*nameRva) : std::nullopt;
    if (!name) return fail("malformed export name table");
    exported.push_back(*name);
    if (*name == "linkVersion") {
      // Names and functions are not in the same order: name i leads to the 2-byte ordinal i, and
      // that ordinal indexes the 4-byte function table. An ordinal of 2 reads the address at
      // functions + 8.
      auto ordinal = pe.u16AtRva(*ordinals + 2 * i);
      if (ordinal) linkVersionRva = pe.u32AtRva(*functions + 4 * *ordinal);
    }
  }
  std::sort(exported.begin(), exported.end());
  // Compared with the sorted exports, so these lists must stay in sorted order themselves.
  const std::vector<std::string> wanted = dll ? std::vector<std::string>{"linkVersion", "onComment", "onEventCommand"}
                                              : std::vector<std::string>{"veskHostTable"};
  if (exported != wanted) {
    std::string list, want;
    for (const auto& name : exported) list += (list.empty() ? "" : ", ") + name;
    for (const auto& name : wanted) want += (want.empty() ? "" : ", ") + name;
    problems.push_back("exports are [" + list + "], not exactly [" + want + "]");
  }
  if (!dll) {
    // The program's exports are its game table, found by the plugin at load: nothing more to check.
  } else if (!linkVersionRva) {
    problems.push_back("linkVersion's address cannot be found");
  } else {
    auto value = pe.u32AtRva(*linkVersionRva);
    if (!value || *value != 2) problems.push_back("linkVersion's four bytes are not 02 00 00 00");
  }

  // Imports: Windows system DLLs only, so that the one file is all a game needs.
  auto importDir = pe.fileOffset(directory(1).first);
  if (importDir) {
    // Descriptors are 20 bytes long with the name's RVA at 12, and a zero name ends the list.
    // Without that end mark, the reads finally pass the end of the file and the table is reported
    // as malformed.
    for (uint64_t at = *importDir;; at += 20) {
      auto nameRva = pe.u32(at + 12);
      if (!nameRva) return fail("malformed import table");
      if (*nameRva == 0) break;
      auto name = pe.stringAtRva(*nameRva);
      if (!name) return fail("malformed import name");
      if (!isSystemDll(*name)) problems.push_back("imports " + *name + ", which is not a Windows system DLL");
    }
  }
  return problems;
}

}  // namespace vesk::testing
