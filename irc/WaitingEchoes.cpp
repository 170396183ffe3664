/*
 * Draws pane lines in italics while their messages wait too long, and restores them when the
 * messages go. Waiting appends an echo, SentUpTo takes echoes off the front, and one single-shot
 * timer, set for the oldest unmarked echo, runs markOverdue in between. Numbers must be given in
 * rising order, since SentUpTo stops at the first one above its argument.
 */
#include "irc/WaitingEchoes.h"

#include "app/Irc.h"
#include "irc/Conversations.h"
#include "widgets/BigText.h"

#include <algorithm>

TWaitingEchoes::TWaitingEchoes(TIRCForm& form) : form(form)
{
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, [this] { markOverdue(); });
}

void TWaitingEchoes::Waiting(uint64_t number, const ShortString& conversation, int64_t from, int64_t to)
{
    if (from >= to)
        return;
    echoes.push_back({number, conversation, from, to, Clock::now()});
    // A running timer already serves an older echo, which falls due no later than this one.
    if (!due.isActive())
        schedule();
}

void TWaitingEchoes::SentUpTo(uint64_t number)
{
    while (!echoes.empty() && echoes.front().number <= number) {
        if (echoes.front().marked)
            setMark(echoes.front(), false);
        echoes.pop_front();
    }
    schedule();
}

void TWaitingEchoes::Dropped()
{
    due.stop();
    // Those not marked yet get the mark now: none of them was sent.
    for (const Echo& echo : echoes)
        if (!echo.marked)
            setMark(echo, true);
    echoes.clear();
}

void TWaitingEchoes::markOverdue()
{
    const Clock::time_point now = Clock::now();
    for (Echo& echo : echoes)
        if (!echo.marked && now - echo.since >= MarkAfter) {
            setMark(echo, true);
            echo.marked = true;
        }
    schedule();
}

void TWaitingEchoes::schedule()
{
    const auto unmarked = std::find_if(echoes.begin(), echoes.end(), [](const Echo& echo) { return !echo.marked; });
    if (unmarked == echoes.end()) {
        due.stop();
        return;
    }
    // Rounded up so that the timer aims no earlier than the due time: 0.4 ms left becomes 1 ms,
    // not 0. An echo already overdue gives 0, so it is marked from the event loop.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(unmarked->since + MarkAfter - Clock::now());
    due.start(int(std::max<int64_t>(wait.count(), 0)));
}

TBigText* TWaitingEchoes::paneOf(const Echo& echo) const
{
    if (echo.conversation.isEmpty())
        return form.BigText1;
    TConversation* conversation = form.Conversations().Find(echo.conversation.view());
    return conversation ? &form.Conversations().Pane(*conversation) : nullptr;
}

void TWaitingEchoes::setMark(const Echo& echo, bool on) const
{
    TBigText* pane = paneOf(echo);
    if (!pane)
        return;
    // Lines purged at the pane's capacity (or the pane cleared by a join)
    // have taken their serials with them.
    const int64_t first = std::max(echo.from, pane->FirstSerial());
    // Serials from 5 up to 8, in a pane that now starts at 6, leave 6 and 7, at indexes 0 and 1.
    const int64_t end = std::min(echo.to, pane->FirstSerial() + pane->Count());
    for (int64_t serial = first; serial < end; ++serial) {
        const auto index = int32_t(serial - pane->FirstSerial());
        const uint8_t style = pane->LineAttributes(index).FontStyle;
        pane->SetLineStyle(index, on ? uint8_t(style | fsItalic) : uint8_t(style & ~fsItalic), serial == end - 1);
    }
}
