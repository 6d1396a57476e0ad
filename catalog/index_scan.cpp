#include "catalog/index_scan.h"

#include "nodelist/config.h"
#include "platform/fatal.h"
#include "platform/files.h"

namespace orblex {

namespace {
// One read of up to a whole block from the current position. A read error
// delivers nothing and stays pending until the pass is closed.
void ReadBlock(IndexScan& scan) {
    scan.recordsInBlock = 0;
    long got = PlatformRead(scan.handle, scan.blockBuffer, IndexBlockBytes);
    if (got < 0) {
        scan.readError = true;
        return;
    }
    scan.filePointer += got;
    scan.recordsInBlock = static_cast<std::uint16_t>(static_cast<std::size_t>(got) / IndexRecordSize);
    // A piece shorter than a record can only stand at the end of the file;
    // should a read ever stop in the middle of one, the piece is read again
    // with the next block instead of being lost.
    std::int64_t piece = got % static_cast<long>(IndexRecordSize);
    if (piece != 0 && scan.filePointer < scan.fileSize) {
        if (PlatformSeek(scan.handle, scan.filePointer - piece, 0) < 0) {
            scan.readError = true;
        } else {
            scan.filePointer -= piece;
        }
    }
}
}  // namespace

bool OpenIndexScan(IndexScan& scan) {
    int fd = PlatformOpenRead(scan.fileName);
    if (fd < 0) return false;
    scan.handle = fd;
    scan.position = 0;
    scan.recordsInBlock = 0;
    scan.endFlag = false;
    scan.readError = false;
    scan.filePointer = 0;
    // The size tells when the record delivered is the file's last one.
    scan.fileSize = PlatformSeek(fd, 0, 2);
    if (scan.fileSize < 0 || PlatformSeek(fd, 0, 0) != 0) {
        scan.fileSize = 0;
        scan.readError = true;   // the pass then delivers nothing
    }
    return true;
}

bool NextIndexRecord(IndexScan& scan) {
    ++scan.position;
    if (scan.recordsInBlock == 0 || scan.position > scan.recordsInBlock) {
        if (scan.readError) {
            scan.recordsInBlock = 0;
        } else {
            ReadBlock(scan);
        }
        scan.position = 1;
    }
    if (scan.recordsInBlock == 0) {
        scan.endFlag = true;
        return false;
    }
    scan.current = DecodeIndexRecord(scan.blockBuffer + (scan.position - 1) * IndexRecordSize);
    if (scan.position == scan.recordsInBlock &&
        scan.fileSize - scan.filePointer < static_cast<std::int64_t>(IndexRecordSize)) {
        scan.endFlag = true;
    }
    return true;
}

void CloseIndexScan(IndexScan& scan) {
    int fd = scan.handle;
    scan.handle = -1;
    bool closed = fd >= 0 && PlatformClose(fd);
    if (scan.readError) {
        scan.readError = false;
        RuntimeError(100, "CloseIndexScan");
    }
    if (!closed) RuntimeError(103, "CloseIndexScan");
}

bool OpenMappedIndex(const ConfigState& config, MappedIndex& index) {
    std::string problem;
    if (index.File.Open(IndexFileName(config), problem)) return true;
    index.File.Close();
    return false;
}

}  // namespace orblex
