// Mapping, relocating, linking and starting a PE32 DLL inside a 32-bit Linux process.
#include "tests/pe_loader/pe_loader.h"

#include <sys/mman.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/pe_loader/windows_stand_ins.h"

#define WINAPI __attribute__((stdcall))

namespace vesk::testing {

namespace {
constexpr uint32_t kDllProcessAttach = 1, kDllProcessDetach = 0;
constexpr int kExportDirectory = 0, kImportDirectory = 1, kRelocationDirectory = 5, kTlsDirectory = 9;

uint16_t u16(const unsigned char* at) {
  // Copied with memcpy because fields in the image may be unaligned; the byte order is the host's,
  // little-endian on x86.
  uint16_t v;
  std::memcpy(&v, at, 2);
  return v;
}
uint32_t u32(const unsigned char* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}
void put32(unsigned char* at, uint32_t v) { std::memcpy(at, &v, 4); }

[[noreturn]] void refuse(const std::string& why) { throw LoadError{why}; }

using EntryPoint = int32_t(WINAPI*)(void* module, uint32_t reason, void* reserved);
using TlsCallback = void(WINAPI*)(void* module, uint32_t reason, void* reserved);
}  // namespace

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, which map then refuses for want of an MZ
  // header.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

LoadedDll::LoadedDll(const std::vector<uint8_t>& file) {
  try {
    map(file);
    relocate();
    resolveImports();
    startTls();
    notify(kDllProcessAttach);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the mapping is released here; map
    // may also refuse before there is one.
    if (image_) munmap(image_, imageSize_);
    throw;
  }
}

LoadedDll::~LoadedDll() {
  if (attached_) notify(kDllProcessDetach);
  munmap(image_, imageSize_);
}

void LoadedDll::map(const std::vector<uint8_t>& file) {
  const unsigned char* bytes = file.data();
  if (file.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') refuse("not a PE file: no MZ header");
  const uint32_t pe = u32(bytes + 0x3C);
  if (pe > file.size() - 24 - 96 || std::memcmp(bytes + pe, "PE\0\0", 4) != 0) refuse("no PE header");
  const unsigned char* header = bytes + pe + 4;
  if (u16(header) != 0x14C) refuse("the machine is not i386");
  if ((u16(header + 18) & 0x2000) == 0) refuse("not a DLL");
  const uint16_t sectionCount = u16(header + 2), optionalSize = u16(header + 16);
  const unsigned char* optional = header + 20;
  if (u16(optional) != 0x10B) refuse("not a PE32 image");
  entryPoint_ = u32(optional + 16);
  preferredBase_ = u32(optional + 28);
  imageSize_ = u32(optional + 56);
  const uint32_t headersSize = u32(optional + 60);
  const uint32_t directoryCount = std::min<uint32_t>(u32(optional + 92), 16);
  for (uint32_t i = 0; i < directoryCount; ++i) {
    directories_[i][0] = u32(optional + 96 + i * 8);
    directories_[i][1] = u32(optional + 100 + i * 8);
    // The size is compared with the room left, not added to the RVA: 0x2000 + 0xFFFFF000 would
    // wrap to 0x1000 and pass.
    if (directories_[i][0] > imageSize_ || directories_[i][1] > imageSize_ - directories_[i][0]) {
      refuse("data directory " + std::to_string(i) + " lies outside the image");
    }
  }
  const unsigned char* sections = optional + optionalSize;
  if (headersSize > imageSize_ || headersSize > file.size() ||
      static_cast<size_t>(sections - bytes) + sectionCount * 40u > file.size()) {
    refuse("headers outside the file");
  }

  // The kernel picks the address, hence relocate. Later steps write into the pages and the DLL's
  // code runs from them, so they get all three rights at once. Anonymous pages start as zeros,
  // which uninitialised data depends on.
  void* at = mmap(nullptr, imageSize_, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) refuse("cannot map " + std::to_string(imageSize_) + " bytes");
  image_ = static_cast<unsigned char*>(at);
  std::memcpy(image_, bytes, headersSize);
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const unsigned char* section = sections + i * 40;
    const uint32_t address = u32(section + 12), rawSize = u32(section + 16), rawOffset = u32(section + 20);
    const uint32_t virtualSize = u32(section + 8);
    // Raw data is padded to the file's alignment, so no more than the virtual size is copied; a
    // virtual size of 0 means the raw size counts. Raw 0x200 with virtual 0x150 copies 0x150,
    // while virtual 0x1000 copies 0x200 and leaves the rest zero.
    const uint32_t copied = std::min(rawSize, virtualSize ? virtualSize : rawSize);
    if (address > imageSize_ || copied > imageSize_ - address || rawOffset > file.size() ||
        copied > file.size() - rawOffset) {
      refuse("section " + std::to_string(i) + " lies outside the image or the file");
    }
    std::memcpy(image_ + address, bytes + rawOffset, copied);
  }
}

void LoadedDll::relocate() {
  // Unsigned arithmetic also covers a base below the preferred one: 0x08000000 - 0x10000000 is
  // 0xF8000000, and adding that to 0x10001234 wraps to 0x08001234.
  const uint32_t delta = static_cast<uint32_t>(base()) - preferredBase_;
  uint32_t at = directories_[kRelocationDirectory][0];
  const uint32_t end = at + directories_[kRelocationDirectory][1];
  while (at + 8 <= end) {
    const uint32_t page = u32(image_ + at), blockSize = u32(image_ + at + 4);
    // A block shorter than its 8-byte header could stop the outer loop from advancing.
    if (blockSize < 8 || blockSize > end - at) refuse("a relocation block runs past its directory");
    for (uint32_t entry = at + 8; entry + 2 <= at + blockSize; entry += 2) {
      const uint16_t value = u16(image_ + entry);
      // The top 4 bits are the type, the low 12 the offset in the page: 0x3010 on page 0x1000 is
      // type 3 at 0x1010.
      const uint32_t type = value >> 12, target = page + (value & 0xFFF);
      if (type == 0) continue;  // padding
      if (type != 3) refuse("relocation type " + std::to_string(type) + " is not HIGHLOW");
      if (target > imageSize_ - 4) refuse("a relocation lies outside the image");
      put32(image_ + target, u32(image_ + target) + delta);
    }
    at += blockSize;
  }
}

void LoadedDll::resolveImports() {
  for (uint32_t at = directories_[kImportDirectory][0]; at != 0; at += 20) {
    const unsigned char* descriptor = image_ + at;
    const uint32_t lookup = u32(descriptor), nameAt = u32(descriptor + 12), table = u32(descriptor + 16);
    if (nameAt == 0) break;
    const std::string dll(reinterpret_cast<const char*>(image_ + nameAt));
    for (uint32_t i = 0;; ++i) {
      // Without a lookup table the names come from the address table itself, which works because
      // each entry is read before it is overwritten.
      const uint32_t thunk = u32(image_ + (lookup ? lookup : table) + i * 4);
      if (thunk == 0) break;
      if (thunk & 0x80000000u) refuse("imports " + dll + "!#" + std::to_string(thunk & 0xFFFF) + " by ordinal");
      // The first two bytes are a hint number, with the name after them.
      const std::string name(reinterpret_cast<const char*>(image_ + thunk + 2));
      void* address = windows::standIn(dll, name);
      // Refusing here names the function at load time, before any DLL code could call through an
      // unfilled entry.
      if (address == nullptr) refuse("imports " + dll + "!" + name + ", which the test loader does not provide");
      put32(image_ + table + i * 4, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)));
    }
  }
}

