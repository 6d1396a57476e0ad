#include "driver/query_commands.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalog/countries.h"
#include "catalog/details.h"
#include "catalog/flags.h"
#include "catalog/lookup.h"
#include "catalog/network.h"
#include "compiler/compiler.h"
#include "driver/command_line.h"
#include "driver/startup.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/node_line.h"
#include "platform/cp437.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "text/charset.h"
#include "text/strings.h"

namespace orblex {

namespace {
constexpr std::size_t NotPlain = static_cast<std::size_t>(-1);

// A row written in place: room made at once for what is known to come,
// the text put through a pointer, the row cut to its length at the end.
struct RowWriter {
    std::string& Out;
    std::size_t At;
    RowWriter(std::string& out, std::size_t room) : Out(out), At(out.size()) { Out.resize(At + room); }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;
    ~RowWriter() { Out.resize(At); }
    char* Room(std::size_t n) {
        if (At + n > Out.size()) Out.resize(std::max(At + n, 2 * Out.size()));
        return Out.data() + At;
    }
    void Put(std::string_view text) {
        if (!text.empty()) std::memcpy(Room(text.size()), text.data(), text.size());
        At += text.size();
    }
    void Char(char c) {
        *Room(1) = c;
        ++At;
    }
    void Blanks(std::size_t n) {
        std::memset(Room(n), ' ', n);
        At += n;
    }
    // Blanks after a column of `shown` characters up to the width, at
    // least one.
    void Pad(std::size_t shown, std::size_t width) { Blanks(shown < width ? width - shown : 1); }
};

// A name of printable ASCII put in one pass, its "_" made blanks: its
// width; NotPlain, with nothing put, for a name with any other byte.
std::size_t PutPlainName(RowWriter& w, std::string_view bytes) {
    const std::size_t n = bytes.size();
    char* to = w.Room(n);
    const char* from = bytes.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i blankLow = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F), low = _mm_set1_epi8('_');
    const __m128i toBlank = _mm_set1_epi8('_' ^ ' ');
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Below a blank or above "~" (a byte above 127 is below 0 here).
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, blankLow), _mm_cmpeq_epi8(v, del))) != 0) return NotPlain;
        v = _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, low), toBlank));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
    }
#endif
    for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(from[i]);
        if (b < 0x20 || b >= 0x7F) return NotPlain;
        to[i] = b == '_' ? ' ' : static_cast<char>(b);
    }
    w.At += n;
    return n;
}

// A name of printable ASCII appended in one pass, its "_" made blanks: its
// width; NotPlain, with nothing appended, for a name with any other byte.
std::size_t AppendPlainName(std::string& out, std::string_view bytes) {
    RowWriter w(out, bytes.size());
    return PutPlainName(w, bytes);
}

// A name of the line as the list wrote it, in UTF-8 (LineEncoding), "_"
// as a blank.
void AppendName(std::string& out, std::string_view bytes, TextEncoding encoding) {
    // Most names are plain ASCII: copied whole, the "_" made blanks on the way.
    if (AppendPlainName(out, bytes) != NotPlain) return;
    std::size_t from = out.size();
    out += TextToUtf8(bytes, encoding);
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '_', ' ');
}

}  // namespace

std::string NameText(std::string_view bytes, TextEncoding encoding) {
    std::string out;
    AppendName(out, bytes, encoding);
    return out;
}

namespace {

// The encoding of a found entry's line.
TextEncoding EncodingOfEntry(const FoundEntry& e) { return LineEncoding(e.Line, e.Page); }

// The encoding of an entry's line, read from the line only when a name that
// is not plain ASCII asks for it.
struct EntryEncoding {
    const FoundEntry& Entry;
    std::optional<TextEncoding> Known;
    TextEncoding Get() {
        if (!Known) Known = EncodingOfEntry(Entry);
        return *Known;
    }
};

}  // namespace

std::string FileText(std::string_view name) { return TextToUtf8(name, TextEncoding::Utf8); }

