// The configuration reader on any file: the nodelists it accepts are those
// that a plain model of the configuration grammar accepts, in file order.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "nodelist/config.h"
#include "text/case_map.h"

using namespace orblex;

namespace fuzz_config {
struct Expected {
    bool read = true;      // false: a line over ConfigLineLimit
    std::size_t longLine = 0;
    int count = 0;
    std::string specs[MaxNodelists + 1];
    std::string domains[MaxNodelists + 1];
    std::size_t notes = 0;   // lines beyond the most, and lines with a word not known
};

// The words after a path, under the grammar of a NODELIST line: a domain
// (a letter, then letters, digits, "-", "_"), zone=1..65535,
// charset=cp437|cp866|latin1, keep=1..65535, prune=made|all and
// history=1..65535, each at most once; the domain in small letters. False
// when any word is none of them.
bool NetworkWords(const std::string& rest, std::string& domain) {
    bool ok = true, zone = false, charset = false, named = false, keep = false, prune = false, history = false;
    std::size_t pos = 0;
    while (pos < rest.size()) {
        if (rest[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t end = rest.find(' ', pos);
        if (end == std::string::npos) end = rest.size();
        std::string w = rest.substr(pos, end - pos);
        pos = end;
        for (char& c : w) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (w.rfind("zone=", 0) == 0 || w.rfind("keep=", 0) == 0 || w.rfind("history=", 0) == 0) {
            bool& seen = w[0] == 'z' ? zone : w[0] == 'k' ? keep : history;
            std::string n = w.substr(w.find('=') + 1);
            bool digits = !n.empty() && n.size() <= 5;
            for (char c : n) digits = digits && digit(c);
            bool good = !seen && digits && std::stol(n) >= 1 && std::stol(n) <= 65535;
            seen = seen || good;
            ok = ok && good;
        } else if (w.rfind("prune=", 0) == 0) {
            std::string n = w.substr(6);
            bool good = !prune && (n == "made" || n == "all");
            prune = prune || good;
            ok = ok && good;
        } else if (w.rfind("charset=", 0) == 0) {
            std::string n = w.substr(8);
            bool good = !charset && (n == "cp437" || n == "cp866" || n == "latin1");
            charset = charset || good;
            ok = ok && good;
        } else {
            bool good = !named && !w.empty() && letter(w[0]);
            for (char c : w) good = good && (letter(c) || digit(c) || c == '-' || c == '_');
            if (good) domain = w;
            named = named || good;
            ok = ok && good;
        }
    }
    return ok;
}

// The next whole line under the text-file line rules: CR, LF or CR LF end
// it; Ctrl-Z ends it and the file.
std::string WholeLine(std::string_view bytes, std::size_t& pos) {
    std::string line;
    while (pos < bytes.size()) {
        char c = bytes[pos];
        if (c == '\x1a') break;
        ++pos;
        if (c == '\r') {
            if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
            break;
        }
        if (c == '\n') break;
        line += c;
    }
    return line;
}

// The n-th blank-separated word, whole; blanks and tabs before it skipped.
std::string Word(const std::string& l, int n) {
    std::size_t pos = 0, start = 0;
    for (int k = 0; k < n; ++k) {
        while (pos < l.size() && (l[pos] == ' ' || l[pos] == '\t')) ++pos;
        start = pos;
        while (pos < l.size() && l[pos] != ' ') ++pos;
    }
    return l.substr(start, pos - start);
}

// Where the n-th word ends.
std::size_t WordEnd(const std::string& l, int n) {
    std::size_t pos = 0;
    for (int k = 0; k < n; ++k) {
        while (pos < l.size() && (l[pos] == ' ' || l[pos] == '\t')) ++pos;
        while (pos < l.size() && l[pos] != ' ') ++pos;
    }
    return pos;
}

// A path as written, made into the path to open: "~/" is the home, a
// relative path is taken from the configuration's folder.
std::string Placed(const std::string& path, const std::string& folder) {
    if (path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        std::string h = home != nullptr && *home != '\0' ? home : "/";
        while (!h.empty() && h.back() == '/') h.pop_back();
        return h + path.substr(1);
    }
    return path[0] == '/' ? path : folder + path;
}

Expected Model(std::string_view bytes, const std::string& folder) {
    Expected e;
    std::size_t pos = 0, number = 0;
    while (pos < bytes.size() && bytes[pos] != '\x1a') {
        std::string l = WholeLine(bytes, pos);
        ++number;
        if (l.size() > ConfigLineLimit) {
            Expected cut;
            cut.read = false;
            cut.longLine = number;
            return cut;
        }
        // Each tab becomes exactly 8 blanks; nothing is cut.
        for (std::size_t t; (t = l.find('\t')) != std::string::npos;) l.replace(t, 1, 8, ' ');
        while (!l.empty() && l.back() == ' ') l.pop_back();
        if (l.empty() || l[0] == '%') continue;
        std::string keyword = Word(l, 1);
        for (char& c : keyword) c = static_cast<char>(UpcaseChar(static_cast<std::uint8_t>(c)));
        if (keyword != "NODELIST") continue;
        std::string spec = Word(l, 2);
        if (spec.empty()) continue;   // a NODELIST line without a path takes no place
        if (e.count == MaxNodelists) {
            ++e.notes;
            continue;
        }
        e.specs[++e.count] = Placed(spec, folder);
        if (!NetworkWords(l.substr(WordEnd(l, 2)), e.domains[e.count])) ++e.notes;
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
    Config().NodelistConfig.NodelistCount = 5;
    Config().NodelistConfig.NodelistSpecs[7] = "left over";
    Config().NodelistConfig.Networks[7].Domain = "leftover";
    Config().NodelistConfig.Notes.push_back("left over");
    Config().NodelistConfig.WindowColour = 0;
    std::string problem;
    bool read = false;
    try {
        read = ReadConfigurationFrom(Config(), path, problem);
    } catch (const FuzzExit&) {
        FuzzCheck(false);   // a readable configuration never stops the program
    }
    fuzz_config::Expected want = fuzz_config::Model(bytes, FuzzDir());
    FuzzCheck(read == want.read);
    FuzzCheck(problem == (want.read ? std::string()
                                    : "Line " + std::to_string(want.longLine) + " of " + path + " is longer than " +
                                          std::to_string(ConfigLineLimit) + " characters"));
    FuzzCheck(Config().NodelistConfig.NodelistCount == want.count);
    for (int i = 1; i <= MaxNodelists; ++i) {
        FuzzCheck(Config().NodelistConfig.NodelistSpecs[i] == want.specs[i]);
        FuzzCheck(Config().NodelistConfig.Networks[i].Domain == want.domains[i]);
    }
    FuzzCheck(Config().NodelistConfig.Notes.size() == want.notes);
    FuzzCheck(Config().NodelistConfig.WindowColour == 23);
    FuzzCheck(Config().NodelistConfig.TitleColour == 27);
    FuzzCheck(Config().NodelistConfig.BarColour == 7);
    return 0;
}

#ifdef ORBLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzConfig(data, size);
}
#endif
