#pragma once

#include "platform/ShortString.h"

#include <QString>
#include <QTimer>

#include <string_view>

class QLabel;
class QWidget;

// The question a mode dialog puts to the server when it opens, "MODE " +
// target, and what has become of it. The dialog's status line says it, and
// its boxes can be changed only once the answer is in: OK never sends
// changes made against modes that the server has not given.
class TModeQuestion {
public:
    // status: the dialog's status line; boxes: what holds its mode boxes.
    TModeQuestion(QLabel* status, QWidget* boxes);

    // Asks the server for the modes of target, unless there is no
    // connection to ask on.
    void Ask(const ShortString& target);
    // The question cannot be asked or was refused: why, in the status line.
    void Fail(const QString& why);
    // Whether a reply about target answers the open question (letter case
    // ignored).
    bool WaitsFor(std::string_view target) const;
    // An error reply about target: when it answers the open question, the
    // question fails with why, and true is returned.
    bool Refuse(std::string_view target, const QString& why);
    // The answer has come, the modes set being letters: the status line
    // says them and the boxes can be changed.
    void Answer(std::string_view letters);
    bool Answered() const { return state == State::Answered; }
    const ShortString& Target() const { return target; }
    void Say(const QString& text);
    // The dialog has closed: a later reply answers nothing.
    void Close();

private:
    enum class State { Closed, Waiting, Answered, Failed };
    QLabel* status;
    QWidget* boxes;
    QTimer timer;
    ShortString target;
    State state = State::Closed;
};
