// A small program on the screen and input subsystems, for the end-to-end
// test of the window stack: nested windows with titles and shadows over a
// patterned background, text in several attributes, and the code of every
// key read written into the inner window. Esc closes both windows (the
// background comes back), writes a last line and ends with exit code 0.
#include <string>

#include "driver/startup.h"
#include "input/startup.h"
#include "input/keys.h"
#include "input/multitasker.h"
#include "input/timer.h"
#include "platform/fatal.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"

using namespace orblex;

int Run() {
    StartTerminal();
    RunStartupSteps();
    InitVideo();
    HideCursor();
    DetectMultitasker();

    // Background: dots in bright white on blue, a header in black on grey.
    FillRect(1, 1, Video().ScreenCols, Video().ScreenRows, 0x1F, '.');
    WriteAtAttr(1, 1, 0x70, std::string(Video().ScreenCols, ' '));
    WriteAtAttr(2, 1, 0x70, "Screen demo " + std::to_string(Video().ScreenCols) + "x" + std::to_string(Video().ScreenRows));

    // The outer window: double frame, shadow type 2 over the background.
    std::uint8_t outerRight = static_cast<std::uint8_t>(Video().ScreenCols - 4);
    std::uint8_t outerBottom = static_cast<std::uint8_t>(Video().ScreenRows - 3);
    OpenWindow(3, 3, outerRight, outerBottom, 0x1B, 0x17, 2, 2, 0x1E, " Outer window ");
    WriteAtAttr(2, 2, 0x17, "Grey on blue 17h");
    WriteAtAttr(2, 3, 0x1E, "Yellow on blue 1Eh");
    WriteAtAttr(2, 4, 0x4F, "White on red 4Fh");
    WriteAtAttr(2, 5, 0x2F, "White on green 2Fh");
    // A separator from the left frame column to the right one.
    int inner = outerRight - 3 - 1;
    WriteAtAttr(0, 7, 0x1B, "\xCC" + std::string(static_cast<std::size_t>(inner), '\xCD') + "\xB9");

    // The inner window: single frame, grey shadow, centred.
    OpenWindow(static_cast<std::uint8_t>(Video().HalfScreenCols - 20), 12, static_cast<std::uint8_t>(Video().HalfScreenCols + 20), 19,
               0x4F, 0x4E, 1, 1, 0x4F, " Keys ");
    ConsoleOutputLine("Press keys; Esc ends.");
    for (;;) {
        KeyCode code = ReadKeyCode();
        ConsoleOutput("Key ");
        ConsoleOutputNumber(code);
        ConsoleOutput("\r\n");
        if (code == KeyEsc) break;
    }

    CloseWindow();
    CloseWindow();
    TextConsole().TextAttribute = 0x07;
    WriteAt(1, 2, "Windows closed.");
    // The final screen is kept above the cursor row: the header, this line
    // and the row the outer window's top covered.
    PlaceHardwareCursor(1, 4);
    ProgramExit(0);
}

// A stop thrown below ends here, as in the program's own main.
int main() {
    try {
        return Run();
    } catch (const ProgramStop& stop) {
        return FinishStop(stop);
    }
}
