#pragma once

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
class TWaitingLines {
public:
    enum class TKind { Line, Answered, Lost };
    struct TRecord {
        TKind kind = TKind::Line;
        std::string line;
    };

    void Push(std::string_view line, TKind kind);
    // The front record, taken off; only when there is one.
    TRecord Pop();
    bool Empty() const { return records == 0; }
    size_t Count() const { return records; }
    // The bytes of the waiting records: what the waiting lines take of
    // memory, but for the unused ends of the first and last block.
    size_t Bytes() const { return byteCount; }
    void Clear();

    // Calls answer(line) for each of the first count records that is a
    // line still to be interpreted; one it answers (answer returns true)
    // becomes an answered probe.
    template <typename Answer>
    void AnswerFront(size_t count, Answer&& answer);

    static constexpr size_t BlockBytes = size_t(64) << 10;

private:
    struct Block {
        std::string bytes; // reserved BlockBytes, never grown past them
        size_t read = 0;   // the records before this offset are taken
    };
    std::deque<Block> blocks;
    size_t records = 0;
    size_t byteCount = 0;
};

template <typename Answer>
void TWaitingLines::AnswerFront(size_t count, Answer&& answer)
{
    for (Block& block : blocks) {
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
