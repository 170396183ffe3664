#pragma once

#include "ModeQuestion.h"
#include "irc/ModeChanges.h"
#include "platform/Binder.h"
#include "ui_Usermode.h"

#include <QDialog>
#include <optional>
#include <string_view>
#include <vector>

// The user mode dialog for the user's own nick. It opens by asking the
// server for the nick's modes and ticks the boxes from the answer; OK
// sends only what the user changed.
class TUserModeBox : public QDialog, public Ui::TUserModeBox {
    Q_OBJECT
public:
    explicit TUserModeBox(QWidget* parent = nullptr);
    // The form's event bindings, for the test that every binding resolves.
    const TBinder& Binder() const { return binder; }

    // Shows the dialog and asks for the modes of nick.
    void Open(const ShortString& nick);
    // A user mode reply (221): its parameters after the own nick. Returns
    // whether it answered the dialog's question.
    bool ModesReplied(const std::vector<std::string_view>& parameters);
    // An error reply about target: when it answers the question, the
    // dialog shows text instead of the modes, and true is returned.
    bool QuestionRefused(std::string_view target, const QString& text);

public slots:
    // Sends one MODE line with the changed modes and hides the dialog.
    void OKButtonClick(QObject* Sender = nullptr);

private:
    std::optional<TModeQuestion> question;
    TModeSet answered;
    TBinder binder{this}; // last: destroyed first (platform/Binder.h)
};

extern TUserModeBox* UserModeBox;
