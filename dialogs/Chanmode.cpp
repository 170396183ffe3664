/*
 * Asks the server for a channel's modes, shows them as ticked boxes and turns what the user
 * changed into MODE lines. Open puts the question through a TModeQuestion; the reply arrives in
 * ModesReplied, which keeps it in answered and fills the boxes, or in QuestionRefused. On OK,
 * changes compares the boxes with answered, so nothing is sent unless the question was answered.
 */
#include "Chanmode.h"

#include "DialogFrame.h"
#include "ModeLetters.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"

#include <QIntValidator>
#include <QRegularExpressionValidator>

TChannelModeBox* ChannelModeBox = nullptr;

namespace {

// The boxes of the modes without a parameter.
std::vector<TModeBox> plainBoxes(const TChannelModeBox& dialog)
{
    return {{dialog.pCB, 'p'}, {dialog.sCB, 's'}, {dialog.iCB, 'i'},
            {dialog.tCB, 't'}, {dialog.nCB, 'n'}, {dialog.mCB, 'm'}};
}

std::vector<TModeBox> parameterBoxes(const TChannelModeBox& dialog)
{
    return {{dialog.lCB, 'l'}, {dialog.kCB, 'k'}};
}

} // namespace

TChannelModeBox::TChannelModeBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    // The question holds pointers to widgets that exist only after setupUi, so it is built here
    // and not in the initializer list.
    question.emplace(StatusLabel, Panel1);
    binder.BindEventProperties();
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    lEdit->setValidator(new QIntValidator(1, 999999999, lEdit));
    // A blank would end the key on the wire.
    kEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), kEdit));
    OKButton->setFocus();
}

void TChannelModeBox::Open(const ShortString& channel)
{
    show();
    raise();
    activateWindow();
    if (channel.isEmpty())
        question->Fail(QStringLiteral("No channel is named in the Channel field: there are no modes to change."));
    else
        question->Ask(channel);
}

bool TChannelModeBox::ModesReplied(const std::vector<std::string_view>& parameters)
{
    if (parameters.empty() || !question->WaitsFor(parameters[0]))
        return false;
    const std::string_view modes = parameters.size() > 1 ? parameters[1] : std::string_view();
    // With only the channel in the reply, min stops the start at the end of the vector instead of
    // one past it.
    const std::vector<std::string_view> modeParameters(parameters.begin() + std::min<size_t>(parameters.size(), 2),
                                                       parameters.end());
    answered = ReadModes(modes, modeParameters, [](char letter) { return ServerSupport.TakesParameterWhenSet(letter); });
    // Answer enables the panel and has to come before the boxes are read below: a Qt widget inside
    // a disabled parent reports isEnabled() as false, which would leave both edit fields disabled.
    question->Answer(answered.letters);
    const auto offered = [](char letter) { return ServerSupport.OffersChannelMode(letter); };
    ShowModes(plainBoxes(*this), answered, offered);
    ShowModes(parameterBoxes(*this), answered, offered);
    lEdit->setText(QString::fromStdString(answered.ParameterOf('l')));
    kEdit->setText(QString::fromStdString(answered.ParameterOf('k')));
    lEdit->setEnabled(lCB->isEnabled());
    kEdit->setEnabled(kCB->isEnabled());
    return true;
}

bool TChannelModeBox::QuestionRefused(std::string_view target, const QString& text)
{
    return question->Refuse(target, text);
}

std::vector<TModeChange> TChannelModeBox::changes() const
{
    std::vector<TModeChange> changes = ChangedBoxes(plainBoxes(*this), answered);
    const std::string limit = lEdit->text().trimmed().toStdString();
    if (lCB->isEnabled()) {
        // A new limit replaces the old one without taking it off first: with +l 50 on the channel
        // and 60 typed, the only change is +l 60.
        if (lCB->isChecked() && (!answered.Has('l') || limit != answered.ParameterOf('l')))
            changes.push_back({true, 'l', limit});
        else if (!lCB->isChecked() && answered.Has('l'))
            changes.push_back({false, 'l', std::nullopt});
    }
    // A key is taken off with the key the channel has; a server that hides
    // it from the user gets "*", which servers take for any key.
    const std::string key = kEdit->text().trimmed().toStdString();
    const std::string oldKey = answered.ParameterOf('k').empty() ? "*" : answered.ParameterOf('k');
    if (kCB->isEnabled()) {
        // A changed key needs two changes, removal first: from key a to key b gives -k a, then +k
        // b. With a hidden key and the field left empty, both sides are empty and nothing counts
        // as changed.
        const bool keyChanged = kCB->isChecked() && answered.Has('k') && key != answered.ParameterOf('k');
        if ((!kCB->isChecked() && answered.Has('k')) || keyChanged)
            changes.push_back({false, 'k', oldKey});
        if (kCB->isChecked() && (!answered.Has('k') || keyChanged))
            changes.push_back({true, 'k', key});
    }
    return changes;
}

void TChannelModeBox::OKButtonClick(QObject*)
{
    if (question->Answered()) {
        const std::vector<TModeChange> wanted = changes();
        // Every change is checked before the first line goes out, so a missing limit or key sends
        // nothing and leaves the dialog open with the question still answered. Changes without a
        // parameter, such as -l, pass.
        for (const TModeChange& change : wanted) {
            if (change.set && change.parameter && change.parameter->empty()) {
                question->Say(change.letter == 'l' ? QStringLiteral("Type the user limit, or untick it.")
                                                   : QStringLiteral("Type the channel key, or untick it."));
                return;
            }
        }
        for (const std::string& line : ModeLines(question->Target().view(), wanted, ServerSupport.modesPerLine))
            IRCForm->SendMsgToServer(ShortString(line));
    }
    // Closed also when no answer came, so that a late reply cannot fill a hidden dialog.
    question->Close();
    hide();
}
