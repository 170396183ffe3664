#pragma once

#include "LineSpool.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// The received lines that wait for their turn, in arrival order, kept in
// blocks of contiguous bytes: a waiting line costs its length and one byte
// (a flood of millions of empty lines costs megabytes, not the tens of
// bytes a line of its own would take each). A line never holds a carriage
// return or a line feed, so those bytes end the records: a line feed ends a
// line still to be interpreted, a carriage return one that needs only to
// be logged (a keep-alive probe answered when it arrived); an empty record
// ended by a carriage return marks the loss of the connection.
//
// Memory holds the blocks up to a limit; past it the full blocks between
// the first and the last go to a spool file (irc/LineSpool.h), and come
// back in their turn. When the spool refuses a block the store is Full:
// it still takes every record pushed, but its owner should stop reading
// until the store has shrunk to half of what it held then.
class TWaitingLines {
public:
    enum class TKind { Line, Answered, Lost };
    struct TRecord {
        TKind kind = TKind::Line;
        std::string line;
    };

    // The bytes of blocks that memory keeps before blocks are spooled, and
    // the bytes that the spool takes.
    void SetLimits(size_t memoryBytes, size_t spooledBytes);

    void Push(std::string_view line, TKind kind);
    // The front record, taken off; only when there is one.
    TRecord Pop();
    bool Empty() const { return records == 0; }
    size_t Count() const { return records; }
    // The bytes of the waiting records, in memory or spooled.
    size_t Bytes() const { return byteCount; }
    // What the blocks in memory take: each is reserved whole.
    size_t MemoryBytes() const { return (head.size() + tail.size()) * BlockBytes; }
    size_t SpooledBytes() const { return spool.Bytes(); }
    bool Full() const { return full; }
    // Records whose spooled block could not be read back, since the last
    // call.
    size_t TakeUnreadable();
    void Clear();

    // Calls answer(line) for each of the first count records that is a
    // line still to be interpreted; one it answers (answer returns true)
    // becomes an answered probe. Only the blocks in memory before the
    // spooled ones are walked: the first block is never spooled.
    template <typename Answer>
    void AnswerFront(size_t count, Answer&& answer);

    static constexpr size_t BlockBytes = size_t(64) << 10;

private:
    struct Block {
        std::string bytes; // reserved BlockBytes, never grown past them
        size_t read = 0;   // the records before this offset are taken
        size_t records = 0; // not yet taken
    };
    void spoolOne();
    void refill();

    // In arrival order: head, then the spooled blocks, then tail (which
    // holds blocks only while some are spooled).
    std::deque<Block> head;
    TLineSpool spool;
    std::deque<Block> tail;
    size_t records = 0;
    size_t byteCount = 0;
    size_t memoryLimit = SIZE_MAX; // until limits are set, nothing is spooled
    bool full = false;
    size_t bytesWhenFull = 0;
    size_t unreadable = 0;
};

template <typename Answer>
void TWaitingLines::AnswerFront(size_t count, Answer&& answer)
{
    for (Block& block : head) {
        size_t at = block.read;
        while (count > 0 && at < block.bytes.size()) {
            const size_t end = block.bytes.find_first_of("\r\n", at);
            if (block.bytes[end] == '\n' && answer(std::string_view(block.bytes).substr(at, end - at)))
                block.bytes[end] = '\r';
            at = end + 1;
            --count;
        }
        if (count == 0)
            return;
    }
}
