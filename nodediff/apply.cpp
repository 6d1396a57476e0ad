/*
 * Replays a diff's commands over a base nodelist and puts the result on disk beside the base. Both
 * texts are walked as views by separate TextLines cursors; the resulting lines go through the
 * NewListLines interface, so one command loop serves a caller's function and the buffered
 * NewListFile alike. That writer counts lines and folds the CRC as bytes go out. The file entry
 * points settle the number and the output name, fill a temporary file, flush it and hand it to
 * PlaceNewList, which checks the CRC and renames. The flush has to come before that check.
 */
#include "nodediff/apply.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "nodelist/header.h"
#include "nodelist/resolve.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/temporary_files.h"
#include "text/crc16.h"
#include "text/line_numbers.h"

namespace orblex {

// Rest is a view into the caller's text, so that text must outlive the cursor and the lines it
// hands out. Copying the struct copies just the position, which makes looking ahead cheap.
TextLines::TextLines(std::string_view text) : Rest(text) {
    const void* mark = std::memchr(text.data(), 0x1A, text.size());
    if (mark) Rest = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(mark) - text.data()));
}

bool TextLines::Next(std::string_view& line) {
    if (Rest.empty()) return false;
    const void* end = std::memchr(Rest.data(), '\n', Rest.size());
    if (end) {
        std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - Rest.data());
        line = Rest.substr(0, length);
        // The line feed goes too, so a text that ends in one leaves Rest empty and no extra empty
        // line follows: "a\r\nb\n" gives "a" and "b".
        Rest.remove_prefix(length + 1);
    } else {
        line = Rest;
        Rest = {};
    }
    // One carriage return at most is dropped: "a\r\r\n" gives "a\r".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

// Callers take 0 in taken as the sign to try Next, which copes with a bare line feed, an unended
// last line and the end of the text.
std::string_view TextLines::NextCrLfRun(std::uint32_t most, std::uint32_t& taken) {
    std::size_t length = CrLfLinesSpan(Rest, most, taken);
    std::string_view run = Rest.substr(0, length);
    Rest.remove_prefix(length);
    return run;
}

bool NewListLines::CrLfLines(std::string_view lines, std::uint32_t count) {
    TextLines each(lines);
    std::string_view line;
    // A false from Line ends the loop at once, so no more lines follow a failed one.
    for (std::uint32_t i = 0; i < count && each.Next(line); ++i)
        if (!Line(line)) return false;
    return true;
}

std::string Quoted(std::string_view line) {
    constexpr std::size_t Shown = 40;
    std::string text(1, '"');
    text += line.substr(0, Shown);
    // The cut counts bytes: a line of 41 shows its first 40 and the dots, a line of 40 stays
    // whole.
    text += line.size() > Shown ? "...\"" : "\"";
    return text;
}

std::string ShownLine(std::string_view line) {
    constexpr std::size_t Shown = 80;
    return line.size() > Shown ? std::string(line.substr(0, Shown)) + "..." : std::string(line);
}

// The result points into text. An empty text and one that starts with a line end both give an
// empty view, so a caller cannot tell them apart.
std::string_view FirstLineOf(std::string_view text) {
    std::string_view line;
    TextLines lines(text);
    return lines.Next(line) ? line : std::string_view();
}

namespace {
bool Blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// One parsed command. Count may be 0, which the apply loop takes as nothing to do.
struct Command {
    char Letter = 0;
    std::uint32_t Count = 0;
};

// "A12", "C 3", "D7 ": a letter, blanks, one to nine digits, blanks.
bool ParseCommand(std::string_view line, Command& command) {
    // The letter must be upper case and in the first column, so "a1" and " A1" are refused.
    if (line.empty() || (line[0] != 'A' && line[0] != 'C' && line[0] != 'D')) return false;
    command.Letter = line[0];
    std::size_t i = 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t digits = 0;
    std::uint32_t count = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits)
        count = count * 10 + static_cast<std::uint32_t>(line[i] - '0');
    // Nine digits give at most 999999999, which fits 32 bits, so an accepted count has not
    // wrapped. A longer run may wrap in the loop above but is refused here by its length.
    if (digits == 0 || digits > 9) return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    command.Count = count;
    // Anything left after the trailing blanks, as in "A12x", makes the line no command.
    return i == line.size();
}

