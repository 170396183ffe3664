#pragma once

#include "platform/ShortString.h"

#include <QString>

class QWidget;
class TIRCForm;

// What reaches the user when a line is written to them (a mention of the
// nick, a private message) where they may not see it: in a conversation
// the page does not show, or while the main window is not the active one.
// The window asks for attention (its urgency hint: the taskbar flashes)
// and a desktop notification names the sender, the conversation and the
// text's first characters.
//
// Notifications go to the freedesktop notification service
// (org.freedesktop.Notifications.Notify on the session bus) without
// waiting for its answer: with no bus or no service running nothing
// happens, no box and no delay.
struct TAttention {
    // The characters of the text a notification carries.
    static constexpr int TextCharacters = 100;
    // The bus notifications go to, by the name of its connection
    // (QDBusConnection::connectToBus); empty: the session bus.
    static inline QString NotificationBus;
    // Notifications closer to the one before than this (milliseconds) are
    // left out.
    static inline int NotificationGap = 1000;
    // Sets the window's urgency hint (QApplication::alert); a test reads
    // it here where its platform shows none.
    static void (*RaiseUrgency)(QWidget* window);
};

// A line for the user came from sender in the named conversation; seen
// says whether its conversation is the one the page shows. Unless it is
// seen in the active window, the window asks for attention and a desktop
// notification goes out.
void CallAttention(TIRCForm& form, bool seen, const ShortString& sender, const ShortString& conversation,
                   const LineString& text);

// The notification's body: the text's first TextCharacters characters
// (never half of one), "…" after them when the text goes on, escaped for
// the service's markup.
QString NotificationBody(const QString& text);
