#include "platform/terminal.h"

#include "platform/fatal.h"
#include "platform/video_memory.h"

namespace {
bool Headless = false;
bool RealSession = false;
int Columns = 0;
int Rows = 0;
std::uint64_t BytesSent = 0;
}  // namespace

void StartHeadless(int cols, int rows) {
    Headless = true;
    Columns = cols;
    Rows = rows;
    // The text screen holds at most 255 x 255 cells.
    AllocateVideoMemory(static_cast<std::uint8_t>(cols < 0 ? 0 : cols > 255 ? 255 : cols),
                        static_cast<std::uint8_t>(rows < 0 ? 0 : rows > 255 ? 255 : rows));
}

void StartTerminal() { FatalStop(1, "orblex needs a terminal"); }

bool TerminalActive() { return RealSession; }
bool HeadlessActive() { return Headless; }
int TerminalColumns() { return Columns; }
int TerminalRows() { return Rows; }

void PresentScreen() {}
std::uint64_t TerminalBytesSent() { return BytesSent; }
void EndTerminal(bool) {}
void PlatformBell() {}
