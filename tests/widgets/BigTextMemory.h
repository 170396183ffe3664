#pragma once

// Makes chosen requests for memory of the line store and the text view
// fail, to drive their out-of-memory paths.

#include "widgets/BigList.h"

#include <cstdlib>
#include <set>

class FailingMemory {
public:
    // Requests are numbered from 1 after construction; the listed ones get
    // no memory. With `failRest`, every request after the last listed one
    // fails too.
    explicit FailingMemory(std::set<int> failing, bool failRest = false)
    {
        state() = {std::move(failing), failRest, 0};
        BigTextReallocate = &reallocate;
    }
    ~FailingMemory() { BigTextReallocate = &std::realloc; }
    FailingMemory(const FailingMemory&) = delete;
    FailingMemory& operator=(const FailingMemory&) = delete;

    // Requests made so far.
    static int Requests() { return state().requests; }

private:
    struct State {
        std::set<int> failing;
        bool failRest;
        int requests;
    };
    static State& state()
    {
        static State current;
        return current;
    }
    static void* reallocate(void* block, size_t bytes)
    {
        State& s = state();
        int n = ++s.requests;
        bool fail = s.failing.count(n) || (s.failRest && !s.failing.empty() && n > *s.failing.rbegin());
        return fail ? nullptr : std::realloc(block, bytes);
    }
};
