/*
 * Turns a byte offset in a nodelist into a line number with as little counting as the kept line
 * file allows. The line file must first match the index in place, then the identity of the
 * nodelist itself. Only when both hold is the index searched for the nearest record, whose stored
 * line is the starting point. Any doubt on the way ends in a count from the first byte, so a
 * failed check costs time but does not change the answer.
 */
#include "catalog/entry_lines.h"

#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/files.h"
#include "text/line_numbers.h"

namespace orblex {

bool OpenKeptLineNumbers(const ConfigState& config, KeptLineNumbers& kept) {
    // Open turns true only after the last check. A failed call may leave Header and Sources
    // filled, so the other functions test Open before they use them.
    kept.Open = false;
    std::string problem;
    FileIdentity index = PlatformFileIdentity(IndexFileName(config));
    if (!index.Exists || !kept.File.Open(LineFileName(config), problem)) return false;
    if (!DecodeLineFileHeader(kept.File.Bytes(), kept.Header, kept.Sources)) return false;
    if (!SameIndexFile(kept.Header.Index, index)) return false;
    if (static_cast<std::uint64_t>(index.Size) / IndexRecordSize != kept.Header.Records) return false;
    kept.Open = true;
    return true;
}

bool KeptLinesHoldFor(const KeptLineNumbers& kept, std::uint8_t file, const FileIdentity& now) {
    // Files count from 1. The test for 0 must come before the subscript, where file - 1u would
    // wrap.
    return kept.Open && file >= 1 && file <= kept.Sources.size() && SameNodelistFile(kept.Sources[file - 1u], now);
}

std::uint32_t KeptRecordLine(const KeptLineNumbers& kept, std::size_t k) {
    return kept.Open ? LineFileNumber(kept.File.Bytes(), kept.Header, k) : 0;
}

bool OpenNodelistBytes(const std::string& name, MappedFile& file, FileIdentity& identity) {
    std::string problem;
    FileIdentity before = PlatformFileIdentity(name);
    if (!file.Open(name, problem)) {
        identity = {};
        return false;
    }
    FileIdentity after = PlatformFileIdentity(name);
    // A file replaced during the mapping still opens, but with an empty identity.
    identity = before == after ? after : FileIdentity{};
    return true;
}

std::uint32_t EntryLineNumber(const MappedIndex& index, const KeptLineNumbers& kept, std::uint8_t file,
                              std::string_view bytes, std::int32_t offset, bool keptHold) {
    if (offset < 0) return 0;
    // Record k of the index and number k of the line file belong together only while the counts
    // agree.
    if (keptHold && kept.Open && index.Count() == kept.Header.Records) {
        // The compile that wrote the line file wrote the index in the order
        // of the configuration and of each file's lines: the last record
        // at or before (file, offset) is found by halving.
        std::size_t low = 0, high = index.Count();
        // low ends as the number of records at or before the position. With only file 2 at offsets
        // 0, 80 and 200, offset 100 gives low 2, so record 1 (offset 80) is taken.
        while (low < high) {
            std::size_t mid = low + (high - low) / 2;
            IndexRecord r = index.At(mid);
            if (r.file < file || (r.file == file && r.offset <= offset)) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        if (low > 0) {
            IndexRecord r = index.At(low - 1);
            std::uint32_t line = KeptRecordLine(kept, low - 1);
            if (r.file == file && r.offset >= 0 && line != 0 && static_cast<std::size_t>(r.offset) <= bytes.size())
                return line + static_cast<std::uint32_t>(LineEndsBetween(bytes, static_cast<std::size_t>(r.offset),
                                                                         static_cast<std::size_t>(offset)));
        }
    }
    return LineNumberAt(bytes, static_cast<std::size_t>(offset));
}

std::uint32_t EntryLineNumber(const ConfigState& config, std::uint8_t file, std::string_view bytes,
                              std::int32_t offset, const FileIdentity& identity) {
    KeptLineNumbers kept;
    MappedIndex index;
    // The index is mapped last, only when the line file holds. If hold is false the other overload
    // does not look at the index at all.
    bool hold = OpenKeptLineNumbers(config, kept) && KeptLinesHoldFor(kept, file, identity) &&
                OpenMappedIndex(config, index);
    return EntryLineNumber(index, kept, file, bytes, offset, hold);
}

}  // namespace orblex