// One TLS block for the one thread: the template, then zeros; the DLL's index is 0.
void LoadedDll::startTls() {
  if (directories_[kTlsDirectory][0] == 0) return;
  const unsigned char* tls = image_ + directories_[kTlsDirectory][0];
  // These fields are full addresses, not RVAs, and relocate has already adjusted them; that is why
  // base() is subtracted before indexing the image.
  const uint32_t start = u32(tls), end = u32(tls + 4), index = u32(tls + 8), callbacks = u32(tls + 12);
  const uint32_t zeroFill = u32(tls + 16);
  tlsBlock_.assign(end - start + zeroFill, 0);
  if (end > start) std::memcpy(tlsBlock_.data(), image_ + (start - base()), end - start);
  if (index) put32(image_ + (index - base()), 0);
  // The DLL's code may use thread variables from its first instruction, so this has to come before
  // notify. The block's address is handed over, so tlsBlock_ must not be resized afterwards.
  windows::enterThreadEnvironment(tlsBlock_.data());
  for (uint32_t at = callbacks; at != 0; at += 4) {
    const uint32_t callback = u32(image_ + (at - base()));
    if (callback == 0) break;
    tlsCallbacks_.push_back(callback);
  }
}

void LoadedDll::notify(uint32_t reason) {
  // TLS callbacks run before the entry point, for attach and detach alike.
  for (uintptr_t callback : tlsCallbacks_) {
    reinterpret_cast<TlsCallback>(callback)(image_, reason, nullptr);  // NOLINT(performance-no-int-to-ptr)
  }
  if (entryPoint_ == 0) return;
  const auto entry = reinterpret_cast<EntryPoint>(image_ + entryPoint_);
  const int32_t accepted = entry(image_, reason, nullptr);
  // The entry point's answer counts for attach alone; attached_ is set after acceptance, so a DLL
  // that refused gets no detach call.
  if (reason == kDllProcessAttach) {
    if (!accepted) refuse("the entry point refused DLL_PROCESS_ATTACH");
    attached_ = true;
  }
}

void* LoadedDll::exported(const std::string& name) const {
  const uint32_t at = directories_[kExportDirectory][0];
  if (at == 0) return nullptr;
  const unsigned char* directory = image_ + at;
  const uint32_t nameCount = u32(directory + 24), functions = u32(directory + 28), names = u32(directory + 32);
  const uint32_t ordinals = u32(directory + 36);
  for (uint32_t i = 0; i < nameCount; ++i) {
    if (name == reinterpret_cast<const char*>(image_ + u32(image_ + names + i * 4))) {
      // The name's position selects an ordinal, and the ordinal selects the function's RVA. The
      // pointer leads into the mapping and dies with this object.
      return image_ + u32(image_ + functions + u16(image_ + ordinals + i * 2) * 4u);
    }
  }
  return nullptr;
}

}  // namespace vesk::testing