namespace {

std::string CountryOf(std::string_view phone, std::uint32_t listDate) {
    BoundedText<40> country = TelephoneCountry(phone, listDate);
    std::string_view v = country.view();
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return Cp437ToUtf8(v);
}

// Characters shown, for padding a column (UTF-8 continuation bytes do not
// count).
std::size_t Width(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8) {
        // A continuation byte has 10 as its top bits. For "é", bytes C3 A9, C3 counts and A9 does
        // not, so the width is 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Text as wide as the column or wider is kept whole and gets one blank, which moves the rest of
// the row right: "Kind" in width 7 gets 3 blanks, a 7-character text gets 1 and takes 8 cells.
void AddColumn(std::string& row, std::string_view text, std::size_t width) {
    row += text;
    std::size_t w = Width(text);
    row.append(w < width ? width - w : 1, ' ');
}

// A name put as the list wrote it, in UTF-8: its width.
std::size_t PutName(RowWriter& w, std::string_view bytes, EntryEncoding& encoding) {
    std::size_t shown = PutPlainName(w, bytes);
    if (shown != NotPlain) return shown;
    std::string text;
    AppendName(text, bytes, encoding.Get());
    w.Put(text);
    return Width(text);
}

void PutColumn(RowWriter& w, std::string_view text, std::size_t width) {
    w.Put(text);
    w.Pad(Width(text), width);
}

// How the index stands for a query.
struct QueryIndex {
    bool Usable = false;      // there is an index to answer from
    bool Unbuildable = false; // a compile of it failed in this command
};

// A compile of the index, its lines on standard error; false when it
// failed (the compile's lines say why). A reader of standard output that
// goes away ends the answer as it would end any filter.
bool CompileForQuery(const ConfigState& config) {
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    int code = 1;
    try {
        code = CompileNodelistsPlainTo(config, stderr);
    } catch (const RuntimeErrorStop& stop) {
        // A write or close of the new index failed (a full disk, a file
        // size limit): its temporaries are gone, the old index stands.
        std::fprintf(stderr, "\norblex: %s\n", stop.what());
    }
    std::signal(SIGPIPE, previous == SIG_ERR ? SIG_DFL : previous);
    return code != 1;
}

// The configuration read and the index compiled when it is stale by its
// records' time stamps; Usable false (with the reason on standard error)
// when there is no configuration or no index at all. An old index that
// cannot be compiled again is answered from, as the browser does, its
// lines checked against its records (OutOfDate below).
QueryIndex PrepareIndex(ConfigState& config, int& code) {
    QueryIndex q;
    code = 1;
    if (!PrepareCommand(config)) return q;
    if (IndexIsCurrent(config)) {
        q.Usable = true;
        return q;
    }
    if (CompileForQuery(config)) {
        q.Usable = true;
        return q;
    }
    q.Unbuildable = true;
    code = QueryIndexOutOfDateCode;
    if (PlatformFileIdentity(IndexFileName(config)).Size <= 0) {
        std::fputs("orblex: the index could not be built (see above)\n", stderr);
        return q;
    }
    std::fputs("orblex: the index is out of date and could not be compiled again (see above); "
               "answering from it\n", stderr);
    q.Usable = true;
    return q;
}

// A line of a nodelist was not the one its record names: the index is
// out of date although the time stamps agree. Compiles it again (saying
// so) and returns true when the query may be asked again; false with the
// reason and the code when it cannot be rebuilt.
bool RebuildStaleIndex(const ConfigState& config, QueryIndex& q, bool again, int& code) {
    code = QueryIndexOutOfDateCode;
    if (again) {
        std::fputs("orblex: the index is out of date: its records still do not match the nodelists' lines "
                   "after a compile\n", stderr);
        return false;
    }
    if (q.Unbuildable) {
        std::fputs("orblex: the index is out of date (its records do not match the nodelists' lines) and "
                   "cannot be compiled again\n", stderr);
        return false;
    }
    std::fputs("orblex: the index is out of date (its records do not match the nodelists' lines): "
               "compiling it again\n", stderr);
    if (CompileForQuery(config)) return true;
    q.Unbuildable = true;
    std::fputs("orblex: the index is out of date and cannot be compiled again (see above)\n", stderr);
    return false;
}

}  // namespace

void Output::Send(std::string_view text) {
    if (Failed || text.empty()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        Failed = true;
        Error = errno;
    }
}

void Output::Flush() {
    Send(Pending);
    Pending.clear();
}

bool Output::End() {
    Flush();
    if (!Failed && std::fflush(stdout) != 0) {
        Failed = true;
        Error = errno;
    }
    if (Failed) std::fprintf(stderr, "orblex: cannot write to standard output: %s\n", std::strerror(Error));
    return !Failed;
}

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        unsigned char b = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (b < 0x20 || b == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04x", b);
                    out += hex;
                } else {
                    // Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 characters
                    // whole.
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

namespace {
// The entry's number: the second field of its line; of a boss (a Boss line
// gives its whole address there) the node of its address.
std::uint16_t EntryNumber(const FoundEntry& e, const NodeLineFields& f) {
    if (e.Kind == EntryKind::Boss) return e.Address.node;
    return static_cast<std::uint16_t>(StrToNum(f.Number));
}

}  // namespace

std::string JsonStringOrNull(std::string_view utf8) { return utf8.empty() ? std::string("null") : JsonString(utf8); }

namespace {

std::string SourceAddress(const FoundEntry& e, const EntrySource& source) {
    return WithDomain(FormatAddress(e.Address), source.Domain);
}

}  // namespace

EntrySource EntrySources::Of(std::uint8_t f) {
    if (Files.size() <= f) Files.resize(f + 1u);
    if (!Files[f]) {
        std::string file = SessionNodelistName(Config, f);
        FileIssue issue = ReadFileIssue(file);
        Files[f] = Known{std::move(file), std::move(issue.Date), issue.DateNumber};
    }
    return EntrySource{Files[f]->File, NetworkDomain(Config, f), Files[f]->Issue, Files[f]->Date};
}

std::string EntryJson(const FoundEntry& e, const EntrySource& source) {
    NodeLineFields f;
    SplitNodeLine(e.Line, f);
    const TextEncoding enc = EncodingOfEntry(e);
    std::string j = "{\"address\":" + JsonString(SourceAddress(e, source));
    j += ",\"kind\":" + JsonString(EntryKindName(e));
    j += ",\"number\":" + std::to_string(EntryNumber(e, f));
    j += ",\"system\":" + JsonString(NameText(f.System, enc));
    j += ",\"location\":" + JsonString(NameText(f.Location, enc));
    j += ",\"country\":" + JsonString(CountryOf(f.Phone, source.Date));
    j += ",\"sysop\":" + JsonString(NameText(f.Sysop, enc));
    j += ",\"phone\":" + JsonString(TextToUtf8(f.Phone, enc));
    j += ",\"speed\":" + JsonString(TextToUtf8(f.Speed, enc));
    j += ",\"flags\":[";
    for (std::size_t i = 0; i < f.Flags.size(); ++i) {
        if (i != 0) j += ',';
        j += JsonString(TextToUtf8(f.Flags[i], enc));
    }
    j += "],\"nodelist\":" + JsonString(FileText(source.File));
    j += ",\"network\":" + JsonStringOrNull(source.Domain);
    j += ",\"issue\":" + JsonStringOrNull(source.Issue);
    j += ",\"line\":" + std::to_string(e.LineNumber) + "}";
    return j;
}

std::string EntryBlock(const FoundEntry& e, const EntrySource& source) {
    NodeLineFields f;
    SplitNodeLine(e.Line, f);
    const TextEncoding enc = EncodingOfEntry(e);
    std::string location = NameText(f.Location, enc);
    std::string country = CountryOf(f.Phone, source.Date);
    if (!country.empty()) location += ", " + country;
    std::string b;
    b += "Address:   " + SourceAddress(e, source) + "\n";
    b += "Network:   " + (source.Domain.empty() ? std::string("not named") : std::string(source.Domain));
    if (!source.Issue.empty()) b += ", issue of " + std::string(source.Issue);
    b += "\n";
    b += "Kind:      " + std::string(EntryKindName(e)) + "\n";
    b += "System:    " + NameText(f.System, enc) + "\n";
    b += "Location:  " + location + "\n";
    b += "Sysop:     " + NameText(f.Sysop, enc) + "\n";
    b += "Telephone: " + TextToUtf8(f.Phone, enc) + "\n";
    b += "Speed:     " + TextToUtf8(f.Speed, enc) + "\n";
    b += "Flags:     " + TextToUtf8(FlagsText(e.Line), enc) + "\n";
    b += "Nodelist:  " + FileText(source.File) + ", line " + std::to_string(e.LineNumber) + "\n";
    return b;
}

std::string FindHeader() {
    std::string row;
    AddColumn(row, "Address", 26);
    AddColumn(row, "Network", 9);
    AddColumn(row, "Issue", 11);
    AddColumn(row, "Kind", 7);
    AddColumn(row, "Sysop", 26);
    AddColumn(row, "System", 30);
    row += "Location\n";
    return row;
}

namespace {
// The row of --find with the fields of the entry's line already split.
void AppendFindRow(std::string& row, const FoundEntry& e, const NodeLineHead& f, const EntrySource& source) {
    EntryEncoding enc{e, {}};
    // Room for the columns and the names at once: the row is written in
    // place, in one pass over each name.
    RowWriter w(row, e.Line.size() + 2 * source.Domain.size() + source.Issue.size() + 160);
    char address[AddressCharsMost];
    const std::size_t digits = AddressChars(e.Address, address);
    w.Put(std::string_view(address, digits));
    std::size_t shown = digits;
    if (!source.Domain.empty()) {
        w.Put("@");
        w.Put(source.Domain);
        shown += 1 + Width(source.Domain);
    }
    w.Pad(shown, 26);
    PutColumn(w, source.Domain.empty() ? std::string_view("-") : source.Domain, 9);
    PutColumn(w, source.Issue.empty() ? std::string_view("-") : source.Issue, 11);
    PutColumn(w, EntryKindName(e), 7);
    w.Pad(PutName(w, f.Sysop, enc), 26);
    w.Pad(PutName(w, f.System, enc), 30);
    PutName(w, f.Location, enc);
    w.Put("\n");
}
}  // namespace

void AppendFindRow(std::string& row, const FoundEntry& e, const EntrySource& source) {
    NodeLineHead f;
    SplitNodeLineHead(e.Line, f);
    AppendFindRow(row, e, f, source);
}

std::string FindRow(const FoundEntry& e, const EntrySource& source) {
    std::string row;
    AppendFindRow(row, e, source);
    return row;
}

namespace {
struct TemplateName {
    std::string_view Name;
    EntryTemplate::Field Field;
};
constexpr TemplateName TemplateNames[] = {
    {"address", EntryTemplate::Field::Address}, {"sysop", EntryTemplate::Field::Sysop},
    {"system", EntryTemplate::Field::System},   {"location", EntryTemplate::Field::Location},
    {"country", EntryTemplate::Field::Country}, {"phone", EntryTemplate::Field::Phone},
    {"speed", EntryTemplate::Field::Speed},     {"flags", EntryTemplate::Field::Flags},
    {"network", EntryTemplate::Field::Network}, {"issue", EntryTemplate::Field::Issue},
    {"host", EntryTemplate::Field::Host},       {"port", EntryTemplate::Field::Port},
};

void AddTemplateText(EntryTemplate& out, char c) {
    if (out.Pieces.empty() || out.Pieces.back().What != EntryTemplate::Field::Text) out.Pieces.push_back({});
    out.Pieces.back().Text += c;
}

// The first binkp way of the entry, or none.
const InternetWay* BinkpWay(const std::vector<InternetWay>& ways) {
    for (const InternetWay& w : ways) {
        if (w.Protocol == "binkp" && !w.Host.empty()) return &w;
    }
    return nullptr;
}
}  // namespace

bool ParseEntryTemplate(std::string_view text, EntryTemplate& out, std::string& problem) {
    out.Pieces.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\\' && (next == 't' || next == 'n' || next == '\\')) {
            AddTemplateText(out, next == 't' ? '\t' : next == 'n' ? '\n' : '\\');
            ++i;
        } else if ((c == '{' || c == '}') && next == c) {
            AddTemplateText(out, c);
            ++i;
        } else if (c == '}') {
            problem = "a '}' without its '{' in the template (write }} for a brace)";
            return false;
        } else if (c == '{') {
            std::size_t close = text.find('}', i + 1);
            if (close == std::string_view::npos) {
                problem = "the template's field '" + std::string(text.substr(i)) + "' is not closed with '}'";
                return false;
            }
            std::string_view name = text.substr(i + 1, close - i - 1);
            const TemplateName* known = nullptr;
            for (const TemplateName& n : TemplateNames) {
                if (n.Name == name) known = &n;
            }
            if (known == nullptr) {
                problem = "unknown field '{" + std::string(name) +
                          "}' in the template (address, sysop, system, location, country, phone, speed, flags, "
                          "network, issue, host, port)";
                return false;
            }
            out.Pieces.push_back({known->Field, {}});
            i = close;
        } else {
            AddTemplateText(out, c);
        }
    }
    return true;
}

