/*
 * Asks the server for the user's own modes, ticks the boxes from the reply and sends the
 * differences on OK. ModesReplied stores the reply in answered, which OKButtonClick later compares
 * with the boxes.
 */
#include "Usermode.h"

#include "DialogFrame.h"
#include "ModeLetters.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"

TUserModeBox* UserModeBox = nullptr;

namespace {

std::vector<TModeBox> modeBoxes(const TUserModeBox& dialog)
{
    return {{dialog.iCB, 'i'}, {dialog.sCB, 's'}, {dialog.wCB, 'w'}};
}

} // namespace

TUserModeBox::TUserModeBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    question.emplace(StatusLabel, Panel1);
    binder.BindEventProperties();
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    OKButton->setFocus();
}

void TUserModeBox::Open(const ShortString& nick)
{
    show();
    raise();
    activateWindow();
    question->Ask(nick);
}

// The target is compared with itself here, so what decides is whether the question is still
// waiting.
bool TUserModeBox::ModesReplied(const std::vector<std::string_view>& parameters)
{
    // The reply names no nick: it is about the user's own.
    if (!question->WaitsFor(question->Target().view()))
        return false;
    // Parameters of user modes (a server notice mask) are not the dialog's.
    answered = ReadModes(parameters.empty() ? std::string_view() : parameters[0], {}, [](char) { return false; });
    question->Answer(answered.letters);
    ShowModes(modeBoxes(*this), answered, [](char letter) { return ServerSupport.OffersUserMode(letter); });
    return true;
}

bool TUserModeBox::QuestionRefused(std::string_view target, const QString& text)
{
    return question->Refuse(target, text);
}

void TUserModeBox::OKButtonClick(QObject*)
{
    // With i set, unticking i and ticking w gives the changes -i and +w, in the order of
    // modeBoxes. Without an answer there is nothing to compare with, and the dialog just closes.
    if (question->Answered())
        for (const std::string& line : ModeLines(question->Target().view(), ChangedBoxes(modeBoxes(*this), answered),
                                                 ServerSupport.modesPerLine))
            IRCForm->SendMsgToServer(ShortString(line));
    question->Close();
    hide();
}