// Built from the parsed value, not the source line, so a message shows "C 003" as "C3".
std::string CommandText(const Command& c) {
    std::string text = std::to_string(c.Count);
    text.insert(text.begin(), c.Letter);
    return text;
}
}  // namespace

// Faults are found while the commands run, so out may already hold part of a list when one comes
// back; the caller has to discard it.
ApplyFault ApplyNodediffLines(std::string_view diff, std::string_view base, NewListLines& out,
                              std::string& problem) {
    TextLines diffLines(diff);
    TextLines baseLines(base);
    std::string_view header;
    if (!diffLines.Next(header) || header.empty()) {
        problem = "the diff does not begin with the first line of a nodelist";
        return ApplyFault::Malformed;
    }
    std::string_view line;
    // The header is compared but not passed to out. The base's cursor still stands before its own
    // first line, so the first command has to copy or delete that line too.
    if (FirstLineOf(base) != header) {
        problem = "the base does not begin with the diff's first line";
        return ApplyFault::NoBase;
    }
    // Starts at 1 for the header already read and also moves for added lines, so messages give a
    // line's true place in the diff.
    std::uint32_t diffLine = 1;
    std::uint32_t baseUsed = 0;
    while (diffLines.Next(line)) {
        ++diffLine;
        if (Blank(line)) {
            // Blank lines may close the diff, but never stand between commands.
            TextLines after = diffLines;
            std::string_view next;
            while (after.Next(next))
                if (!Blank(next)) {
                    problem = "line " + std::to_string(diffLine) + " of the diff is blank where a command belongs";
                    return ApplyFault::Malformed;
                }
            break;
        }
        Command command;
        if (!ParseCommand(line, command)) {
            problem = "line " + std::to_string(diffLine) + " of the diff is not a command (A, C or D and a count): " +
                      Quoted(line);
            return ApplyFault::Malformed;
        }
        // diffLine moves on while added lines are read; the message below needs the line the
        // command itself stood on.
        std::uint32_t at = diffLine;
        if (command.Letter == 'A') {
            // Lines under an A are taken as data and not parsed, so an added line that reads "D5"
            // is not run as a delete.
            for (std::uint32_t i = 0; i < command.Count; ++i) {
                if (!diffLines.Next(line)) {
                    problem = "the diff ends inside the " + CommandText(command) + " on its line " +
                              std::to_string(at) + ", after " + std::to_string(i) + " of its lines";
                    return ApplyFault::Malformed;
                }
                ++diffLine;
                if (!out.Line(line)) return ApplyFault::Unwritable;
            }
            continue;
        }
        // A copy or a delete: the base's lines that end in CR LF as whole
        // spans, any other one by one.
        std::uint32_t left = command.Count;
        // With C5 over three CR LF lines, one ended by a bare line feed and another CR LF line,
        // left goes 5, 2, 1, 0. A count of 0 skips the loop.
        while (left > 0) {
            std::uint32_t taken = 0;
            std::string_view run = baseLines.NextCrLfRun(left, taken);
            if (taken > 0) {
                baseUsed += taken;
                left -= taken;
                // A delete moves the base's cursor in the same way; it just hands nothing on.
                if (command.Letter == 'C' && !out.CrLfLines(run, taken)) return ApplyFault::Unwritable;
                continue;
            }
            if (!baseLines.Next(line)) {
                problem = "the " + CommandText(command) + " on line " + std::to_string(at) +
                          " of the diff runs past the end of the base, which has " + std::to_string(baseUsed) +
                          " lines";
                return ApplyFault::PastBase;
            }
            ++baseUsed;
            --left;
            if (command.Letter == 'C' && !out.Line(line)) return ApplyFault::Unwritable;
        }
    }
    // The commands have to account for the base to its last line, so even an unchanged tail needs
    // a C. The rest is counted for the message.
    if (baseLines.Next(line)) {
        std::uint32_t left = 1;
        while (baseLines.Next(line)) ++left;
        problem = "the diff ends after line " + std::to_string(baseUsed) + " of the base, " + std::to_string(left) +
                  (left == 1 ? " line" : " lines") + " before its end";
        return ApplyFault::PastBase;
    }
    return ApplyFault::None;
}

