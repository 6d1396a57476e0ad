// The pieces of a large mapped nodelist passed over ahead of the compile on
// other threads. Each piece's CRC (from 0, with the factor that joins it
// on after the bytes before it), its line marks and the state at its end
// are made by TakeNodelistBytes as the compile's own thread would make
// them; the compile joins them on in order, piece by piece, as its reader
// takes them. A piece whose start the compile did not reach in the state
// the thread took it from (the first line, a Ctrl-Z before it) is taken by
// the compile itself, so the CRC, the marks and with them the index are
// the same with any number of threads.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "compiler/nodelist_crc.h"

namespace orblex {

struct AheadPipeline;   // the threads and the pieces between them (scan_ahead.cpp)

struct ScanAhead {
    std::unique_ptr<AheadPipeline> Pipeline;   // null: no threads
    ScanAhead();
    ScanAhead(const ScanAhead&) = delete;
    ScanAhead& operator=(const ScanAhead&) = delete;
    ~ScanAhead();   // stops the threads and waits for them
};

// Starts the threads over the bytes of a whole mapped list that the reader
// takes `piece` bytes at a time from its start: the pieces after the first
// (which holds the first line). Nothing is started for a list under
// FusedScan().AheadFrom bytes, with AheadThreads 0, on a processor with one
// core, or when no thread can be made. The bytes must outlive the threads.
// The pages before `upTo` given back (the reader has passed them).
using GiveBackBytes = void (*)(void* context, std::size_t upTo);

// Each piece's marks are listed (ListOtherLines) with the test `passes`,
// the one the reader passes lines over with, and the lines it stops at
// noted with `note`, so that its thread reads the list and not every word
// of marks another thread wrote, nor the lines the notes tell.
void StartScanAhead(ScanAhead& ahead, std::string_view bytes, std::size_t piece, PassOverLine passes = nullptr,
                    NoteLine note = nullptr, GiveBackBytes giveBack = nullptr, void* giveBackContext = nullptr);

// Has a thread ahead give back the pages before `upTo` (through the
// giveBack of StartScanAhead) when it next begins a run, off the reader's
// thread (the reader gives them back itself when no thread has done the
// ask before this one); false, nothing asked, when there are no threads or no giveBack:
// the caller gives them back itself. A thread gives back one range at a
// time; what is asked when the threads end is given back by the unmapping.
bool AskGiveBack(ScanAhead& ahead, std::size_t upTo);

// The check moved on over the next piece the reader took (the bytes), from
// what a thread made of it; false, nothing done, when none did: the caller
// takes the bytes itself. Bytes that are not the next piece (the reader
// sought) stop the threads for good.
bool TakeAheadPiece(ScanAhead& ahead, NodelistCrc& check, std::string_view bytes);

}  // namespace orblex