std::string FormatEntry(const EntryTemplate& format, const FoundEntry& e, const EntrySource& source) {
    NodeLineFields f;
    SplitNodeLine(e.Line, f);
    const TextEncoding enc = EncodingOfEntry(e);
    std::optional<std::vector<InternetWay>> ways;
    auto binkp = [&]() -> const InternetWay* {
        if (!ways) ways = InternetWays(f.Flags, f.System);
        return BinkpWay(*ways);
    };
    std::string line;
    for (const EntryTemplate::Piece& p : format.Pieces) {
        using F = EntryTemplate::Field;
        switch (p.What) {
            case F::Text: line += p.Text; break;
            case F::Address: line += SourceAddress(e, source); break;
            case F::Sysop: AppendName(line, f.Sysop, enc); break;
            case F::System: AppendName(line, f.System, enc); break;
            case F::Location: AppendName(line, f.Location, enc); break;
            case F::Country: line += CountryOf(f.Phone, source.Date); break;
            case F::Phone: line += TextToUtf8(f.Phone, enc); break;
            case F::Speed: line += TextToUtf8(f.Speed, enc); break;
            case F::Flags: line += TextToUtf8(FlagsText(e.Line), enc); break;
            case F::Network: line += source.Domain; break;
            case F::Issue: line += source.Issue; break;
            case F::Host:
                if (const InternetWay* w = binkp()) line += TextToUtf8(w->Host, enc);
                break;
            case F::Port:
                if (const InternetWay* w = binkp()) line += std::to_string(w->Port);
                break;
        }
    }
    line += '\n';
    return line;
}