ApplyFault ApplyNodediffLines(std::string_view diff, std::string_view base,
                              const std::function<bool(std::string_view)>& put, std::string& problem) {
    // Holds put by reference, so it must not outlive this call. CrLfLines keeps its default, which
    // splits spans back into single lines for put.
    struct Each : NewListLines {
        const std::function<bool(std::string_view)>& Put;
        explicit Each(const std::function<bool(std::string_view)>& put) : Put(put) {}
        bool Line(std::string_view line) override { return Put(line); }
    } each(put);
    return ApplyNodediffLines(diff, base, each, problem);
}

std::string_view NewListFirstLine(std::string_view diff) {
    TextLines lines(diff);
    std::string_view header;
    if (!lines.Next(header) || header.empty()) return {};
    std::string_view line;
    bool deleted = false;   // a copy after a delete starts further down the base
    while (lines.Next(line)) {
        Command command;
        if (!ParseCommand(line, command)) return {};
        // A zero count gives no line, so the search goes on: "A0", "D1", "A2" and then "x" returns
        // "x".
        if (command.Count == 0) continue;
        if (command.Letter == 'D') {
            deleted = true;
            continue;
        }
        if (command.Letter == 'C') return deleted ? std::string_view() : header;
        return lines.Next(line) ? line : std::string_view();
    }
    return {};
}

std::string IssueNumberText(std::uint16_t dayNumber) {
    // A 16-bit number has at most five digits, so eight bytes hold it with its terminator. The
    // width is a minimum: 3 gives "003", 1000 would give "1000".
    char text[8];
    std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(dayNumber));
    return text;
}

// FirstLine points into diff, so the issue must not outlive that text. Number stays empty for a
// day outside 1 to 366.
DiffIssue IssueOfDiff(std::string_view diff) {
    DiffIssue issue;
    issue.FirstLine = NewListFirstLine(diff);
    NodelistHeader header = ParseNodelistHeader(issue.FirstLine);
    if (header.DayNumber && *header.DayNumber >= 1 && *header.DayNumber <= 366)
        issue.Number = IssueNumberText(*header.DayNumber);
    issue.Order = IssueOrder(issue.FirstLine);
    return issue;
}

std::string AppliedListName(const std::string& basePath, std::string_view number) {
    std::string name = FileNamePart(basePath);
    std::size_t dot = name.rfind('.');
    // A dot in first place belongs to the name: ".list" becomes ".list.003", and "NODELIST"
    // without a dot becomes "NODELIST.003".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return DirectoryPart(basePath) + name + "." + std::string(number);
}

namespace {
// The new list while it is written: a temporary file beside its final
// name, buffered, its CRC folded over each span as it is written (every
// byte after the first line's end). Closed and removed however the apply
// ends unless it has been put in place.
struct NewListFile final : NewListLines {
    static constexpr std::size_t BufferSize = 1 << 18;
    // -1 means no open file, as an empty TempName means nothing to remove. The destructor goes by
    // both, so code that gives the file away must reset them.
    int Handle = -1;
    std::string TempName;
    std::string Buffer;
    std::size_t CrcFrom = 0;   // the buffer's bytes before it are the first line's
    std::uint32_t Lines = 0;
    std::uint16_t Crc = 0;
    std::string FirstLine;
    std::string Problem;   // why a write failed

    // The room beyond the flush mark lets a line of up to 4096 bytes, its end included, cross it
    // without a new allocation.
    NewListFile() { Buffer.reserve(BufferSize + 4096); }
    NewListFile(const NewListFile&) = delete;
    NewListFile& operator=(const NewListFile&) = delete;
    // Does not flush: bytes still buffered are dropped, since a file that is still open here gets
    // removed as well.
    ~NewListFile() override {
        if (Handle >= 0) (void)PlatformClose(Handle);
        if (!TempName.empty()) RemoveTemporaryFile(TempName);
    }

