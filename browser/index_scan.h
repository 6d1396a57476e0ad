// Reading orblex.idx record by record through a block buffer of 1024 records.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/index_files.h"

constexpr std::uint16_t IndexBlockRecords = 1024;

struct IndexScan {
    std::string fileName;                 // bound once when the browser starts
    int handle = -1;
    std::uint8_t* blockBuffer = nullptr;  // 10,240 bytes, owned by the browser
    std::uint16_t recordsInBlock = 0;
    std::uint16_t position = 0;
    bool endFlag = false;
    bool readError = false;               // pending until the pass is closed
    std::int64_t fileSize = 0;
    std::int64_t filePointer = 0;
    IndexRecord current;
};

bool OpenIndexScan(IndexScan& scan);
bool NextIndexRecord(IndexScan& scan);
void CloseIndexScan(IndexScan& scan);