std::string PickedEntryLine(const ConfigState& config, std::string_view address, const EntryTemplate& format) {
    TypedAddress typed;
    if (!ParseFullAddress(address, typed)) return {};
    std::vector<FoundEntry> found = LookupAddress(config, typed, 0, nullptr);
    if (found.empty()) return {};
    EntrySources sources{config, {}};
    return FormatEntry(format, found.front(), sources.Of(found.front().FileNumber));
}

int RunLookupCommand(ConfigState& config, const std::vector<std::string>& addresses, AnswerForm form) {
    const bool json = form.Json;
    std::vector<TypedAddress> typed(addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (!ParseFullAddress(addresses[i], typed[i])) {
            std::fprintf(stderr, "orblex: '%s' is not an address (zone:net/node.point, zone:net or zone:, with or without @domain)\n",
                         PrintableText(addresses[i]).c_str());
            return 2;
        }
    }
    int code = 1;
    QueryIndex index = PrepareIndex(config, code);
    if (!index.Usable) return code;
    // Every answer first: a line that is not its record's (an index out of
    // date) compiles the index again, and the answers are looked up anew.
    std::vector<std::vector<FoundEntry>> answers(typed.size());
    for (bool again = false;; again = true) {
        bool outOfDate = false;
        for (std::size_t i = 0; i < typed.size(); ++i) answers[i] = LookupAddress(config, typed[i], 0, &outOfDate);
        if (!outOfDate) break;
        if (!RebuildStaleIndex(config, index, again, code)) return code;
    }
    Output out;
    EntrySources sources{config, {}};
    bool allFound = true;
    bool firstBlock = true;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const std::vector<FoundEntry>& found = answers[i];
        if (found.empty()) {
            out.Flush();
            std::fflush(stdout);
            std::fprintf(stderr, "orblex: %s\n", NotInNodelists(PrintableText(addresses[i])).c_str());
            allFound = false;
            continue;
        }
        for (const FoundEntry& e : found) {
            const EntrySource source = sources.Of(e.FileNumber);
            if (form.Format != nullptr) {
                out.Put(FormatEntry(*form.Format, e, source));
            } else if (json) {
                out.Put(EntryJson(e, source) + "\n");
            } else {
                if (!firstBlock) out.Put("\n");
                out.Put(EntryBlock(e, source));
            }
            firstBlock = false;
        }
    }
    if (!out.End()) return 1;
    return allFound ? 0 : 1;
}

