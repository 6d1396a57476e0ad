// The NODEDIFF reader under random diffs and bases. The input gives the
// diff's length (two bytes) and the diff, the rest is the base. The apply
// that writes the base's CR LF lines as whole spans must give the same
// lines, the same fault and the same message as the apply of one line at
// a time; every line it gives has no line end in it; and the new issue
// read from the diff without applying it, where the diff tells it, is the
// first line the apply gives.
#include <string>

#include "fuzz/fuzz_support.h"
#include "nodediff/apply.h"

using namespace orblex;

namespace fuzz_nodediff {
// The lines a span sink is given, joined as CR LF text.
struct Spans : NewListLines {
    std::string Text;
    bool Line(std::string_view line) override {
        FuzzCheck(line.find('\n') == std::string_view::npos);
        Text += line;
        Text += "\r\n";
        return true;
    }
    bool CrLfLines(std::string_view lines, std::uint32_t count) override {
        std::uint32_t ends = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == '\n') {
                FuzzCheck(i > 0 && lines[i - 1] == '\r');
                ++ends;
            }
        FuzzCheck(ends == count && !lines.empty() && lines.back() == '\n');
        Text += lines;
        return true;
    }
};
}  // namespace fuzz_nodediff

int FuzzNodediff(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz_nodediff;
    FuzzStartUp();
    FuzzInput in{data, size};
    std::size_t length = static_cast<std::size_t>(in.Byte()) << 8;
    length |= in.Byte();
    std::string diff(in.Take(length));
    std::string base(in.Rest());

    Spans spans;
    std::string spanProblem;
    ApplyFault spanFault = ApplyNodediffLines(diff, base, spans, spanProblem);
    std::string each;
    std::string eachProblem;
    std::string first;
    bool firstSeen = false;
    ApplyFault eachFault = ApplyNodediffLines(
        diff, base,
        [&](std::string_view line) {
            if (!firstSeen) first = std::string(line);
            firstSeen = true;
            each += line;
            each += "\r\n";
            return true;
        },
        eachProblem);
    FuzzCheck(spanFault == eachFault);
    FuzzCheck(spanProblem == eachProblem);
    FuzzCheck(spans.Text == each);
    // Read from the diff alone, the first line is the one the apply gives,
    // or unknown (a copy after a delete gives a line only the base holds).
    std::string_view told = NewListFirstLine(diff);
    if (eachFault == ApplyFault::None && firstSeen && !told.empty()) FuzzCheck(told == first);
    (void)IssueOfDiff(diff);
    return 0;
}

#ifdef ORBLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzNodediff(data, size);
}
#endif
