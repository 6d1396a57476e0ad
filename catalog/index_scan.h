// Reading orblex.idx record by record through a block buffer of 1024 records.
//
// A pass opens the file, hands out its records in file order and closes
// it again. Each block of up to 1024 records costs exactly one read; only
// whole 10-byte records count, and the end flag rises together with the
// last record of the file.
#pragma once

#include <cstdint>
#include <string>

#include "nodelist/index_files.h"
#include "platform/mapped_file.h"

namespace orblex {

struct ConfigState;

constexpr std::uint16_t IndexBlockRecords = 1024;
constexpr std::size_t IndexBlockBytes = IndexBlockRecords * IndexRecordSize;   // 10,240

struct IndexScan {
    std::string fileName;                 // bound once when the browser starts
    int handle = -1;
    std::uint8_t* blockBuffer = nullptr;  // 10,240 bytes, owned by the browser
    std::uint16_t recordsInBlock = 0;
    std::uint16_t position = 0;
    bool endFlag = false;
    bool readError = false;               // pending until the pass is closed
    std::int64_t fileSize = 0;            // taken when the pass opens
    std::int64_t filePointer = 0;         // just after the bytes read so far
    IndexRecord current;
};

// False when the file cannot be opened; nothing else changes then.
bool OpenIndexScan(IndexScan& scan);
// The next record into scan.current (true), or none left (false).
bool NextIndexRecord(IndexScan& scan);
// Closes the file. A read error of the pass ends the program with
// "Runtime error 100", a failing close with "Runtime error 103".
void CloseIndexScan(IndexScan& scan);

// orblex.idx mapped whole, for a question about a few of its records: each
// record is decoded where it is read, and only the pages read come into
// memory. Only whole records count.
struct MappedIndex {
    MappedFile File;
    std::size_t Count() const { return File.Bytes().size() / IndexRecordSize; }
    IndexRecord At(std::size_t k) const {
        return DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(File.Bytes().data()) + k * IndexRecordSize);
    }
    // The file byte of record k alone.
    std::uint8_t FileAt(std::size_t k) const {
        return static_cast<std::uint8_t>(File.Bytes()[k * IndexRecordSize + 5]);
    }
};
// False (no records) when the index cannot be read.
bool OpenMappedIndex(const ConfigState& config, MappedIndex& index);

}  // namespace orblex
