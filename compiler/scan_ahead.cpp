#include "compiler/scan_ahead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "text/crc16.h"
#include "text/fused_scan.h"

namespace orblex {

namespace {
// A slot holds one piece at a time, its rounds in turn: the pieces j with
// the same j modulo the number of slots. Its sequence number says where
// round r stands: 3 r, no one has begun it; 3 r + 1, a thread makes it;
// 3 r + 2, made, for the reader to take; 3 r + 3, taken (or taken by the
// reader itself: a piece no thread had begun when the reader came to it,
// which the thread then passes over). So the reader never waits for a
// thread that has not begun, and waits only for a piece being made.
// Stopping is set on every slot when the threads end.
constexpr std::uint32_t Stopping = std::uint32_t{1} << 31;

struct alignas(64) Slot {
    std::atomic<std::uint32_t> Sequence{0};
    std::atomic<std::uint32_t> Sleepers{0};   // the reader asleep on Sequence (WaitPast): only then a wake-up
    NodelistCrc Check;          // the piece's state at its end, its CRC from 0, its marks
    std::uint16_t Factor = 1;   // what the piece makes of the CRC before it
    bool Made = false;          // false: the thread could not make it
};

// Each thread takes runs of this many pieces in turn (adjacent pieces on
// one thread: the pages they lie in are mapped by one thread), and may be
// one run ahead of the reader.
constexpr std::size_t GroupPieces = 4;

// A little spin (a piece is made in microseconds) while the sequence is
// `now`: true, with its new value, when it changed meanwhile.
bool SpinPast(const Slot& slot, std::uint32_t now, std::uint32_t& v) {
    for (int spin = 0; spin < 2000; ++spin) {
        v = slot.Sequence.load(std::memory_order_acquire);
        if (v != now) return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return false;
}

// The sequence once it is no longer `now`, spinning a little first, then
// asleep.
std::uint32_t WaitPast(Slot& slot, std::uint32_t now) {
    if (std::uint32_t v; SpinPast(slot, now, v)) return v;
    // Counted before the sequence is read again, and the sequence changed
    // before the sleepers are read (Wake): one of the two sees the other.
    slot.Sleepers.fetch_add(1, std::memory_order_seq_cst);
    slot.Sequence.wait(now, std::memory_order_seq_cst);
    slot.Sleepers.fetch_sub(1, std::memory_order_relaxed);
    return slot.Sequence.load(std::memory_order_acquire);
}

// The sequence of a slot the reader is to free, once it is no longer
// `now`: a short spin, then naps of NapTime, never a sleep the reader would
// have to end. A wake-up is a system call on the compile's own thread (some
// microseconds, on a virtual machine more), once a run; a thread ahead has
// two runs in the ring, which last the reader longer than a nap, so it
// finds their pieces made all the same.
constexpr std::chrono::microseconds NapTime{20};

std::uint32_t WaitFreed(const Slot& slot, std::uint32_t now) {
    if (std::uint32_t v; SpinPast(slot, now, v)) return v;
    for (;;) {
        std::this_thread::sleep_for(NapTime);
        std::uint32_t v = slot.Sequence.load(std::memory_order_acquire);
        if (v != now) return v;
    }
}

// After a change of the slot's sequence: a wake-up only for a thread that
// sleeps on it, so that a piece passed on costs no system call while the
// other side is still busy.
void Wake(Slot& slot) {
    if (slot.Sleepers.load(std::memory_order_seq_cst) != 0) slot.Sequence.notify_all();
}

void Publish(Slot& slot, std::uint32_t from, std::uint32_t to) {
    // (The stop may have been set meanwhile: it is kept.)
    std::uint32_t expected = from;
    while (!slot.Sequence.compare_exchange_weak(expected, to | (expected & Stopping), std::memory_order_seq_cst)) {
    }
    Wake(slot);
}
}  // namespace

struct AheadPipeline {
    std::string_view Bytes;
    std::size_t Piece = 0;
    std::size_t Pieces = 0;   // after the first
    unsigned Threads = 0;
    std::vector<Slot> Slots;
    std::size_t Next = 0;     // the piece the reader takes next (0: the second piece of the list)
    PassOverLine Passes = nullptr;
    NoteLine Note = nullptr;
    GiveBackBytes GiveBack = nullptr;
    void* GiveBackContext = nullptr;
    std::atomic<std::size_t> GiveBackAsked{0};   // set by the reader
    std::atomic<std::size_t> GiveBackDone{0};    // written under GivingBack
    std::size_t AskedBefore = 0;                 // the reader's ask before the last
    std::atomic<bool> GivingBack{false};
    std::vector<std::jthread> Workers;   // last: they end before the slots go