    bool Write(std::string_view bytes) {
        if (!PlatformWriteAll(Handle, bytes.data(), bytes.size())) {
            Problem = PlatformErrorText();
            return false;
        }
        return true;
    }

    bool Flush() {
        if (Buffer.empty()) return true;
        // The first flush skips the CrcFrom bytes of the first line; later buffers hold none of it
        // and are folded from 0.
        Crc = Crc16Update(Crc, std::string_view(Buffer).substr(CrcFrom));
        CrcFrom = 0;
        if (!Write(Buffer)) return false;
        Buffer.clear();
        return true;
    }

    // The line with CR LF.
    bool Line(std::string_view line) override {
        Buffer += line;
        Buffer += "\r\n";
        // The first line is where the CRC is stated, so it lies outside it. With "AB" as that line
        // CrcFrom becomes 4, just past its CR LF.
        if (Lines++ == 0) {
            FirstLine = line;
            CrcFrom = Buffer.size();
        }
        return Buffer.size() < BufferSize || Flush();
    }

    // Lines of the base as they stand; a long span is written from where
    // it is, without a copy.
    bool CrLfLines(std::string_view lines, std::uint32_t count) override {
        if (count == 0) return true;
        // The first line has to go through Line, which records it and sets CrcFrom; written with
        // the span it would be folded into the CRC. end - 1 drops the carriage return, so the span
        // must really begin with a line ended by CR LF.
        if (Lines == 0) {
            std::size_t end = lines.find('\n');
            if (!Line(lines.substr(0, end - 1))) return false;
            lines.remove_prefix(end + 1);
            --count;
        }
        Lines += count;
        // Below 65536 bytes (262144 / 4) a copy into the buffer saves a write call. The buffer can
        // pass BufferSize by nearly that much before it is flushed.
        if (lines.size() < BufferSize / 4) {
            Buffer += lines;
            return Buffer.size() < BufferSize || Flush();
        }
        // The buffered bytes come earlier in the list, so they must be written and folded before
        // this span, or both the file and the CRC would be out of order.
        if (!Flush()) return false;
        Crc = Crc16Update(Crc, lines);
        return Write(lines);
    }

    // Everything written; the file stays open (and locked) until it has
    // its name or is removed, so that no other command takes it for a
    // leftover in between.
    bool Finish() { return Flush(); }

