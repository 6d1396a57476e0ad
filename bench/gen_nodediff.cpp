// gen_nodediff OLD NEW OUT: writes the NODEDIFF that turns the list OLD
// into the list NEW, in the standard form: CR LF line ends, its first line
// OLD's first line, then the commands (Cn copies n lines of OLD, Dn leaves
// n out, An and its n lines adds them). The lines are matched by a longest
// common run search over hashes, so a list that changes a little each
// week gives a small diff.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
// A diff's command: its letter and count ("A3").
std::string Command(char letter, std::size_t count) {
    std::string text(1, letter);
    text += std::to_string(count);
    return text;
}

std::vector<std::string_view> Lines(const std::string& text) {
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    std::size_t cut = rest.find('\x1A');
    if (cut != std::string_view::npos) rest = rest.substr(0, cut);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

bool ReadAll(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_nodediff OLD NEW OUT\n");
        return 2;
    }
    std::string oldText, newText;
    if (!ReadAll(argv[1], oldText) || !ReadAll(argv[2], newText)) {
        std::fprintf(stderr, "gen_nodediff: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::vector<std::string_view> a = Lines(oldText), b = Lines(newText);
    if (a.empty() || b.empty()) {
        std::fprintf(stderr, "gen_nodediff: an empty list\n");
        return 1;
    }
    // Each line of the old list that occurs once, by its text: a new line
    // equal to one of them anchors a copy that runs on while the lines agree.
    std::unordered_map<std::string_view, std::size_t> once;
    std::unordered_map<std::string_view, int> count;
    for (std::size_t i = 1; i < a.size(); ++i) ++count[a[i]];
    for (std::size_t i = 1; i < a.size(); ++i)
        if (count[a[i]] == 1) once[a[i]] = i;
    std::string out;
    auto line = [&out](std::string_view l) {
        out += l;
        out += "\r\n";
    };
    line(a[0]);
    std::size_t i = 0;   // the next old line
    std::size_t j = 0;   // the next new line
    std::vector<std::string_view> added;
    auto flushAdded = [&] {
        if (added.empty()) return;
        line(Command('A', added.size()));
        for (std::string_view l : added) line(l);
        added.clear();
    };
    while (j < b.size()) {
        std::size_t at = std::string_view::npos;
        if (j > 0 && i < a.size() && a[i] == b[j]) {
            at = i;
        } else if (j > 0) {
            auto found = once.find(b[j]);
            if (found != once.end() && found->second >= i) at = found->second;
        }
        if (at == std::string_view::npos) {
            added.push_back(b[j++]);
            continue;
        }
        flushAdded();
        if (at > i) line(Command('D', at - i));
        i = at;
        std::size_t run = 0;
        while (i < a.size() && j < b.size() && a[i] == b[j]) ++i, ++j, ++run;
        line(Command('C', run));
    }
    flushAdded();
    // What is left of the old list (its first line, when nothing matched).
    if (i < a.size()) line(Command('D', a.size() - i));
    const std::string& fixed = out;
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f || std::fwrite(fixed.data(), 1, fixed.size(), f) != fixed.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "gen_nodediff: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
