// The configuration reader on any file: the nodelists it accepts are those
// that a plain model of the configuration grammar accepts, in file order.
#include <string>

#include "driver/config.h"
#include "fuzz/fuzz_support.h"
#include "text/case_map.h"
#include "text/strings.h"

namespace fuzz_config {
struct Expected {
    int count = 0;
    std::string specs[9];
};

Expected Model(std::string_view bytes) {
    Expected e;
    LineModel lines{bytes};
    while (!lines.Eof()) {
        std::string l(lines.ReadLine().view());
        // Each tab becomes exactly 8 blanks; the line stays within 255.
        for (std::size_t t; (t = l.find('\t')) != std::string::npos;) l.replace(t, 1, 8, ' ');
        if (l.size() > 255) l.resize(255);
        while (!l.empty() && l.back() == ' ') l.pop_back();
        if (l.empty() || l[0] == '%') continue;
        if (WordAt(UpcaseString(l), 1).view() != "NODELIST") continue;
        if (e.count == 8) continue;
        std::string spec(WordAt(l, 2).view());
        if (spec.size() > 79) spec.resize(79);
        e.specs[++e.count] = spec;
    }
    return e;
}
}  // namespace fuzz_config

int FuzzConfig(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FuzzStartUp();
    const std::string path = FuzzDir() + "orblex.cfg";
    FuzzWriteFile(path, bytes);
    // Leftovers of an earlier input must not survive the reading.
    NodelistConfig.NodelistCount = 5;
    NodelistConfig.NodelistSpecs[7] = "left over";
    NodelistConfig.WindowColour = 0;
    try {
        ReadConfigurationFrom(path);
    } catch (const FuzzExit&) {
        FuzzCheck(false);   // a readable configuration never stops the program
    }
    fuzz_config::Expected want = fuzz_config::Model(bytes);
    FuzzCheck(NodelistConfig.NodelistCount == want.count);
    for (int i = 1; i <= 8; ++i) FuzzCheck(NodelistConfig.NodelistSpecs[i] == want.specs[i]);
    FuzzCheck(NodelistConfig.WindowColour == 23);
    FuzzCheck(NodelistConfig.TitleColour == 27);
    FuzzCheck(NodelistConfig.BarColour == 7);
    return 0;
}

#ifdef ORBLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzConfig(data, size);
}
#endif