namespace {
// Writes an entry, the fields of its line split by the search, into the
// text of its piece; false when it has nothing to write for it. Called on
// several threads at once: it keeps no state of its own.
using EntryWriter = std::function<bool(const FoundEntry&, const NodeLineHead&, const EntrySource&, std::string&)>;

// The entries the filter selects, each written by `write`, below the
// header (when one is written), from an index brought up to date first:
// exit 0 with an entry written, 1 without (or when standard output fails
// or the configuration cannot be used), QueryIndexOutOfDateCode. A record
// that does not match its line compiles the index again and the search
// runs anew, before anything is written. `listText` is each nodelist's
// name as text (FileText), set before its entries are written.
int WriteSelectedEntries(ConfigState& config, const EntryFilter& filter, std::string_view header,
                         const EntryWriter& write, std::string* listText = nullptr) {
    int code = 1;
    QueryIndex index = PrepareIndex(config, code);
    if (!index.Usable) return code;
    Output out;
    std::size_t count = 0;
    std::string file;
    FileIssue issue;
    EntrySource source;
    for (bool again = false;; again = true) {
        bool outOfDate = false;
        FindEntriesPieces(
            config, filter,
            [&](const FoundEntry& e, const NodeLineHead& f, std::string& text) { return write(e, f, source, text); },
            [&](std::string_view text, std::size_t written) {
                if (count == 0 && written > 0) out.Put(header);
                count += written;
                out.Write(text);
            },
            [&](std::uint8_t f, const std::string& name) {
                file = name;
                issue = ReadFileIssue(name);
                source = EntrySource{file, NetworkDomain(config, f), issue.Date, issue.DateNumber};
                if (listText) *listText = FileText(file);
            },
            &outOfDate);
        if (!outOfDate) break;
        if (!RebuildStaleIndex(config, index, again, code)) return code;
    }
    if (!out.End()) return 1;
    return count > 0 ? 0 : 1;
}

// The filter of a text, or the problem on standard error (false).
bool ReadFilter(std::string_view text, EntryFilter& filter) {
    std::string problem;
    if (ParseEntryFilter(text, filter, problem)) return true;
    std::fprintf(stderr, "orblex: %s (try 'orblex --help')\n", PrintableText(problem).c_str());
    return false;
}

// Whether a field of a CSV row (RFC 4180) is quoted: it holds a comma, a
// quote or a line end (sixteen bytes at a time where the machine has it).
bool NeedsCsvQuotes(std::string_view field) {
    const char* data = field.data();
    const std::size_t size = field.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, quote)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (_mm_movemask_epi8(hit) != 0) return true;
    }