    // Handle is cleared before the close so that the destructor does not close it again. The file
    // is closed even when the flush fails, and Problem then keeps the flush's reason.
    bool Close() {
        bool flushed = Flush();
        int handle = Handle;
        Handle = -1;
        if (!PlatformClose(handle) && flushed) {
            Problem = PlatformErrorText();
            return false;
        }
        return flushed;
    }
};

// The two texts have the same lines (line ends and an end-of-file mark
// aside).
bool SameLines(std::string_view a, std::string_view b) {
    TextLines left(a);
    TextLines right(b);
    std::string_view x;
    std::string_view y;
    for (;;) {
        bool more = left.Next(x);
        // Both cursors step together, so when one text ends first the results differ here: a list
        // that is just the beginning of the other does not count as the same.
        if (more != right.Next(y)) return false;
        if (!more) return true;
        if (x != y) return false;
    }
}

// A file too large for the process's file size limit gives a write error,
// reported as such, instead of ending the process by a signal.
void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    // The setting holds for the whole process and stays after the call returns.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// The new list, written whole to `out`, checked against the CRC of its
// first line and put in place under result.OutputPath unless a file with
// the same lines has the name. `made` names it in messages ("the list
// NODEDIFF.003 makes from NODELIST.362"), `madeShort` where the file of
// its name is compared with it, `again` says what to do once that file is
// moved away.
ApplyFault PlaceNewList(NewListFile& out, AppliedList& result, const std::string& made, const std::string& madeShort,
                        const std::string& again, std::string& problem) {
    // These values are final because the caller has run Finish; bytes still buffered would be
    // absent from the CRC and from the file read back below.
    result.Lines = out.Lines;
    result.Crc = out.Crc;
    std::string reason;
    std::optional<std::uint16_t> given = ParseNodelistHeader(out.FirstLine).Crc;
    result.CrcChecked = given.has_value();
    if (given && *given != out.Crc) {
        problem = made + " has the CRC " + std::to_string(out.Crc) +
                  ", but its first line gives " + std::to_string(*given) + "; nothing written";
        return ApplyFault::CrcMismatch;
    }

    // When the new number equals the base's extension, OutputPath names the base itself. This
    // branch then compares with it and leaves it untouched.
    if (PlatformFileIdentity(result.OutputPath).Exists) {
        MappedFile existing;
        // Hides the message text of the same name, so messages in this block use madeShort.
        MappedFile made;
        // Tested before the open, so that a folder or pipe of this name gets its own message.
        if (!PlatformIsRegularFile(result.OutputPath)) {
            problem = "cannot write " + result.OutputPath + ": it exists and is not a regular file; nothing written";
            return ApplyFault::Unwritable;
        }
        if (!existing.Open(result.OutputPath, reason)) {
            problem = "cannot write " + result.OutputPath + ": it exists and cannot be read (" + reason +
                      "); nothing written";
            return ApplyFault::Unwritable;
        }
        if (!made.Open(out.TempName, reason)) {
            problem = "cannot read back " + out.TempName + ": " + reason + "; nothing written";
            return ApplyFault::Unwritable;
        }
        if (!SameLines(existing.Bytes(), made.Bytes())) {
            problem = result.OutputPath + " exists and differs from " + madeShort + "; nothing written (move it away to " +
                      again + ")";
            return ApplyFault::ExistsDifferent;
        }
        result.AlreadyThere = true;
        return ApplyFault::None;   // the temporary file goes with `out`
    }
    // Not over a file that took the name since the look above.
    if (!PlatformRenameNoReplace(out.TempName, result.OutputPath)) {
        problem = "cannot write " + result.OutputPath + ": " + PlatformErrorText() + "; nothing written";
        return ApplyFault::Unwritable;
    }
    ForgetTemporaryFile(out.TempName);
    // The file no longer has its temporary name; with TempName empty the destructor leaves it
    // alone.
    out.TempName.clear();
    if (!out.Close()) {
        // The last of it may not have reached the disk: not left as a list.
        (void)PlatformDelete(result.OutputPath);
        problem = "cannot write " + result.OutputPath + ": " + out.Problem + "; nothing written";
        return ApplyFault::Unwritable;
    }
    return ApplyFault::None;
}
}  // namespace

