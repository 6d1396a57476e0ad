/*
 * Reads the arrived update files into memory once, then goes through the configured lists in order
 * and lets each one build new issues on disk from the arrivals that fit it. The arrivals are
 * shared by all lists, and an entry's Done flag keeps a later list from using it again. The
 * records of issues made here are loaded before the first list runs, because pruning asks them
 * what it may delete, and are written back after the last. Problems become text in the report, and
 * the work goes on with the next arrival or list.
 */
#include "nodediff/update.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "nodediff/apply.h"
#include "nodediff/diff_file.h"
#include "nodediff/find_base.h"
#include "nodelist/config.h"
#include "nodelist/header.h"
#include "nodelist/resolve.h"
#include "platform/files.h"
#include "platform/temporary_files.h"

namespace orblex {

namespace {
char Small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// A name an update arrives under: an extension of three characters, the
// last two digits (the day number modulo 100, or all three digits), the
// first a digit or the letter of its form: Z zip, A ARC, J ARJ, L LHA,
// R RAR, D a network's diff (tqwnet.d32).
bool ArrivalName(std::string_view name) {
    // The last dot counts, and the difference of 4 is the dot plus three characters: in
    // "nodediff.z03" the dot is at 8 and the size is 12. A dot at position 0 is refused because it
    // leaves no name before the extension.
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot != 4) return false;
    char kind = Small(name[dot + 1]);
    bool known = Digit(kind) || kind == 'z' || kind == 'a' || kind == 'j' || kind == 'l' || kind == 'r' ||
                 kind == 'd';
    // Both last characters must be digits, which keeps ordinary archives out: "tools.zip" has a
    // known first letter but fails on the "i".
    return known && Digit(name[dot + 2]) && Digit(name[dot + 3]);
}

// What names a network in a first line: the text before its date
// (";A FidoNet Nodelist for "); empty without a date.
std::string_view Stem(std::string_view firstLine) {
    NodelistHeader header = ParseNodelistHeader(firstLine);
    if (header.Date.empty()) return {};
    // The subtraction gives an offset only because Date is a view into firstLine itself; a header
    // parsed from a copy of the line would make it meaningless.
    return firstLine.substr(0, static_cast<std::size_t>(header.Date.data() - firstLine.data()));
}

// An issue as it is named in messages: "day 3 of 1997".
std::string IssueText(std::string_view firstLine) {
    std::optional<std::uint32_t> order = IssueOrder(firstLine);
    if (!order) return "an issue without a day number";
    // The order is the year times 1000 plus the day, so 1997003 gives day 3 of 1997. This form
    // also makes plain comparison of two orders follow the calendar across a change of year.
    return "day " + std::to_string(*order % 1000) + " of " + std::to_string(*order / 1000);
}

// One update file with its contents in memory. The first lines are kept as strings of their own,
// and the list they name decides later which configured list the file belongs to.
struct Arrival {
    std::string Path;
    std::string Name;   // the file's name
    // Taken before the contents are read and compared again before they are used.
    FileIdentity Identity;
    std::unique_ptr<NodediffFile> File;
    bool IsDiff = false;
    // Stays empty for a full list, which needs no earlier issue.
    std::string BaseLine;   // a diff's first line
    std::string NewLine;    // the issue it is or makes
    std::uint32_t Order = 0;
    bool Done = false;      // used, failed or reported
};

// An issue already on disk. Order comes from its first line, not from the number in its name,
// since a three-digit day says nothing about the year.
struct HeldIssue {
    std::string Path;
    std::string FirstLine;
    std::uint32_t Order = 0;
};

// The issues a wildcard matches now: each file whose name ends in a
// number (not a temporary) and whose first line names an issue.
std::vector<HeldIssue> HeldIssues(const std::string& spec) {
    std::vector<HeldIssue> held;
    std::string dir = DirectoryPart(spec);
    for (const DirEntry& e : FindFiles(spec)) {
        // A temporary is passed over because it may be an issue that is still being written.
        if (!NameEndsInNumber(e.name) || IsListTemporaryName(e.name)) continue;
        HeldIssue h{dir + e.name, FirstLineOfFile(dir + e.name), 0};
        std::optional<std::uint32_t> order = IssueOrder(h.FirstLine);
        // A file without an issue order is left out of the result, so it can neither become the
        // base of a diff nor be counted or deleted by Prune.
        if (!order) continue;
        h.Order = *order;
        held.push_back(std::move(h));
    }
    return held;
}

// Path and identity belong together: a file that later took the same path is not the one that was
// made here.
struct MadeRecord {
    FileIdentity Identity;
    std::string Path;
};

// A record file that cannot be opened gives an empty list, which means that no issue is known as
// made here; pruning then removes something only with prune=all.
std::vector<MadeRecord> ReadMadeRecords(const std::string& file) {
    std::vector<MadeRecord> records;
    std::string text;
    int fd = PlatformOpenRead(file);
    if (fd < 0) return records;
    char buffer[8192];
    for (long n; (n = PlatformRead(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    (void)PlatformClose(fd);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a newline is still read as a record.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        MadeRecord r;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified = 0;
        int used = 0;
        // The %n stores how many characters were consumed and does not count in the result, hence
        // the 4. For "1 2 300 400 /a b" used is 12, so the path is everything from there, inner
        // blanks included. A line with missing numbers or no path is dropped.
        if (std::sscanf(line.c_str(), "%llu %llu %lld %lld %n", &device, &inode, &size, &modified, &used) != 4 ||
            used <= 0 || static_cast<std::size_t>(used) >= line.size())
            continue;
        r.Identity = FileIdentity{true, device, inode, size, modified};
        r.Path = line.substr(static_cast<std::size_t>(used));
        records.push_back(std::move(r));
    }
    return records;
}

// Writes to a temporary beside the record file and renames it at the end, so that a failed write
// leaves the old records as they were.
bool WriteMadeRecords(const std::string& file, const std::vector<MadeRecord>& records) {
    std::string text;
    for (const MadeRecord& r : records) {
        // One line is one record, so a path holding a newline would be read back as two broken
        // ones.
        if (r.Path.find('\n') != std::string::npos) continue;
        text += std::to_string(r.Identity.Device) + " " + std::to_string(r.Identity.Inode) + " " +
                std::to_string(r.Identity.Size) + " " + std::to_string(r.Identity.Modified) + " " + r.Path + "\n";
    }
    std::string temp;
    int fd = CreateTemporaryFile(file, temp);
    if (fd < 0) return false;
    bool ok = PlatformWriteAll(fd, text.data(), text.size());
    // The close stands first in the condition so that it runs even after a failed write; its own
    // failure counts too, as it can report a write error late.
    ok = PlatformClose(fd) && ok;
    ok = ok && PlatformRename(temp, file);
    if (ok) {
        // After the rename nothing is left under the temporary name, so there is nothing to
        // delete.
        ForgetTemporaryFile(temp);
    } else {
        RemoveTemporaryFile(temp);
    }
    return ok;
}

// Needs both the path and the identity to match, so a file put in place of a made issue is not
// taken for it.
bool IsMade(const std::vector<MadeRecord>& records, const std::string& path) {
    FileIdentity now = PlatformFileIdentity(path);
    for (const MadeRecord& r : records)
        if (r.Path == path && SameFileKept(r.Identity, now)) return true;
    return false;
}

// Every file of the inbound an update may have arrived in, read.
void ReadArrivals(const std::string& inbound, std::vector<Arrival>& arrivals, UpdateReport& report) {
    std::string dir = inbound;
    // An empty folder name gets no slash, which would turn it into the root directory.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    for (const DirEntry& e : FindFiles(dir + "*")) {
        if (!ArrivalName(e.name)) continue;
        Arrival a;
        a.Path = dir + e.name;
        a.Name = e.name;
        // The identity must be taken before the read: a change during the read then shows as a
        // difference in ListUpdate::Unchanged. Taken afterwards, it would match the half-read
        // file.
        a.Identity = PlatformFileIdentity(a.Path);
        a.File = std::make_unique<NodediffFile>();
        std::string problem;
        if (!ReadNodediffFile(a.Path, *a.File, problem)) {
            // A file that cannot be read does not enter the arrivals, so this is its only message.
            report.Skipped.push_back(a.Name + " skipped: cannot read it: " + problem);
            continue;
        }
        std::string_view bytes = a.File->Bytes;
        std::string_view first = FirstLineOf(bytes);
        // Only a diff yields the first line of a list it would make; an empty result means the
        // file is treated as a full list, whose own first line names the issue.
        std::string_view made = NewListFirstLine(bytes);
        a.IsDiff = !made.empty();
        a.BaseLine = a.IsDiff ? std::string(first) : std::string();
        a.NewLine = std::string(a.IsDiff ? made : first);
        std::optional<std::uint32_t> order = IssueOrder(a.NewLine);
        if (!order) {
            // No list or diff of a network: not ours to name.
            continue;
        }
        a.Order = *order;
        // From here the entry has an order, which the sorting and comparing in ListUpdate::Run
        // rely on.
        arrivals.push_back(std::move(a));
    }
}

std::string ShortName(const std::string& path) { return FileNamePart(path); }

// One configured list's update.
struct ListUpdate {
    // The references reach data shared by all lists of the run, so what one list marks, records or
    // reports is seen by the next.
    const ConfigState& Config;
    unsigned Position;
    std::vector<Arrival>& Arrivals;
    std::vector<MadeRecord>& Made;
    UpdateReport& Report;
    // These two flags concern this list alone, unlike Report.Made, and decide whether it gets its
    // own "nothing to do" line.
    bool MadeHere = false;
    bool SkippedHere = false;

    void Skip(const std::string& text) {
        Report.Skipped.push_back(text);
        SkippedHere = true;
    }

    // Whether the arrival is still the file that was read.
    bool Unchanged(Arrival& a) {
        if (PlatformFileIdentity(a.Path) == a.Identity) return true;
        Skip(a.Name + " skipped: it changed while it was read (is it still being written?)");
        // Marked as used, so that neither this list nor a later one tries the file again and
        // reports it twice.
        a.Done = true;
        return false;
    }

    void Record(const std::string& path) {
        // An older record of the same path goes first, which leaves one record for it, with the
        // identity of the file as it is now. The new file must therefore be in place before this
        // is called.
        Made.erase(std::remove_if(Made.begin(), Made.end(), [&](const MadeRecord& r) { return r.Path == path; }),
                   Made.end());
        Made.push_back(MadeRecord{PlatformFileIdentity(path), path});
    }

    // Finds the newest held issue, gathers the arrivals of this list, moves forward one issue at a
    // time as far as they reach, reports what is left over and then prunes.
    void Run() {
        const NodelistConfigRecord& lists = Config.NodelistConfig;
        const std::string& spec = lists.NodelistSpecs[Position];
        if (spec.find_first_of("?*") == std::string::npos) return;   // a fixed name takes no new issue
        // Asked before new issues appear, since Prune must keep the file that was in use until
        // now; asked later, the answer could be one of the new issues.
        const std::string browsed = ResolveNodelist(Config, static_cast<std::uint8_t>(Position));
        std::vector<HeldIssue> held = HeldIssues(spec);
        std::optional<HeldIssue> current;
        // With two issues of the same order the first one found stays current.
        for (const HeldIssue& h : held)
            if (!current || h.Order > current->Order) current = h;
        std::string stem = current ? std::string(Stem(current->FirstLine)) : std::string();
        std::string pattern = FileNamePart(spec);

        // What arrived for this list: by its network's words before the
        // date, or, with no issue held, by the name of the list inside.
        std::vector<Arrival*> mine;
        for (Arrival& a : Arrivals) {
            if (a.Done) continue;
            // With a stem the words in the first lines decide alone and the file name plays no
            // part. The name pattern counts only when the stem is empty, as there is then nothing
            // to compare with.
            bool ours = !stem.empty() ? Stem(a.NewLine) == stem || (a.IsDiff && Stem(a.BaseLine) == stem)
                                      : WildcardMatch(pattern, a.File->Name) && !a.IsDiff;
            if (!ours && stem.empty() && a.IsDiff) ours = WildcardMatch(pattern, a.File->Name);
            // Pointers into the shared vector hold because it does not grow or shrink while the
            // lists run.
            if (ours) mine.push_back(&a);
        }
        // Ascending order lets the diffs be tried week by week and the full lists be searched from
        // the end. The name settles ties, so the result does not depend on the order of the
        // directory.
        std::sort(mine.begin(), mine.end(), [](const Arrival* x, const Arrival* y) {
            return x->Order != y->Order ? x->Order < y->Order : x->Name < y->Name;
        });

        // Each pass takes at most one issue and then starts over from it. With day 3 held, diffs
        // making 10 and 24 and a full list of 17, the passes give 10 by diff, 17 from the full
        // list, then 24 by the diff based on 17. A pass without progress ends the loop, and as
        // each success uses up an arrival, the end is reached.
        for (;;) {
            bool progress = false;
            // The next week's diff from the issue in place.
            for (Arrival* a : mine) {
                if (a->Done || !a->IsDiff || !current || a->Order <= current->Order) continue;
                // The whole first line must match, not just the date. A diff that does not fit yet
                // is not marked, because a later pass may bring its base.
                if (a->BaseLine != current->FirstLine) continue;
                // Marked before the attempt, so a diff that fails is not tried again in the next
                // pass. Another arrival for the same week still gets its turn.
                a->Done = true;
                if (!Unchanged(*a)) continue;
                AppliedList made;
                std::string problem;
                if (ApplyNodediffFile(*a->File, current->Path, made, problem) != ApplyFault::None) {
                    Skip(a->Name + " skipped: " + problem);
                    continue;
                }
                if (!Unchanged(*a)) continue;
                Taken(made, a->NewLine, a->Order,
                      ShortName(made.OutputPath) + " made from " + ShortName(current->Path) + " and " + a->Name);
                // Set even when Taken found the issue already there, so the chain goes on from the
                // existing file. It must follow the call above, whose message names the issue the
                // diff was applied to.
                current = HeldIssue{made.OutputPath, a->NewLine, a->Order};
                progress = true;
                break;
            }
            if (progress) continue;
            // The chain is broken or there is none: the newest full list
            // after the issue in place.
            for (auto it = mine.rbegin(); it != mine.rend(); ++it) {
                Arrival* a = *it;
                // The walk is backwards through ascending orders, so the first list that works is
                // the newest. With no issue held, any full list qualifies.
                if (a->Done || a->IsDiff || (current && a->Order <= current->Order)) continue;
                a->Done = true;
                if (!Unchanged(*a)) continue;
                AppliedList made;
                std::string problem;
                // With no issue held, the wildcard itself is passed in place of a path.
                if (CopyNodelistFile(*a->File, current ? current->Path : spec, made, problem) != ApplyFault::None) {
                    Skip(a->Name + " skipped: " + problem);
                    continue;
                }
                if (!Unchanged(*a)) continue;
                Taken(made, a->NewLine, a->Order, ShortName(made.OutputPath) + " taken from " + a->Name);
                current = HeldIssue{made.OutputPath, a->NewLine, a->Order};
                progress = true;
                break;
            }
            if (!progress) break;
        }
        // What is newer than the issue in place and could not be used.
        for (Arrival* a : mine) {
            // Only diffs can get past this test: the last pass above marked each full list newer
            // than the current issue, so BaseLine is filled for the message. Arrivals no newer
            // than the current issue are passed over without a word.
            if (a->Done || (current && a->Order <= current->Order)) continue;
            a->Done = true;
            Skip(a->Name + " skipped: it applies to " + IssueText(a->BaseLine) + ", which is not held" +
                 (current ? " (the newest issue held is " + IssueText(current->FirstLine) + ")" : std::string()) +
                 ": a gap in the chain of diffs");
        }
        // Older arrivals belong to this list too; unmarked, they would be reported at the end as
        // belonging to no configured list.
        for (Arrival* a : mine) a->Done = true;
        if (!MadeHere && !SkippedHere && current)
            Report.Steps.push_back(ShortName(current->Path) + " is the newest issue: nothing to do");
        Prune(browsed, current ? current->Path : std::string());
    }

    void Taken(const AppliedList& made, const std::string&, std::uint32_t, const std::string& step) {
        // An issue that was there before is not recorded, so prune=made will not take it for one
        // made here.
        if (made.AlreadyThere) {
            Report.Steps.push_back(ShortName(made.OutputPath) + " is there already: nothing written");
            return;
        }
        Record(made.OutputPath);
        Report.Steps.push_back(step);
        Report.Made = true;
        MadeHere = true;
    }

    // The oldest issues beyond keep=<n>.
    void Prune(const std::string& browsed, const std::string& newest) {
        const NodelistNetwork& network = Config.NodelistConfig.Networks[Position];
        // The configuration accepts only 1 to 65535 for keep, so 0 stands for a list without that
        // word, and nothing is removed.
        if (network.Keep == 0) return;
        const std::string& spec = Config.NodelistConfig.NodelistSpecs[Position];
        // Read again from disk, so that the issues just made count among those kept.
        std::vector<HeldIssue> held = HeldIssues(spec);
        std::sort(held.begin(), held.end(), [](const HeldIssue& x, const HeldIssue& y) { return x.Order > y.Order; });
        // Newest first, so the index is the number of newer issues: with keep=2 and days 24, 17,
        // 10 and 3, the candidates are 10 and 3. A candidate passed over below is not replaced by
        // another, so more than keep issues may remain.
        for (std::size_t i = network.Keep; i < held.size(); ++i) {
            const std::string& path = held[i].Path;
            if (path == browsed || path == newest) continue;
            if (!network.PruneAny && !IsMade(Made, path)) continue;
            if (!PlatformDelete(path)) {
                // A failed delete leaves the record in place, so a later update can try again.
                Skip(ShortName(path) + " not removed: " + PlatformErrorText());
                continue;
            }
            Made.erase(std::remove_if(Made.begin(), Made.end(), [&](const MadeRecord& r) { return r.Path == path; }),
                       Made.end());
            Report.Steps.push_back(ShortName(path) + " removed (keep=" + std::to_string(network.Keep) + ")");
        }
    }
};
}  // namespace

UpdateReport UpdateNodelists(const ConfigState& config, const std::string& inbound) {
    UpdateReport report;
    // Checked first, because an unreadable folder would otherwise look like an empty one and be
    // reported as nothing to do.
    if (!PlatformDirectoryReadable(inbound)) {
        report.Skipped.push_back("cannot read the inbound folder " + inbound + ": " + PlatformErrorText());
        return report;
    }
    std::vector<Arrival> arrivals;
    ReadArrivals(inbound, arrivals, report);
    const std::string recordFile = config.ProgramDir + MadeIssuesFileName;
    std::vector<MadeRecord> made = ReadMadeRecords(recordFile);
    // Compared with the count at the end to find out whether records were dropped.
    const std::size_t recordsBefore = made.size();
    const NodelistConfigRecord& lists = config.NodelistConfig;
    // Positions start at 1, as the configuration reader raises the count before it stores a list.
    // An arrival that fits two lists goes to the earlier one.
    for (unsigned p = 1; p <= lists.NodelistCount; ++p) {
        ListUpdate update{config, p, arrivals, made, report};
        update.Run();
    }
    // Each list marks all it recognised, even what it could not use, so an unmarked arrival was
    // claimed by none.
    for (const Arrival& a : arrivals)
        if (!a.Done)
            report.Skipped.push_back(a.Name + " skipped: it belongs to none of the configured nodelists (" +
                                     (a.IsDiff ? "it applies to " + ShownLine(a.BaseLine) : ShownLine(a.NewLine)) + ")");
    // The records of files that are gone or changed go too.
    made.erase(std::remove_if(made.begin(), made.end(),
                              [](const MadeRecord& r) { return !SameFileKept(r.Identity, PlatformFileIdentity(r.Path)); }),
               made.end());
    // The count alone is not enough: one issue made and one pruned leave it unchanged although the
    // records differ. Report.Made covers that case, since a record is added only together with it.
    if (made.size() != recordsBefore || report.Made) {
        if (!WriteMadeRecords(recordFile, made))
            report.Skipped.push_back("cannot write " + recordFile + ": " + PlatformErrorText() +
                                     " (the issues made are not remembered as made here)");
    }
    // Comes after the write so that a failure to save the records counts as well.
    report.NothingToDo = !report.Made && report.Skipped.empty();
    return report;
}

}  // namespace orblex
