// Signals of the terminal session. The handlers do only what is safe in a
// handler: while the program waits (every wait goes through the session's
// poll), they set a flag and wake the poll through a pipe, and the waiting
// code acts on it at once. While the program is busy, a termination signal
// restores the terminal from the handler itself (prepared bytes and
// tcsetattr) and ends the process; Ctrl-Z leaves and re-enters the screen
// the same way, and the repaint is done at the next presentation.
#pragma once

#include <termios.h>

#include <string>

namespace orblex {

// Prepares and installs the handlers: SIGINT, SIGTERM, SIGHUP, SIGTSTP,
// SIGCONT, SIGWINCH; and every other signal whose default action ends the
// process (SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, SIGXCPU, the real-time
// signals, ..., and the crash signals), which restore the terminal and then
// take their default action. What each signal had before is kept: a
// handler that was set runs from ours (SIGWINCH and SIGCONT after ours has
// noted the signal; an ending signal once the terminal is given back, and
// the program then ends as it would have; SIGTSTP is not passed on, as ours
// stops the process itself). leave restores the terminal's look (colours,
// cursor, keypad, normal screen), enter brings back the program's screen.
void InstallSignalHandlers(int ttyFd, const termios& original, std::string leave, std::string enter);
// Every signal gets back the handling it had before the handlers went in,
// unless it was set anew meanwhile (the pipe is kept for a later session).
void RemoveSignalHandlers();

// Ends the process by the signal's default action (so that the parent sees
// the signal, not an exit code). Safe inside a handler.
[[noreturn]] void EndBySignal(int sig);
// Whether a program ended by the signal leaves with an exit code (Ctrl-C
// 255, SIGTERM and SIGHUP 128 + signal) rather than by the signal itself.
bool SignalEndsWithExitCode(int sig);

// The read end of the wake-up pipe, to poll beside the terminal.
int SignalWakeFd();
// Marks the span in which the program only waits in poll (the handlers then
// leave the work to the waiting code).
void SetSignalWaiting(bool waiting);
// Empties the wake-up pipe.
void DrainSignalWakeFd();

// The pending requests, each taken once.
int TakeExitSignal();       // 0 or the signal that ends the program
bool TakeResizeRequest();   // the terminal changed its size
bool TakeRepaintRequest();  // the screen must be drawn anew (after a suspension)

}  // namespace orblex