ApplyFault ApplyNodediffFile(const NodediffFile& diff, const std::string& basePath, AppliedList& result,
                             std::string& problem) {
    // Cleared first, so nothing from an earlier call shows through. OutputPath may still be set
    // after a fault; the return value tells whether the list is there.
    result = AppliedList{};
    DiffIssue issue = IssueOfDiff(diff.Bytes);
    // The diff's name is the fallback, for example when a copy follows a delete and the first line
    // cannot be known from the diff. Its digits are used as they stand: "NODEDIFF.3" gives "3".
    std::string number = issue.Number.empty() ? IssueNumberOfName(diff.Name) : issue.Number;
    if (number.empty()) {
        problem = "cannot tell the new list's number: its first line " + Quoted(issue.FirstLine) +
                  " gives no day number, nor does the name " + diff.Name + " end in one";
        return ApplyFault::Malformed;
    }
    MappedFile base;
    std::string reason;
    if (!base.Open(basePath, reason)) {
        problem = "cannot read " + basePath + ": " + reason;
        return ApplyFault::NoBase;
    }
    std::string_view header = FirstLineOf(diff.Bytes);
    // Checked before a temporary file is made, and here the message can name both files. An empty
    // header passes and is reported by ApplyNodediffLines as Malformed.
    if (!header.empty() && FirstLineOf(base.Bytes()) != header) {
        problem = basePath + " does not begin with the first line of " + diff.Shown +
                  ", so the diff does not apply to it";
        return ApplyFault::NoBase;
    }
    result.OutputPath = AppliedListName(basePath, number);

    IgnoreFileSizeSignal();
    // What an apply of this list ended by a kill left behind.
    (void)RemoveLeftoverTemporaries(DirectoryPart(result.OutputPath), FileNamePart(result.OutputPath));
    // Owns the temporary file from here on: a return below removes it unless PlaceNewList has
    // renamed it.
    NewListFile out;
    out.Handle = CreateTemporaryFile(result.OutputPath, out.TempName);
    if (out.Handle < 0) {
        problem = "cannot write " + result.OutputPath + ": " + PlatformErrorText() + "; nothing written";
        return ApplyFault::Unwritable;
    }
    ApplyFault fault = ApplyNodediffLines(diff.Bytes, base.Bytes(), out, reason);
    if (fault == ApplyFault::None && !out.Finish()) fault = ApplyFault::Unwritable;
    // A failed write has its cause in out.Problem; the command loop puts its own findings in
    // reason.
    switch (fault) {
        case ApplyFault::None: break;
        case ApplyFault::Unwritable:
            problem = "cannot write " + result.OutputPath + ": " + out.Problem + "; nothing written";
            return fault;
        case ApplyFault::NoBase:
            problem = basePath + " does not begin with the first line of " + diff.Shown;
            return fault;
        case ApplyFault::Malformed: problem = diff.Shown + " is damaged: " + reason; return fault;
        default: problem = diff.Shown + " does not fit " + basePath + ": " + reason; return fault;
    }
    // A diff that deletes the whole base, such as D2 over two lines, passes the command loop, but
    // its result has no first line to check.
    if (out.Lines == 0) {
        problem = diff.Shown + " makes an empty list from " + basePath + "; nothing written";
        return ApplyFault::Malformed;
    }
    return PlaceNewList(out, result, "the list " + diff.Shown + " makes from " + basePath,
                        "the list " + diff.Shown + " makes", "apply the diff again", problem);
}

ApplyFault CopyNodelistFile(const NodediffFile& list, const std::string& namedLike, AppliedList& result,
                            std::string& problem) {
    result = AppliedList{};
    std::string_view first = FirstLineOf(list.Bytes);
    NodelistHeader header = ParseNodelistHeader(first);
    // The file's own name is no fallback here: without a day from 1 to 366 the copy is refused
    // before a file is made.
    if (!header.DayNumber || *header.DayNumber < 1 || *header.DayNumber > 366) {
        problem = "cannot tell the list's number: the first line of " + list.Shown + " " + Quoted(first) +
                  " gives no day number";
        return ApplyFault::Malformed;
    }
    result.OutputPath = AppliedListName(namedLike, IssueNumberText(*header.DayNumber));
    IgnoreFileSizeSignal();
    (void)RemoveLeftoverTemporaries(DirectoryPart(result.OutputPath), FileNamePart(result.OutputPath));
    NewListFile out;
    out.Handle = CreateTemporaryFile(result.OutputPath, out.TempName);
    if (out.Handle < 0) {
        problem = "cannot write " + result.OutputPath + ": " + PlatformErrorText() + "; nothing written";
        return ApplyFault::Unwritable;
    }
    TextLines lines(list.Bytes);
    bool written = true;
    // Rest is tested directly, because a taken of 0 does not tell the end of the text from a line
    // with another ending.
    while (written && !lines.Rest.empty()) {
        std::uint32_t taken = 0;
        // The largest 32-bit count stands for no limit.
        std::string_view run = lines.NextCrLfRun(~std::uint32_t{0}, taken);
        std::string_view line;
        if (taken > 0) {
            written = out.CrLfLines(run, taken);
        } else if (lines.Next(line)) {
            // A line with a bare line feed or no end gets CR LF here, so the CRC covers the bytes
            // as written, not as they arrived.
            written = out.Line(line);
        }
    }
    // After a failed write Finish is not called, so Problem still holds the first cause.
    if (!written || !out.Finish()) {
        problem = "cannot write " + result.OutputPath + ": " + out.Problem + "; nothing written";
        return ApplyFault::Unwritable;
    }
    return PlaceNewList(out, result, "the list " + list.Shown, "the list " + list.Shown, "take it again", problem);
}

}  // namespace orblex
