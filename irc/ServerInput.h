#pragma once

#include <QElapsedTimer>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// What the main window keeps between two reads of the server's data: the
// lines received but not yet interpreted, and the run of boxes that server
// lines have raised. Lines are interpreted one at a time, in arrival order;
// a line that shows a modal box runs the event loop, and the reads that
// come meanwhile only add to the waiting lines, so the connection stays
// served however long the box stays open.
struct TServerInput {
    struct Waiting {
        std::string line;
        uint64_t serial = 0; // the arrival number
        // A keep-alive probe that was answered when it arrived, behind an
        // open box: interpreting it later only logs it.
        bool answered = false;
        // Not a line: the connection was lost after the lines before it.
        bool lost = false;
    };

    std::deque<Waiting> waiting;
    // The bytes of the waiting lines; past a limit the socket is left
    // unread until they have been interpreted, so memory stays bounded.
    size_t waitingBytes = 0;
    // A read notification that was left unread for that reason.
    bool readHeld = false;
    // A line is being interpreted (further lines wait behind it).
    bool interpreting = false;

    // Since the last line from the server (or the connect).
    QElapsedTimer lastLine;

    // Every line gets the next number when it arrives. A run of boxes goes
    // on while the lines that raise them had arrived before the run's last
    // box closed, or follow it closely.
    uint64_t lastSerial = 0;        // of the line that arrived last
    uint64_t interpretedSerial = 0; // of the line being interpreted
    uint64_t serialAtRunStep = 0;   // lastSerial when the run's last box closed or was folded
    QElapsedTimer sinceRunStep;
    int boxesInRun = 0;
};