    AheadPipeline(std::string_view bytes, std::size_t piece, unsigned threads)
        : Bytes(bytes), Piece(piece), Pieces((bytes.size() - 1) / piece), Threads(threads),
          Slots(std::size_t{threads} * GroupPieces * 2) {}
    AheadPipeline(const AheadPipeline&) = delete;
    AheadPipeline& operator=(const AheadPipeline&) = delete;
    ~AheadPipeline() { Stop(); }

    void Stop() {
        for (Slot& slot : Slots) {
            slot.Sequence.fetch_or(Stopping, std::memory_order_seq_cst);
            slot.Sequence.notify_all();
        }
    }

    std::string_view PieceBytes(std::size_t j) const {
        std::size_t from = (j + 1) * Piece;
        return Bytes.substr(from, std::min(Piece, Bytes.size() - from));
    }

    // Piece j as the compile's thread would take it after a byte before
    // it that ended the bytes taken so far (no first line, no Ctrl-Z).
    void Make(Slot& slot, std::size_t j) {
        std::string_view bytes = PieceBytes(j);
        NodelistCrc& c = slot.Check;
        c.stage = NodelistCrc::Stage::Body;
        c.crc = 0;
        c.length = 0;
        c.before = bytes.data()[-1];
        c.pendingCr = c.before == '\r';
        try {
            TakeNodelistBytes(c, bytes);
            if (c.marks.Words != 0) ListOtherLines(c.marks, Passes, bytes.data() + bytes.size(), Note);
            slot.Factor = Crc16ShiftFactor(c.length);
            slot.Made = true;
        } catch (...) {   // (no room for its copy): the reader takes it
            slot.Made = false;
        }
    }

    // What the reader has asked to be given back since the last time, by
    // one thread at a time (a thread ahead, or the reader itself).
    void GiveBackPassed() {
        if (GiveBackAsked.load(std::memory_order_relaxed) == 0 || GivingBack.exchange(true, std::memory_order_acquire))
            return;
        std::size_t upTo = GiveBackAsked.load(std::memory_order_relaxed);
        if (upTo > GiveBackDone.load(std::memory_order_relaxed)) {
            GiveBack(GiveBackContext, upTo);
            GiveBackDone.store(upTo, std::memory_order_relaxed);
        }
        GivingBack.store(false, std::memory_order_release);
    }

