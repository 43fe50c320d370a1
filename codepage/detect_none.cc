// Builds without a detector (Windows: the system's code page is the one the game itself uses).
#include "codepage/choice.h"

namespace vesk::codepage {

bool canDetect() { return false; }

std::optional<Choice> detectCodepage(gamefiles::OpenedGame&) { return std::nullopt; }

}  // namespace vesk::codepage
