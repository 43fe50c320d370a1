// Terminal and console facts.
#include "tools/vesk-sim/console.h"

#include <cstdio>

#include "gamefiles/file_access.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vesk::sim {

#ifdef _WIN32
// Wraps the terminal calls that differ between Windows and other systems, and the prompt that
// keeps a console window open.
bool stdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

void prepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool ownsItsConsole() {
  DWORD processes[2];
  // Two entries suffice: with more processes the call returns their number, so 1 means this one
  // alone.
  return GetConsoleProcessList(processes, 2) == 1;
}
#else
bool stdoutIsTerminal() { return isatty(1) != 0; }
void prepareConsole() {}
bool ownsItsConsole() { return false; }
#endif

bool isFolder(const std::string& path) { return gamefiles::pathInfo(path).directory; }

void waitForEnter() {
  // C stdio, as every other read and write of vesk-sim.
  int c;
  do {
    // End of input also ends the wait, so closed or redirected input cannot hang it.
    c = std::getchar();
  } while (c != '\n' && c != EOF);
}

void waitForKey() {
  std::fputs("\nPress Enter to close this window.", stdout);
  std::fflush(stdout);
  waitForEnter();
}

}  // namespace vesk::sim
