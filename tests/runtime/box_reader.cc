// The helper thread that reads each real message box and closes it.
#include "tests/runtime/box_reader.h"

#include <windows.h>

#include <cstdio>
#include <set>

namespace vesk::runtime {

namespace {
constexpr DWORD kPoll = 10;           // ms between looks for a dialog
constexpr DWORD kHold = 150;          // ms a box stays open: the game must still be waiting after it
constexpr DWORD kCloseLimit = 10000;  // ms a pressed dialog may take to go away
constexpr DWORD kHangLimit = 30000;   // ms a callback may run with no box open

const StandInRuntime* gRuntime = nullptr;
CRITICAL_SECTION gLock;  // the win32 thread model has no std::mutex
std::vector<ReadBox> gRead;

std::string windowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::string className(HWND window) {
  char name[64];
  const int length = GetClassNameA(window, name, sizeof name);
  return std::string(name, length > 0 ? static_cast<size_t>(length) : 0);
}

struct Controls {
  HWND icon = nullptr;
  std::set<int> buttons;
};

// The icon control is found by its style, not its ID (which differs between implementations).
BOOL CALLBACK collectControl(HWND child, LPARAM into) {
  auto& controls = *reinterpret_cast<Controls*>(into);
  const std::string name = className(child);
  if (lstrcmpiA(name.c_str(), "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    controls.icon = child;
  } else if (lstrcmpiA(name.c_str(), "Button") == 0 && IsWindowVisible(child)) {
    controls.buttons.insert(GetDlgCtrlID(child));
  }
  return TRUE;
}

uint32_t shownStyle(HWND dialog) {
  Controls controls;
  EnumChildWindows(dialog, collectControl, reinterpret_cast<LPARAM>(&controls));
  uint32_t style = controls.buttons == std::set<int>{IDOK} ? MB_OK : 0xF;
  if (controls.icon != nullptr) {
    const auto shown = reinterpret_cast<HICON>(SendMessageA(controls.icon, STM_GETICON, 0, 0));
    const struct {
      LPCSTR icon;
      uint32_t style;
    } icons[] = {{IDI_ERROR, MB_ICONERROR},
                 {IDI_QUESTION, MB_ICONQUESTION},
                 {IDI_WARNING, MB_ICONWARNING},
                 {IDI_INFORMATION, MB_ICONINFORMATION}};
    uint32_t iconStyle = 0xF0;  // an icon of none of the four kinds
    for (const auto& known : icons) {
      if (shown == LoadIconA(nullptr, known.icon)) iconStyle = known.style;
    }
    style |= iconStyle;
  }
  return style;
}

BOOL CALLBACK findDialog(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && className(window) == "#32770") {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

std::string trimmed(std::string problem) {
  if (!problem.empty()) problem.resize(problem.size() - 2);  // the last "; "
  return problem;
}

void keep(ReadBox read) {
  EnterCriticalSection(&gLock);
  gRead.push_back(std::move(read));
  LeaveCriticalSection(&gLock);
}

// The box is kept before OK is pressed: the script thread may ask for the boxes as soon as its
// call returns. A dialog that stays once pressed would hold the game for good: the run ends.
void readAndClose(HWND dialog) {
  std::string problem;
  if (GetWindowThreadProcessId(dialog, nullptr) != gRuntime->scriptThreadId) problem += "shown by another thread; ";
  if (GetWindow(dialog, GW_OWNER) != nullptr) problem += "has an owner window; ";
  const long finished = gRuntime->callbacksFinished();
  if (gRuntime->callbacksBegun() == finished) problem += "shown while no callback ran; ";
  Sleep(kHold);
  if (gRuntime->callbacksFinished() != finished) problem += "the game went on while the box was open; ";
  keep(ReadBox{vesk::testing::Box{windowText(dialog), windowText(GetDlgItem(dialog, 0xFFFF)), shownStyle(dialog)},
               trimmed(problem)});
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  DWORD waited = 0;
  while (IsWindow(dialog) && waited < kCloseLimit) {
    Sleep(kPoll);
    waited += kPoll;
  }
  if (IsWindow(dialog)) {
    std::printf("a box stayed open when OK was pressed: \"%s\"\n", windowText(dialog).c_str());
    std::fflush(stdout);
    ExitProcess(3);  // the game cannot go on
  }
}

DWORD WINAPI readBoxes(void*) {
  DWORD idle = 0;
  for (;;) {
    HWND dialog = nullptr;
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog != nullptr) {
      readAndClose(dialog);
      idle = 0;
      continue;
    }
    Sleep(kPoll);
    idle = gRuntime->callbacksBegun() != gRuntime->callbacksFinished() ? idle + kPoll : 0;
    if (idle >= kHangLimit) {
      std::printf("a callback has held the game for %lu s with no box open: stopping\n", kHangLimit / 1000);
      std::fflush(stdout);
      ExitProcess(3);
    }
  }
}
}  // namespace

void startBoxReader(const StandInRuntime& runtime) {
  if (gRuntime != nullptr) return;
  gRuntime = &runtime;
  InitializeCriticalSection(&gLock);
  CreateThread(nullptr, 0, readBoxes, nullptr, 0, nullptr);
}

std::vector<ReadBox> takeReadBoxes() {
  std::vector<ReadBox> read;
  EnterCriticalSection(&gLock);
  read.swap(gRead);
  LeaveCriticalSection(&gLock);
  return read;
}

}  // namespace vesk::runtime
