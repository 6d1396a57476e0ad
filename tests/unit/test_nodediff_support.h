// What the tests of NODEDIFF and of the --apply command share: an
// invented list and its next issue, diffs made of a pattern, the forms a
// list and a diff are written in (CR LF, LF alone, an end-of-file mark, a
// zip), and the fixture of a home of its own.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "nodediff/apply.h"
#include "nodediff/diff_file.h"
#include "nodediff/find_base.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "text/crc16.h"

namespace nodediff_support {

using namespace orblex;

// The invented list and its next issue.

inline std::string Crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// A first line with the CRC of the body (CR LF ends), computed by the
// plain bitwise form.
inline std::string HeaderFor(const std::string& stem, const std::vector<std::string>& body, int adjust = 0) {
    std::uint16_t crc = Crc16Reference(0, Crlf(body));
    return stem + " : " + std::to_string(static_cast<std::uint16_t>(crc + adjust));
}

const std::vector<std::string> BaseBody = {
    ";A Testnet: invented entries only",                            // b1
    "Zone,9,Testnet_Zone,Nowhere,Ann_Zee,-Unpublished-,300,XA",      // b2
    "Host,100,Testnet_North,Here,Bob_Bee,-Unpublished-,300,XA",      // b3
    ",1,North_One,Here,Cy_Cee,-Unpublished-,300,XA",                 // b4
    ",2,North_Two,Here,Di_Dee,-Unpublished-,300,XA",                 // b5
    "Host,200,Testnet_South,There,Ed_Eee,-Unpublished-,300,XA",      // b6
    ",1,South_One,There,Fay_Eff,-Unpublished-,300,XA",               // b7
    ";E the end of the list",                                        // b8
};
const std::string BaseStem = ";A Testnet Nodelist for Friday, March 1, 2024 -- Day number 061";
const std::string NewStem = ";A Testnet Nodelist for Friday, March 8, 2024 -- Day number 068";

inline std::string BaseHeader() { return HeaderFor(BaseStem, BaseBody); }
inline std::vector<std::string> BaseLines() {
    std::vector<std::string> lines{BaseHeader()};
    lines.insert(lines.end(), BaseBody.begin(), BaseBody.end());
    return lines;
}
inline const std::string& B(int i) { return BaseBody[static_cast<std::size_t>(i - 1)]; }

// The diff's lines: "#" is the base's first line, "@" the new list's
// (with the CRC of `body`), "@!" the same with a CRC that is one off.
inline std::vector<std::string> DiffLines(const std::vector<std::string>& pattern, const std::vector<std::string>& body) {
    std::vector<std::string> lines;
    for (const std::string& s : pattern) {
        if (s == "#") {
            lines.push_back(BaseHeader());
        } else if (s == "@") {
            lines.push_back(HeaderFor(NewStem, body));
        } else if (s == "@!") {
            lines.push_back(HeaderFor(NewStem, body, 1));
        } else {
            lines.push_back(s);
        }
    }
    return lines;
}

inline std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

struct ZipMember {
    std::string name;
    std::string bytes;
};

// A zip archive of the members, made by libarchive's writer.
inline std::string ZipOf(const std::vector<ZipMember>& members) {
    std::size_t capacity = 1 << 16;
    for (const ZipMember& m : members) capacity += 2 * m.bytes.size() + 1024;
    std::string out(capacity, '\0');
    std::size_t used = 0;
    archive* a = archive_write_new();
    EXPECT_EQ(archive_write_set_format_zip(a), ARCHIVE_OK);
    EXPECT_EQ(archive_write_open_memory(a, out.data(), out.size(), &used), ARCHIVE_OK);
    for (const ZipMember& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.c_str());
        archive_entry_set_size(e, static_cast<la_int64_t>(m.bytes.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
        EXPECT_EQ(archive_write_data(a, m.bytes.data(), m.bytes.size()), static_cast<la_ssize_t>(m.bytes.size()));
        archive_entry_free(e);
    }
    EXPECT_EQ(archive_write_close(a), ARCHIVE_OK);
    archive_write_free(a);
    out.resize(used);
    return out;
}

// How the base and the diff are written to their files.
enum class Form { CrLf, LfAlone, EofMark, Zip };
inline const char* FormName(Form f) {
    switch (f) {
        case Form::CrLf: return "CR LF";
        case Form::LfAlone: return "LF alone";
        case Form::EofMark: return "Ctrl-Z at the end";
        case Form::Zip: return "the diff in a zip";
    }
    return "";
}

inline std::string Written(const std::vector<std::string>& lines, Form form) {
    std::string text = Crlf(lines);
    if (form == Form::LfAlone) std::erase(text, '\r');
    if (form == Form::EofMark) text += '\x1A';
    return text;
}

// A folder with the base NODELIST.061 and the diff (NODEDIFF.068, or
// NODEDIFF.Z68 holding it).
struct Fixture {
    std::string dir;
    std::string base;
    std::string diffPath;
    std::string baseBytes;
    std::string output;
};
inline Fixture MakeFixture(const std::string& dir, const std::vector<std::string>& diff, Form form) {
    std::filesystem::create_directories(dir);
    Fixture f{dir, dir + "NODELIST.061", "", Written(BaseLines(), form), dir + "NODELIST.068"};
    WriteFileBytes(f.base, f.baseBytes);
    if (form == Form::Zip) {
        f.diffPath = dir + "NODEDIFF.Z68";
        WriteFileBytes(f.diffPath, ZipOf({{"NODEDIFF.068", Crlf(diff)}}));
    } else {
        f.diffPath = dir + "NODEDIFF.068";
        WriteFileBytes(f.diffPath, Written(diff, form));
    }
    return f;
}

inline ApplyFault Apply(const Fixture& f, AppliedList& made, std::string& problem) {
    NodediffFile diff;
    if (!ReadNodediffFile(f.diffPath, diff, problem)) {
        ADD_FAILURE() << "cannot read the diff: " << problem;
        return ApplyFault::Malformed;
    }
    return ApplyNodediffFile(diff, f.base, made, problem);
}

class Nodediff : public ::testing::Test {
public:
    TestHome home{"nodediff-"};
    std::string Dir(const std::string& name) { return home.dir + name + "/"; }
};

// Eight lines of the invented list.
const std::vector<std::string> Body8 = {B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8)};

}  // namespace nodediff_support
