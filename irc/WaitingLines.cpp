#include "WaitingLines.h"

void TWaitingLines::Push(std::string_view line, TKind kind)
{
    if (kind == TKind::Lost)
        line = {};
    const size_t need = line.size() + 1;
    if (blocks.empty() || blocks.back().bytes.size() + need > BlockBytes) {
        blocks.emplace_back();
        blocks.back().bytes.reserve(BlockBytes);
    }
    std::string& bytes = blocks.back().bytes;
    bytes += line;
    bytes += kind == TKind::Line ? '\n' : '\r';
    ++records;
    byteCount += need;
}

TWaitingLines::TRecord TWaitingLines::Pop()
{
    Block& block = blocks.front();
    const size_t end = block.bytes.find_first_of("\r\n", block.read);
    TRecord record;
    record.line.assign(block.bytes, block.read, end - block.read);
    record.kind = block.bytes[end] == '\n' ? TKind::Line : record.line.empty() ? TKind::Lost : TKind::Answered;
    byteCount -= end + 1 - block.read;
    block.read = end + 1;
    --records;
    if (block.read == block.bytes.size())
        blocks.pop_front();
    return record;
}

void TWaitingLines::Clear()
{
    blocks.clear();
    records = 0;
    byteCount = 0;
}
