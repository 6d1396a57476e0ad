// The one pass over each block (ScanRounds) in every form this processor
// runs, against a plain model of what it must give: where it stops, the
// CRC of the rounds it took (LF rounds with a carriage return before each
// line feed), and the line end marks of every round, byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text/crc16.h"
#include "text/fused_scan.h"

using namespace orblex;

namespace {

struct Result {
    std::size_t folded = 0, marked = 0;
    bool ctrlZ = false;
    std::uint16_t crc = 0;
    std::vector<std::uint64_t> counted, others;
    bool operator==(const Result&) const = default;
};

std::string Describe(const Result& r) {
    return "folded " + std::to_string(r.folded) + " marked " + std::to_string(r.marked) + (r.ctrlZ ? " Ctrl-Z" : "") +
           " crc " + std::to_string(r.crc) + " words " + std::to_string(r.counted.size());
}

// The model: rounds of 128 bytes while more than 128 remain, one byte at a time.
Result Model(const std::string& s, std::size_t from, char before, bool fold, std::uint16_t crc) {
    Result r;
    r.crc = crc;
    std::size_t p = from;
    while (s.size() - p > ScanRound) {
        std::string round = s.substr(p, ScanRound);
        if (round.find('\x1A') != std::string::npos) {
            r.folded = r.marked = p - from;
            r.ctrlZ = true;
            return r;
        }
        std::uint64_t counted[2] = {0, 0}, others[2] = {0, 0};
        bool crLf = true, lfOnly = true;
        for (std::size_t i = 0; i < ScanRound; ++i) {
            char here = s[p + i], next = s[p + i + 1];
            char prev = p + i == from ? before : s[p + i - 1];
            if (here == '\n' || (here == '\r' && next != '\n')) {
                std::uint64_t* words = next == ',' ? counted : others;
                words[i / 64] |= std::uint64_t{1} << (i % 64);
            }
            if ((here == '\n') != (prev == '\r')) crLf = false;
            if (here == '\r' || (i == 0 && prev == '\r')) lfOnly = false;
        }
        for (int k = 0; k < 2; ++k) {
            r.counted.push_back(counted[k]);
            r.others.push_back(others[k]);
        }
        if (fold) {
            if (crLf) {
                r.crc = Crc16Reference(r.crc, round);
            } else if (lfOnly) {
                std::string withCr;
                for (char c : round) withCr += c == '\n' ? std::string("\r\n") : std::string(1, c);
                r.crc = Crc16Reference(r.crc, withCr);
            } else {
                r.folded = p - from;
                r.marked = p - from + ScanRound;
                return r;
            }
        }
        p += ScanRound;
    }
    r.folded = r.marked = p - from;
    return r;
}

Result Run(const std::string& s, std::size_t from, char before, bool fold, std::uint16_t crc) {
    LineMarks marks;
    const char* p = s.data() + from;
    BeginLineMarks(marks, p, s.size() - from);
    ScanStop stop = ScanRounds(crc, p, s.data() + s.size(), before, fold, marks);
    Result r;
    r.folded = static_cast<std::size_t>(stop.Folded - p);
    r.marked = static_cast<std::size_t>(stop.Marked - p);
    r.ctrlZ = stop.CtrlZ;
    r.crc = crc;
    r.counted.assign(marks.CountedEnds.begin(), marks.CountedEnds.begin() + static_cast<std::ptrdiff_t>(marks.Words));
    r.others.assign(marks.OtherEnds.begin(), marks.OtherEnds.begin() + static_cast<std::ptrdiff_t>(marks.Words));
    return r;
}

struct FormGuard {
    explicit FormGuard(ScanForm form) { FusedScan().WidestForm = form; }
    ~FormGuard() { FusedScan().WidestForm = ScanForm::Avx512; }
    FormGuard(const FormGuard&) = delete;
    FormGuard& operator=(const FormGuard&) = delete;
};

struct NamedForm {
    const char* name;
    ScanForm form;
};
const NamedForm AllForms[] = {
    {"AVX-512", ScanForm::Avx512}, {"AVX2", ScanForm::Avx2Clmul}, {"portable", ScanForm::Portable}};

// Every form that runs here gives what the model gives, from every start
// in the first 64 bytes, after each kind of byte, folding or not.
void ExpectAsModel(const std::string& s, const std::string& label) {
    for (const NamedForm& f : AllForms) {
        if (!ScanFormRuns(f.form)) continue;
        FormGuard guard(f.form);
        ASSERT_EQ(ScanFormInUse(), f.form);
        for (std::size_t from = 0; from < 64 && from <= s.size(); from += from < 4 ? 1 : 13) {
            for (char before : {'\n', '\r', 'x'}) {
                for (bool fold : {true, false}) {
                    Result expected = Model(s, from, before, fold, 0x5A17);
                    Result got = Run(s, from, before, fold, 0x5A17);
                    ASSERT_EQ(got, expected) << label << ", " << f.name << ", from " << from << ", before "
                                             << static_cast<int>(before) << (fold ? ", folding" : "") << ": got "
                                             << Describe(got) << ", expected " << Describe(expected);
                }
            }
        }
    }
}

TEST(FusedScan, TheFormsInUseFollowWhatTheProcessorRuns) {
    EXPECT_TRUE(ScanFormRuns(ScanForm::Portable));
    if (ScanFormRuns(ScanForm::Avx512)) {
        EXPECT_TRUE(ScanFormRuns(ScanForm::Avx2Clmul));
    }
    FormGuard guard(ScanForm::Portable);
    EXPECT_EQ(ScanFormInUse(), ScanForm::Portable);
    for (const NamedForm& f : AllForms) {
        if (!ScanFormRuns(f.form)) std::printf("note: the %s form does not run here; it is not checked\n", f.name);
    }
}

// Lines of the given ends, node lines (counted) and others, of lengths
// that put the line ends at every place of a round.
std::string Lines(std::size_t count, const char* end, std::size_t seed) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
        s += (i + seed) % 3 == 0 ? "Hub," : ",";
        s += std::string((i * 7 + seed) % 61, static_cast<char>('a' + i % 26));
        s += end;
    }
    return s;
}

