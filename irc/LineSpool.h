#pragma once

#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

// Blocks of waiting lines that memory has no room for, first in first out,
// in a temporary file of the user's cache folder that has no name (nothing
// is left behind, whatever happens to the program). The disk is not filled
// either: a block is refused past the spool's limit, when the file system
// would keep less than MinFreeDiskBytes, or when the file cannot be made or
// written; the caller then stops taking more. What has been read back no
// longer takes room on the disk.
class TLineSpool {
public:
    struct TBlock {
        std::string bytes; // as put, or as many zero bytes when lost
        size_t records = 0;
        bool lost = false; // the file could not give it back
    };

    void SetLimit(size_t bytes) { limit = bytes; }
    // Appends a block of `records` records; false when it is refused.
    bool Put(std::string_view bytes, size_t records);
    // The oldest block, taken off; only when there is one.
    TBlock Take();
    bool Empty() const { return stored.empty(); }
    // The bytes of the blocks in the file.
    size_t Bytes() const { return byteCount; }
    // Forgets every block and closes the file.
    void Clear();

    static constexpr uint64_t MinFreeDiskBytes = uint64_t(512) << 20;

private:
    bool open();
    bool roomOnDisk(size_t bytes) const;

    struct Stored {
        uint64_t at = 0;
        size_t size = 0;
        size_t records = 0;
    };
    std::unique_ptr<QTemporaryFile> file;
    std::deque<Stored> stored;
    uint64_t end = 0; // where the next block goes
    size_t byteCount = 0;
    size_t limit = 0;
};
