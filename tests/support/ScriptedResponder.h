#pragma once

#include "platform/ModalBox.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

// Stands in for the real message and input boxes: records every box,
// answers input boxes and questions from a script, and can run pending events while a box
// is "open" to reproduce the nested event loop of a real modal box.
class ScriptedResponder : public ModalResponder {
public:
    struct Box {
        bool input = false;
        TMsgDlgType type = TMsgDlgType::mtInformation;
        QString caption;
        QString text; // message text, or the prompt of an input box
        QString preset;
        bool masked = false; // an input box that hides what is typed
        QString accept{};    // a choice: the caption of the button beside Cancel
    };
    struct Answer {
        bool ok = true;
        QString value;
    };

    ScriptedResponder() { SetModalResponder(this); }
    ~ScriptedResponder() override { SetModalResponder(nullptr); }

    void Message(TMsgDlgType type, const QString& text) override
    {
        boxes.push_back({false, type, {}, text, {}});
        whileOpen();
    }
    bool Input(const QString& caption, const QString& prompt, QString& value) override
    {
        return answer(caption, prompt, value, false);
    }
    bool MaskedInput(const QString& caption, const QString& prompt, QString& value) override
    {
        return answer(caption, prompt, value, true);
    }

    // A question is recorded as a confirmation box; the next answer's ok is
    // the Yes, and No is pressed when none is scripted.
    bool Question(const QString& text) override
    {
        boxes.push_back({false, TMsgDlgType::mtConfirmation, {}, text, {}});
        whileOpen();
        if (answers.empty())
            return false;
        const bool yes = answers.front().ok;
        answers.pop_front();
        return yes;
    }

    // A choice is recorded with its type and the caption of its accepting
    // button; the next answer's ok presses that button, and Cancel is
    // pressed when none is scripted.
    bool Choice(TMsgDlgType type, const QString& text, const QString& accept) override
    {
        boxes.push_back({false, type, {}, text, {}, false, accept});
        whileOpen();
        if (answers.empty())
            return false;
        const bool accepted = answers.front().ok;
        answers.pop_front();
        return accepted;
    }

    // Messages only, in order.
    std::vector<QString> messages(TMsgDlgType type) const
    {
        std::vector<QString> texts;
        for (const Box& box : boxes)
            if (!box.input && box.accept.isEmpty() && box.type == type)
                texts.push_back(box.text);
        return texts;
    }

    std::vector<Box> boxes;
    std::deque<Answer> answers;
    // Runs while a box is open; by default nothing, set to process events
    // to let socket and timer events nest inside the box.
    std::function<void()> onOpen;
    bool processEventsWhileOpen = false;
    // How many boxes are open now, and the most that were open at once.
    int open = 0;
    int mostOpen = 0;

private:
    bool answer(const QString& caption, const QString& prompt, QString& value, bool masked)
    {
        boxes.push_back({true, TMsgDlgType::mtInformation, caption, prompt, value, masked});
        whileOpen();
        if (answers.empty())
            return false;
        const Answer next = answers.front();
        answers.pop_front();
        if (next.ok)
            value = next.value;
        return next.ok;
    }
    void whileOpen()
    {
        mostOpen = std::max(mostOpen, ++open);
        if (processEventsWhileOpen)
            QCoreApplication::processEvents();
        if (onOpen)
            onOpen();
        --open;
    }
};
