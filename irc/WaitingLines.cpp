/*
 * Queues records first in, first out, across memory and a spool. Push writes to head, or to tail
 * while blocks are spooled; Pop reads from head, and when its last block is used up refill brings
 * back the next spooled block or, with none left, moves tail over. So head holds a block whenever
 * a record waits, which Pop relies on.
 */
#include "WaitingLines.h"

#include <utility>

void TWaitingLines::SetLimits(size_t memoryBytes, size_t spooledBytes)
{
    memoryLimit = memoryBytes;
    spool.SetLimit(spooledBytes);
}

void TWaitingLines::Push(std::string_view line, TKind kind)
{
    if (kind == TKind::Lost)
        line = {};
    const size_t need = line.size() + 1;
    std::deque<Block>* blocks = spool.Empty() ? &head : &tail;
    if (blocks->empty() || blocks->back().bytes.size() + need > BlockBytes) {
        if (MemoryBytes() >= memoryLimit)
            spoolOne();
        // Chosen again because spoolOne may have put the first block in the spool, which sends new
        // records to tail.
        blocks = spool.Empty() ? &head : &tail;
        blocks->emplace_back();
        blocks->back().bytes.reserve(BlockBytes);
    }
    Block& block = blocks->back();
    block.bytes += line;
    block.bytes += kind == TKind::Line ? '\n' : '\r';
    ++block.records;
    ++records;
    byteCount += need;
}

void TWaitingLines::spoolOne()
{
    // Every block in memory is full at this point. The one that goes is
    // the one that keeps the order: the last of head while nothing is
    // spooled (the first, being taken from, stays), else the first of tail.
    const bool fromHead = spool.Empty();
    std::deque<Block>& blocks = fromHead ? head : tail;
    if (blocks.size() < (fromHead ? 2u : 1u))
        return;
    const Block& block = fromHead ? blocks.back() : blocks.front();
    // Records already taken from the block are left out of the spooled bytes.
    if (!spool.Put(std::string_view(block.bytes).substr(block.read), block.records)) {
        if (!full) {
            full = true;
            // A refusal at 1000 waiting bytes keeps the store full until Pop brings them down to
            // 500.
            bytesWhenFull = byteCount;
        }
        return;
    }
    if (fromHead)
        blocks.pop_back();
    else
        blocks.pop_front();
}

TWaitingLines::TRecord TWaitingLines::Pop()
{
    Block& block = head.front();
    const size_t end = block.bytes.find_first_of("\r\n", block.read);
    TRecord record;
    record.line.assign(block.bytes, block.read, end - block.read);
    // A lone carriage return reads as Lost, one after text as Answered.
    record.kind = block.bytes[end] == '\n' ? TKind::Line : record.line.empty() ? TKind::Lost : TKind::Answered;
    byteCount -= end + 1 - block.read;
    block.read = end + 1;
    --block.records;
    --records;
    if (block.read == block.bytes.size()) {
        head.pop_front();
        refill();
    }
    // Tested after refill, which may have lowered byteCount too.
    if (full && byteCount <= bytesWhenFull / 2)
        full = false;
    return record;
}

void TWaitingLines::refill()
{
    // Repeats past lost blocks, so that an unreadable one does not leave head empty while later
    // ones wait.
    while (head.empty() && !spool.Empty()) {
        TLineSpool::TBlock back = spool.Take();
        if (!back.lost) {
            head.push_back({std::move(back.bytes), 0, back.records});
            continue;
        }
        // Gone with the file's failure; the records behind them still come.
        records -= back.records;
        byteCount -= back.bytes.size();
        unreadable += back.records;
    }
    if (spool.Empty()) {
        for (Block& block : tail)
            head.push_back(std::move(block));
        tail.clear();
    }
}

size_t TWaitingLines::TakeUnreadable()
{
    return std::exchange(unreadable, 0);
}

void TWaitingLines::Clear()
{
    head.clear();
    tail.clear();
    spool.Clear();
    records = 0;
    byteCount = 0;
    full = false;
    unreadable = 0;
}
