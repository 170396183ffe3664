#pragma once

#include "WaitingLines.h"

#include <QElapsedTimer>

#include <cstddef>
#include <cstdint>

// What the main window keeps between two reads of the server's data: the
// lines received but not yet interpreted (the reads behind an open box add
// to them, as irc/LineReader.cpp describes), and the run of boxes that
// server lines have raised.
struct TServerInput {
    // The waiting lines, each with its arrival number: the last line's is
    // lastSerial, and the ones before it count down from there.
    TWaitingLines waiting;
    // The first of them, which came in one read while nothing waited: they
    // are interpreted in that read's event, and their probes, not looked
    // for when they came, are answered before a box holds them up. All
    // lie in the store's first block.
    size_t fromIdleRead = 0;
    // When the store is full (its spool refuses more) the socket is left
    // unread until the lines have been interpreted, so memory and disk stay
    // bounded; a read notification that was left unread for that reason.
    bool readHeld = false;
    // A line is being interpreted (further lines wait behind it).
    bool interpreting = false;
    // The lines are interpreted in slices of about SliceMs; the next slice
    // is due once the events that came meanwhile (paints, keys) are served.
    bool sliceQueued = false;
    static constexpr qint64 SliceMs = 10;

    // Since the last line from the server (or the connect).
    QElapsedTimer lastLine;
    // Since the probe sent when the machine woke up; invalid while none
    // waits for its answer.
    QElapsedTimer wakeProbe;

    // Every line gets the next number when it arrives. A run of boxes goes
    // on while the lines that raise them had arrived before the run's last
    // box closed, or follow it closely.
    uint64_t lastSerial = 0;        // of the line that arrived last
    uint64_t interpretedSerial = 0; // of the line being interpreted
    uint64_t serialAtRunStep = 0;   // lastSerial when the run's last box closed or was folded
    QElapsedTimer sinceRunStep;
    int boxesInRun = 0;
};
