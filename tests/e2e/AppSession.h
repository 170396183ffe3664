#pragma once

#include "platform/Color.h"
#include "tests/support/TestForms.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace e2e {

// One line of the debug box's traffic log.
struct TrafficLine {
    QString text;
    TColor color; // blue for received lines, red for sent ones
};

// The forms' fixture (tests/support/TestForms.h) with what an end-to-end
// test does through them. Destroying the session destroys the forms.
class AppSession : public TestForms {
public:
    // IRC Server > Connect, the server and port typed into the connect
    // dialog, then OK pressed (through the event system, so an error
    // reaches the default error box as it would for the user).
    void Connect(quint16 port, const QString& host = QStringLiteral("127.0.0.1"));
    // The same with the port field as typed: "+6697" for a secure port.
    void Connect(const QString& portField, const QString& host);
    // Connect, then waits until USER has been sent and the server has
    // welcomed the program (reply 001 in the traffic log).
    bool ConnectAndLogIn(quint16 port, int timeoutMs = 4000);

    // The two nicks of the personal settings, which the first activation
    // reads, and the preference dialog's fields that hold them.
    void SetNickNames(const QString& first, const QString& second);

    // The channel typed into the Chat page's channel field, then the Join
    // button pressed; true once the server's echo of the join has flipped
    // the buttons.
    bool JoinWithButton(const QString& channel);

    std::vector<TrafficLine> TrafficLog() const;
    // The first traffic line at or after `from` that holds the text in the
    // given colour; its index.
    std::optional<int> FindTraffic(const QString& contains, TColor color, int from = 0) const;
    // Waits for such a line.
    std::optional<int> WaitForTraffic(const QString& contains, TColor color, int from = 0, int timeoutMs = 3000) const;
};

// The nicks of the main window's user list, without their ranks, sorted.
QStringList ShownUsers();
// The entries of the main window's user list as it shows them, ranks and all.
QStringList ShownEntries();
// The lines of the private talk with nick, shown or not; none while no
// talk with it is open.
QStringList TalkTexts(const QString& nick);

} // namespace e2e