#endif
    for (; i < size; ++i) {
        const char c = data[i];
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

// A field of a CSV row (RFC 4180): quoted when it holds a comma, a quote
// or a line end, its quotes doubled.
void AppendCsvField(std::string& row, std::string_view field) {
    if (!NeedsCsvQuotes(field)) {
        row += field;
        return;
    }
    row += '"';
    for (char c : field) {
        if (c == '"') row += '"';
        row += c;
    }
    row += '"';
}

}  // namespace

namespace {
bool SameLetters(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (c != upper[i]) return false;
    }
    return true;
}

// False when no binkp way of the flags can have a host (InternetWays): no
// IBN flag names one (a value of digits alone is a port), no INA flag
// gives one and the system name reads as none. Looked at without a copy.
bool MayHaveBinkpHost(std::string_view flags, std::string_view system) {
    bool binkp = false;
    const bool host = AnyFlag(flags, [&binkp](std::string_view flag) {
        // Only a flag that begins with an I can be either.
        if (flag.size() < 3 || (flag[0] != 'I' && flag[0] != 'i')) return false;
        const std::size_t colon = flag.find(':');
        const std::string_view name = flag.substr(0, colon);
        const std::string_view value = colon == std::string_view::npos ? std::string_view() : flag.substr(colon + 1);
        if (SameLetters(name, "INA") && !value.empty()) return true;
        if (!SameLetters(name, "IBN")) return false;
        binkp = true;
        return std::any_of(value.begin(), value.end(), [](char c) { return c < '0' || c > '9'; });
    });
    return host || (binkp && LooksLikeHost(system));
}
}  // namespace

