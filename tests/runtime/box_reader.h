// Reads the real message boxes a plugin shows in this process. A helper thread finds each dialog
// as it opens, checks that the game waits on it, reads it, and presses OK.
#pragma once

#include <string>
#include <vector>

#include "tests/box.h"
#include "tests/runtime/runtime.h"

namespace vesk::runtime {

// Starts the helper thread, once. Should a callback hold the game for 30 s with no box open, or
// a box stay open when OK is pressed, the thread says so and ends the process (status 3) instead
// of letting the run hang.
void startBoxReader(const StandInRuntime& runtime);

// A box as the dialog shows it: its caption, its text, and as its style the icon and buttons a
// MessageBoxA style makes visible (MB_OK with the icon's MB_ICON value; 0xF in the low bits for
// any buttons other than one OK). Beside it, what was wrong with how it was shown, if anything:
// an owner window, a thread other than the script thread, no callback running, or a callback
// that returned while the box was open.
struct ReadBox {
  vesk::testing::Box box;
  std::string problem;
};

// The boxes read since the last call, in the order they opened.
std::vector<ReadBox> takeReadBoxes();

}  // namespace vesk::runtime
