// A display: where the text screen's cells are shown. The session holds
// one backend, chosen when it starts: the terminal (ncursesw, a real
// terminal) or headless (in memory: tests, and a host that draws the cells
// itself). Every presentation goes through this interface, whichever
// backend it is.
#pragma once

#include <cstdint>
#include <string_view>

namespace orblex {

enum class DisplayKind { Terminal, Headless };

// What one presentation shows: the cells (character, attribute; rows one
// after another), the code page of each cell's character (one byte a cell,
// a CodePage; none: all code page 437) and the cursor.
struct ScreenImage {
    const std::uint8_t* cells = nullptr;
    const std::uint8_t* pages = nullptr;
    int cols = 0;
    int rows = 0;
    int cursorCol = 0;
    int cursorRow = 0;
    bool cursorVisible = false;
};

class Display {
public:
    virtual ~Display() = default;
    virtual DisplayKind Kind() const = 0;
    // The display's size in cells: as at the start of the session, and
    // after a change of the terminal's size as Resize gave it.
    virtual int Columns() const = 0;
    virtual int Rows() const = 0;
    // The terminal has changed its size; the next presentation draws every
    // cell anew.
    virtual void Resize(int cols, int rows) = 0;
    // Takes in the cells that changed since the last presentation and the
    // cursor; nothing reaches the display before Flush.
    virtual void Present(const ScreenImage& image) = 0;
    // Sends what Present took in.
    virtual void Flush() = 0;
    // The next presentation draws every cell anew (after a change of size),
    // and with cursorToo sets the cursor's visibility anew as well (after a
    // suspension, when the terminal may show anything).
    virtual void Invalidate(bool cursorToo) = 0;
    virtual void Bell() = 0;
    // Sends bytes that are no cells (a terminal's own sequences, such as
    // the one that sets the clipboard) after what was flushed.
    virtual void SendRaw(std::string_view bytes) = 0;
};

}  // namespace orblex
