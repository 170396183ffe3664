/*
 * Tracks one mode question from Ask to Answer, Fail or Close, keeping the status line and the
 * boxes in step with the state. Only the waiting state accepts a reply, so whatever comes after a
 * timeout, a refusal or closing is ignored.
 */
#include "ModeQuestion.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/UserList.h"

#include <QLabel>

TModeQuestion::TModeQuestion(QLabel* status, QWidget* boxes) : status(status), boxes(boxes)
{
    timer.setSingleShot(true);
    // The handler captures this, so the object must stay at its address while the timer lives.
    QObject::connect(&timer, &QTimer::timeout, [this] {
        Fail(QStringLiteral("No answer from the server about %1: OK sends nothing.").arg(target.toQString()));
    });
}

void TModeQuestion::Ask(const ShortString& asked)
{
    target = asked;
    boxes->setEnabled(false);
    if (!LoggedIn) {
        Fail(QStringLiteral("Not connected: there are no modes to change."));
        return;
    }
    // Waiting is set before the line is sent, so the question is already open when a reply comes.
    state = State::Waiting;
    Say(QStringLiteral("Asking the server for the modes of %1 ...").arg(target.toQString()));
    IRCForm->SendMsgToServer("MODE " + target);
    timer.start(ModeAnswerMs);
}

void TModeQuestion::Fail(const QString& why)
{
    timer.stop();
    state = State::Failed;
    boxes->setEnabled(false);
    Say(why);
}

bool TModeQuestion::WaitsFor(std::string_view replied) const
{
    return state == State::Waiting && SameNick(ShortString(replied), target);
}

bool TModeQuestion::Refuse(std::string_view replied, const QString& why)
{
    if (!WaitsFor(replied))
        return false;
    Fail(why);
    return true;
}

void TModeQuestion::Answer(std::string_view letters)
{
    timer.stop();
    state = State::Answered;
    boxes->setEnabled(true);
    Say(QStringLiteral("Modes of %1: +%2")
            .arg(target.toQString(), QString::fromUtf8(letters.data(), qsizetype(letters.size()))));
}

void TModeQuestion::Say(const QString& text)
{
    status->setText(text);
}

void TModeQuestion::Close()
{
    // A timer left running would turn the closed question into a failed one.
    timer.stop();
    state = State::Closed;
}