    void Work(unsigned first) {
        for (std::size_t g = first; g * GroupPieces < Pieces; g += Threads) {
            if (GiveBack != nullptr) GiveBackPassed();
            std::size_t end = std::min(Pieces, (g + 1) * GroupPieces);
            {
                // The reader frees the run's slots in order: once the last
                // is free, all are, so a thread ahead sleeps once a run.
                Slot& last = Slots[(end - 1) % Slots.size()];
                auto free = static_cast<std::uint32_t>(3 * ((end - 1) / Slots.size()));
                std::uint32_t v = last.Sequence.load(std::memory_order_acquire);
                while (v < free) v = WaitFreed(last, v);
                if (v & Stopping) return;
            }
            for (std::size_t j = g * GroupPieces; j < end; ++j) {
                Slot& slot = Slots[j % Slots.size()];
                auto begin = static_cast<std::uint32_t>(3 * (j / Slots.size()));
                std::uint32_t v = slot.Sequence.load(std::memory_order_acquire);
                while (v < begin) v = WaitFreed(slot, v);   // the round before is not taken yet
                if (v & Stopping) return;
                if (v != begin || !slot.Sequence.compare_exchange_strong(v, begin + 1, std::memory_order_acq_rel)) {
                    if (v & Stopping) return;
                    continue;   // the reader took it
                }
                Make(slot, j);
                Publish(slot, begin + 1, begin + 2);
            }
        }
    }
};

ScanAhead::ScanAhead() = default;
ScanAhead::~ScanAhead() = default;

void StartScanAhead(ScanAhead& ahead, std::string_view bytes, std::size_t piece, PassOverLine passes, NoteLine note,
                    GiveBackBytes giveBack, void* giveBackContext) {
    ahead.Pipeline.reset();
    const FusedScanState& settings = FusedScan();
    unsigned cores = std::thread::hardware_concurrency();
    unsigned threads = std::min(settings.AheadThreads, cores > 1 ? cores - 1 : 0);
    if (threads == 0 || piece == 0 || bytes.size() <= piece || bytes.size() < settings.AheadFrom) return;
    auto pipeline = std::make_unique<AheadPipeline>(bytes, piece, threads);
    pipeline->Passes = passes;
    pipeline->Note = note;
    pipeline->GiveBack = giveBack;
    pipeline->GiveBackContext = giveBackContext;
    try {
        for (unsigned t = 0; t < threads; ++t) pipeline->Workers.emplace_back([p = pipeline.get(), t] { p->Work(t); });
    } catch (...) {   // no thread could be made: the compile goes on alone
        pipeline->Stop();
        return;
    }
    ahead.Pipeline = std::move(pipeline);
}

bool AskGiveBack(ScanAhead& ahead, std::size_t upTo) {
    AheadPipeline* p = ahead.Pipeline.get();
    if (p == nullptr || p->GiveBack == nullptr) return false;
    p->GiveBackAsked.store(upTo, std::memory_order_relaxed);
    // The ask before this one still not done: no thread has begun a run
    // since (they wait for the reader, which takes their pieces itself),
    // so the reader gives the pages back itself rather than let them pile up.
    if (p->GiveBackDone.load(std::memory_order_relaxed) < p->AskedBefore) p->GiveBackPassed();
    p->AskedBefore = upTo;
    return true;
}

bool TakeAheadPiece(ScanAhead& ahead, NodelistCrc& check, std::string_view bytes) {
    AheadPipeline* p = ahead.Pipeline.get();
    if (p == nullptr) return false;
    if (p->Next == 0 && bytes.data() == p->Bytes.data()) return false;   // the first piece is the reader's
    std::size_t j = p->Next;
    std::string_view expected = j < p->Pieces ? p->PieceBytes(j) : std::string_view();
    if (j >= p->Pieces || bytes.data() != expected.data() || bytes.size() != expected.size()) {
        ahead.Pipeline.reset();   // out of step: the reader takes every piece from here
        return false;
    }
    Slot& slot = p->Slots[j % p->Slots.size()];
    auto begin = static_cast<std::uint32_t>(3 * (j / p->Slots.size()));
    ++p->Next;
    std::uint32_t v = slot.Sequence.load(std::memory_order_acquire);
    if (v == begin && !FusedScan().AheadReaderWaits &&
        slot.Sequence.compare_exchange_strong(v, begin + 3, std::memory_order_seq_cst)) {
        Wake(slot);
        return false;   // no thread had begun it
    }
    while (v == begin || v == begin + 1) v = WaitPast(slot, v);
    if (v != begin + 2) {   // stopped
        ahead.Pipeline.reset();
        return false;
    }
    char before = bytes.data()[-1];
    bool join = slot.Made && check.stage == NodelistCrc::Stage::Body && check.before == before &&
                check.pendingCr == (before == '\r');
    if (join) {
        const NodelistCrc& made = slot.Check;
        check.crc = Crc16Join(check.crc, slot.Factor, made.crc);
        check.length += made.length;
        check.before = made.before;
        check.pendingCr = made.pendingCr;
        check.stage = made.stage;
        std::swap(check.marks, slot.Check.marks);
    }
    Publish(slot, begin + 2, begin + 3);
    return join;
}

}  // namespace orblex
