// A small loader for 32-bit Windows DLLs (PE32, i386), for tests that run a DLL's own bytes in
// a 32-bit Linux process (under qemu-i386 on these machines).
//
// It supports what a DLL cross-built with MinGW needs and nothing more: mapping the headers and
// sections at a fresh address, HIGHLOW base relocations, imports by name resolved against a
// table of stand-ins (windows_stand_ins.h), the TLS directory (one TLS block, its callbacks),
// the entry point with DLL_PROCESS_ATTACH and DLL_PROCESS_DETACH, and exports by name.
// It refuses, with a message that names what it met: anything but a PE32 i386 DLL, sections or
// directories outside the image, a relocation type other than HIGHLOW, an import by ordinal, an
// import it has no stand-in for (named as DLL!function), and an entry point that returns FALSE.
// It does not support: resources, delay-load imports, bound imports, forwarded exports,
// exceptions tables, a second thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesk::testing {

class LoadedDll {
 public:
  // Loads the file's bytes and runs its start-up (TLS callbacks, then the entry point with
  // DLL_PROCESS_ATTACH). Throws LoadError on any refusal above.
  explicit LoadedDll(const std::vector<uint8_t>& file);
  // Runs the entry point and the TLS callbacks with DLL_PROCESS_DETACH, then unmaps the image.
  ~LoadedDll();
  LoadedDll(const LoadedDll&) = delete;
  LoadedDll& operator=(const LoadedDll&) = delete;

  // The address of an export, or null when the DLL exports no such name.
  void* exported(const std::string& name) const;

  uintptr_t base() const { return reinterpret_cast<uintptr_t>(image_); }

 private:
  void map(const std::vector<uint8_t>& file);
  void relocate();
  void resolveImports();
  void startTls();
  void notify(uint32_t reason);

  unsigned char* image_ = nullptr;
  uint32_t imageSize_ = 0;
  uint32_t preferredBase_ = 0;
  uint32_t entryPoint_ = 0;
  uint32_t directories_[16][2] = {};
  std::vector<uintptr_t> tlsCallbacks_;
  std::vector<unsigned char> tlsBlock_;
  bool attached_ = false;
};

struct LoadError {
  std::string message;
};

// Reads a whole file; empty when it cannot be read.
std::vector<uint8_t> readFileBytes(const std::string& path);

}  // namespace vesk::testing
