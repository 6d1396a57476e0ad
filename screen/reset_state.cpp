/*
 * Resets the shared screen states by assigning a freshly constructed object over each.
 */
#include "screen/reset_state.h"

#include "screen/console.h"
#include "screen/dos_compat.h"
#include "screen/video.h"
#include "screen/window_origin.h"
#include "screen/windows.h"

namespace orblex {

void ResetScreenState() {
    Video() = VideoState{};
    // CodePage falls back to 0 until QueryCodePage sets 437 again.
    DosCompat() = DosCompatState{};
    TextConsole() = ConsoleState{};
    WindowOrigin() = WindowOriginState{};
    OpenWindows() = WindowStackState{};
}

}  // namespace orblex
