#pragma once

#include "ModeQuestion.h"
#include "irc/ModeChanges.h"
#include "platform/Binder.h"
#include "ui_Chanmode.h"

#include <QDialog>
#include <optional>
#include <string_view>
#include <vector>

// The channel mode dialog for the channel named in the main window's
// Topic. It opens by asking the server for the channel's modes and ticks
// the boxes from the answer; OK sends only what the user changed. The
// operator, ban and voice modes act on a nick or a mask and stay disabled.
class TChannelModeBox : public QDialog, public Ui::TChannelModeBox {
    Q_OBJECT
public:
    explicit TChannelModeBox(QWidget* parent = nullptr);
    // The form's event bindings, for the test that every binding resolves.
    const TBinder& Binder() const { return binder; }

    // Shows the dialog and asks for the modes of channel (empty: none named).
    void Open(const ShortString& channel);
    // A channel mode reply (324): its parameters after the own nick, the
    // channel first. Returns whether it answered the dialog's question.
    bool ModesReplied(const std::vector<std::string_view>& parameters);
    // An error reply about target: when it answers the question, the
    // dialog shows text instead of the modes, and true is returned.
    bool QuestionRefused(std::string_view target, const QString& text);

public slots:
    // Sends one MODE line with the changed modes (more only where the
    // server's limit of modes a line asks for it) and hides the dialog.
    void OKButtonClick(QObject* Sender = nullptr);

private:
    std::vector<TModeChange> changes() const;
    std::optional<TModeQuestion> question;
    TModeSet answered;
    TBinder binder{this}; // last: destroyed first (platform/Binder.h)
};

extern TChannelModeBox* ChannelModeBox;
