// Waits on the stopwatch slots. Every wait gives its idle time away
// through ReleaseTimeSlice.
#include "input/timer.h"

#include "input/multitasker.h"
#include "screen/console.h"

namespace orblex {

void WaitHundredths(std::int32_t count) {
    StartTimer(0);
    while (ElapsedHundredths(0) < count) ReleaseTimeSlice();
}

void WaitOrKey(std::int32_t count) {
    // The key test comes before each step of 20 hundredths; the key that
    // ends the wait stays for the caller's next read.
    std::int32_t steps = count / 20;
    while (steps > 0 && !KeyWaiting()) {
        WaitHundredths(20);
        --steps;
    }
}

}  // namespace orblex
