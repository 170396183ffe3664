#pragma once

#include "platform/ShortString.h"

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>

class TBigText;
class TIRCForm;

// The echoes of messages that wait in the send queue. The echo shows as
// the message is given, so that the conversation answers at once; one
// whose message has waited a second is drawn in italics until the message
// goes, so that the user sees what the server has not had yet. The echoes
// of lines dropped when the connection ends stay in italics: they were
// never sent.
class TWaitingEchoes {
public:
    using Clock = std::chrono::steady_clock;
    // How long a message waits before its echo is marked.
    static inline Clock::duration MarkAfter = std::chrono::seconds(1);

    explicit TWaitingEchoes(TIRCForm& form);

    // The message numbered `number` in the send queue waits; its echo is
    // the pane lines from serial `from` up to `to` of the conversation
    // named (an empty name: the page's own pane before any conversation).
    void Waiting(uint64_t number, const ShortString& conversation, int64_t from, int64_t to);
    // The queue's messages up to `number` have gone: their echoes are
    // drawn as usual again.
    void SentUpTo(uint64_t number);
    // The waiting messages were dropped: their echoes keep their mark.
    void Dropped();

private:
    struct Echo {
        uint64_t number;
        ShortString conversation;
        int64_t from;
        int64_t to;
        Clock::time_point since;
        bool marked = false;
    };
    void markOverdue();
    void schedule();
    void setMark(const Echo& echo, bool on) const;
    TBigText* paneOf(const Echo& echo) const;

    TIRCForm& form;
    std::deque<Echo> echoes; // in the order of their numbers
    QTimer due;
};