TEST(FusedScan, AgreesWithTheModelOnTrickyLineEnds) {
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"CR LF lines", Lines(40, "\r\n", 0)},
        {"LF lines", Lines(40, "\n", 1)},
        {"CR lines", Lines(40, "\r", 2)},
        {"LF CR lines", Lines(40, "\n\r", 3)},
        {"no line end at all", std::string(700, 'n')},
        {"line feeds only", std::string(700, '\n')},
        {"carriage returns only", std::string(700, '\r')},
        {"Ctrl-Z at the end", Lines(30, "\r\n", 4) + "\x1A"},
        {"Ctrl-Z inside", Lines(10, "\r\n", 5) + "\x1A" + Lines(20, "\r\n", 5)},
        {"one LF alone in CR LF text", Lines(12, "\r\n", 6) + "\n" + Lines(12, "\r\n", 6)},
        {"one CR alone in CR LF text", Lines(12, "\r\n", 7) + ",x\r" + Lines(12, "\r\n", 7)},
        {"a CR LF in LF text", Lines(12, "\n", 8) + "\r\n" + Lines(12, "\n", 8)},
        {"CR LF then LF then CR LF", Lines(9, "\r\n", 9) + Lines(9, "\n", 9) + Lines(9, "\r\n", 9)},
    };
    // A carriage return as the last byte of a round and of the whole
    // pass, its line feed after it, or none, at each place around it.
    for (std::size_t at : {126u, 127u, 128u, 255u, 256u, 383u}) {
        for (const char* after : {"\n,1", "x,1", "\r\n", "\n\n"}) {
            std::string s = Lines(20, "\r\n", at);
            s.replace(at, 3, std::string("\r") + after);
            cases.push_back({"CR at " + std::to_string(at) + " then " + std::to_string(after[0]), s});
        }
    }
    // Sizes around the register (32), the word (64), the round (128) and
    // two rounds, so that the last round is whole, or one byte short.
    for (std::size_t size : {31u, 32u, 33u, 63u, 64u, 65u, 127u, 128u, 129u, 130u, 255u, 256u, 257u, 258u, 385u}) {
        cases.push_back({"CR LF, " + std::to_string(size) + " bytes", Lines(60, "\r\n", size).substr(0, size)});
        cases.push_back({"LF, " + std::to_string(size) + " bytes", Lines(60, "\n", size).substr(0, size)});
    }
    for (const Case& c : cases) ExpectAsModel(c.bytes, c.name);
}

TEST(FusedScan, AgreesWithTheModelOnRandomText) {
    std::mt19937 rng(25);
    const char* const ends[] = {"\r\n", "\r\n", "\n", "\r", "\n\r", "\x1A"};
    for (int round = 0; round < 150; ++round) {
        std::string s;
        std::size_t lines = rng() % 40;
        int kinds = round % 3 == 0 ? 1 : round % 3 == 1 ? 3 : 6;   // CR LF only, with LF and CR, anything
        for (std::size_t i = 0; i < lines; ++i) {
            s += rng() % 4 == 0 ? "Pvt," : ",";
            s += std::string(rng() % 90, static_cast<char>('a' + rng() % 26));
            s += ends[rng() % kinds];
        }
        ExpectAsModel(s, "random " + std::to_string(round));
    }
}

// The CRC over pieces, as the compile takes a list: each piece's rounds
// folded, then the next piece from where the last stopped, give the CRC of
// the whole, for CR LF and LF text alike.
TEST(FusedScan, TheCrcCarriesFromPieceToPiece) {
    for (const char* end : {"\r\n", "\n"}) {
        std::string s = Lines(3000, end, 11);
        std::string covered;
        for (std::size_t i = 0; i < s.size(); ++i) covered += s[i] == '\n' && end[0] == '\n' ? std::string("\r\n") : std::string(1, s[i]);
        for (const NamedForm& f : AllForms) {
            if (!ScanFormRuns(f.form)) continue;
            FormGuard guard(f.form);
            for (std::size_t piece : {129u, 1000u, 4096u, 65536u}) {
                std::uint16_t crc = 0;
                LineMarks marks;
                std::size_t at = 0;
                char before = '\n';
                std::string taken;
                while (s.size() - at > ScanRound) {
                    std::size_t n = std::min(piece, s.size() - at);
                    const char* p = s.data() + at;
                    BeginLineMarks(marks, p, n);
                    ScanStop stop = ScanRounds(crc, p, p + n, before, true, marks);
                    ASSERT_EQ(stop.Folded, stop.Marked) << f.name;
                    if (stop.Folded == p) break;   // no whole round left in the piece
                    at = static_cast<std::size_t>(stop.Folded - s.data());
                    before = s[at - 1];
                }
                std::string rest = s.substr(at);
                std::string restCovered;
                for (char c : rest) restCovered += c == '\n' && end[0] == '\n' ? std::string("\r\n") : std::string(1, c);
                EXPECT_EQ(Crc16Reference(crc, restCovered), Crc16Reference(0, covered))
                    << f.name << ", pieces of " << piece << ", " << (end[0] == '\n' ? "LF" : "CR LF");
            }
        }
    }
}

}  // namespace