namespace {
// BinkdNodeLine appended to `out`, the fields of the entry's line given:
// false when the entry has none.
bool AppendBinkdNodeLine(std::string& out, const FoundEntry& e, const NodeLineHead& head, const EntrySource& source) {
    if (e.Kind == EntryKind::Down || !MayHaveBinkpHost(head.Flags, head.System)) return false;
    NodeLineFields f;
    SplitNodeLine(e.Line, f);
    const std::vector<InternetWay> ways = InternetWays(f.Flags, f.System);
    const InternetWay* way = BinkpWay(ways);
    if (way == nullptr) return false;
    out += "node ";
    out += SourceAddress(e, source);
    out += ' ';
    out += TextToUtf8(way->Host, EncodingOfEntry(e));
    if (way->Port != 24554) {
        out += ':';
        out += std::to_string(way->Port);
    }
    out += " -\n";
    return true;
}
}  // namespace

std::string BinkdNodeLine(const FoundEntry& e, const EntrySource& source) {
    std::string line;
    if (NodeLineHead head; SplitNodeLineHead(e.Line, head)) AppendBinkdNodeLine(line, e, head, source);
    return line;
}

const char* const CsvHeader =
    "address,network,issue,kind,number,system,location,country,sysop,phone,speed,flags,nodelist,line\r\n";

namespace {
// The field put since `from` quoted (RFC 4180) when it holds a comma, a
// quote or a line end, its quotes doubled; then a comma.
void EndCsvField(RowWriter& w, std::size_t from) {
    const std::size_t length = w.At - from;
    const std::string_view field(w.Out.data() + from, length);
    if (NeedsCsvQuotes(field)) {
        if (field.find('"') == std::string_view::npos) {
            // No quotes to double: the field moved on by one, between quotes.
            w.Room(2);
            char* at = w.Out.data() + from;
            std::memmove(at + 1, at, length);
            at[0] = '"';
            at[length + 1] = '"';
            w.At += 2;
        } else {
            std::string quoted;
            AppendCsvField(quoted, field);
            w.At = from;
            w.Put(quoted);
        }
    }
    w.Char(',');
}

// The same for a field of the entry's line, which holds no line end and,
// but for the flags, no comma: only a line with a quote in it has its
// fields looked at.
void EndLineField(RowWriter& w, std::size_t from, bool lineQuotes) {
    if (lineQuotes) {
        EndCsvField(w, from);
        return;
    }
    w.Char(',');
}

// A field's text as the list wrote it, in UTF-8: printable ASCII copied
// whole.
void PutText(RowWriter& w, std::string_view bytes, EntryEncoding& encoding) {
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    if (plain) {
        w.Put(bytes);
    } else {
        w.Put(TextToUtf8(bytes, encoding.Get()));
    }
}

void PutNumber(RowWriter& w, std::uint32_t number) {
    char* to = w.Room(10);
    w.At += static_cast<std::size_t>(std::to_chars(to, to + 10, number).ptr - to);
}

// An entry's row in the same buffer as the rows before it, written in
// place, each field once; `fileText` is the nodelist's name as text
// (FileText).
void AppendEntryCsvRow(std::string& row, const FoundEntry& e, const NodeLineHead& f, const EntrySource& source,
                       std::string_view fileText) {
    EntryEncoding enc{e, {}};
    RowWriter w(row, 2 * e.Line.size() + 2 * source.Domain.size() + source.Issue.size() + fileText.size() + 96);
    std::size_t from = w.At;
    char address[AddressCharsMost];
    w.Put(std::string_view(address, AddressChars(e.Address, address)));
    if (!source.Domain.empty()) {
        w.Char('@');
        w.Put(source.Domain);
    }
    EndCsvField(w, from);
    for (std::string_view text : {source.Domain, source.Issue, EntryKindName(e)}) {
        from = w.At;
        w.Put(text);
        EndCsvField(w, from);
    }
    PutNumber(w, e.Kind == EntryKind::Boss ? e.Address.node : static_cast<std::uint16_t>(StrToNum(f.Number)));
    w.Char(',');
    const bool quotes = e.Line.find('"') != std::string::npos;
    for (std::string_view name : {f.System, f.Location}) {
        from = w.At;
        PutName(w, name, enc);
        EndLineField(w, from, quotes);
    }
    from = w.At;
    w.Put(CountryOf(f.Phone, source.Date));
    EndCsvField(w, from);
    from = w.At;
    PutName(w, f.Sysop, enc);
    EndLineField(w, from, quotes);
    for (std::string_view text : {f.Phone, f.Speed}) {
        from = w.At;
        PutText(w, text, enc);
        EndLineField(w, from, quotes);
    }
    // The flags hold their commas.
    from = w.At;
    if (f.HasFlags) PutText(w, f.Flags, enc);
    EndCsvField(w, from);
    from = w.At;
    w.Put(fileText);
    EndCsvField(w, from);
    PutNumber(w, e.LineNumber);
    w.Put("\r\n");
}
}  // namespace

