// The terminal vesk-sim writes to: whether it is one, and on Windows the console's set-up (UTF-8
// output, bytes written as they are) and what a double-click from Explorer needs.
#pragma once

#include <string>

namespace vesk::sim {

bool stdoutIsTerminal();

// Windows: the console shows UTF-8, and "\n" is written as it is (the output is the same bytes as
// on Linux). Elsewhere nothing to do.
void prepareConsole();

// Windows: this process is alone on its console (started from Explorer, which closes the window
// when it ends). Elsewhere false.
bool ownsItsConsole();
bool isFolder(const std::string& path);
// Reads standard input up to the end of a line (or of the input).
void waitForEnter();
// Waits for Enter, saying so.
void waitForKey();

}  // namespace vesk::sim
