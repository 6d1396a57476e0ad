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

namespace orblex {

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

}  // namespace orblex