std::string EntryCsvRow(const FoundEntry& e, const EntrySource& source) {
    std::string row;
    NodeLineHead f;
    SplitNodeLineHead(e.Line, f);
    AppendEntryCsvRow(row, e, f, source, FileText(source.File));
    return row;
}

int RunFindCommand(ConfigState& config, std::string_view text, AnswerForm form) {
    if (text.empty()) {
        std::fputs("orblex: --find needs a text to look for (try 'orblex --help')\n", stderr);
        return 2;
    }
    // The text as typed (UTF-8): each nodelist is searched in the set its
    // lines are read in. A text that is no UTF-8 is taken as bytes of code
    // page 437.
    EntryFilter filter;
    if (!ReadFilter(text, filter)) return 2;
    const std::string header = form.Format != nullptr || form.Json ? std::string() : FindHeader();
    return WriteSelectedEntries(
        config, filter, header,
        [&](const FoundEntry& e, const NodeLineHead& f, const EntrySource& source, std::string& text) {
            if (form.Format != nullptr) {
                text += FormatEntry(*form.Format, e, source);
            } else if (form.Json) {
                text += EntryJson(e, source);
                text += '\n';
            } else {
                // Below the header, written above the first row: nothing
                // found, nothing printed.
                AppendFindRow(text, e, f, source);
            }
            return true;
        });
}

int RunExportCommand(ConfigState& config, std::string_view kind, std::string_view text) {
    EntryFilter filter;
    if (!text.empty() && !ReadFilter(text, filter)) return 2;
    if (kind == "binkd") {
        // Every node line is of an entry with an IBN flag: the search looks
        // only at the lines that hold one.
        filter.Terms.push_back(FilterTerm{FilterField::Flag, "IBN", 0, true});
        return WriteSelectedEntries(config, filter, {},
                                    [](const FoundEntry& e, const NodeLineHead& f, const EntrySource& source,
                                       std::string& text) { return AppendBinkdNodeLine(text, e, f, source); });
    }
    // The nodelist's name as text, made once for each nodelist.
    std::string fileText;
    return WriteSelectedEntries(
        config, filter, CsvHeader,
        [&fileText](const FoundEntry& e, const NodeLineHead& f, const EntrySource& source, std::string& text) {
            AppendEntryCsvRow(text, e, f, source, fileText);
            return true;
        },
        &fileText);
}

}  // namespace orblex
