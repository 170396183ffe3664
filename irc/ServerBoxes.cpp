// The boxes that server lines raise. Lines are interpreted one at a time,
// so two of them are never open at once; what is left is a flood, a server
// that sends box-raising lines faster than the user can close boxes. The
// first few boxes of such a run are shown, the rest of the run goes to the
// system pane, so the user gets back to the window and nothing is lost.
#include "ServerInput.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"

namespace {

// Boxes shown in a row before the rest of the run is folded.
constexpr int BoxesBeforeFolding = 5;

} // namespace

bool TIRCForm::FoldServerBox()
{
    TServerInput& input = *serverInput;
    const bool waitedBehindTheRun = input.interpreting && input.interpretedSerial <= input.serialAtRunStep;
    const bool followsTheRun = input.sinceRunStep.isValid() && input.sinceRunStep.elapsed() < RunGapMs;
    if (!waitedBehindTheRun && !followsTheRun)
        input.boxesInRun = 0;
    return input.boxesInRun >= BoxesBeforeFolding;
}

void TIRCForm::ServerBoxDone(bool shown)
{
    TServerInput& input = *serverInput;
    if (shown)
        ++input.boxesInRun;
    input.serialAtRunStep = input.lastSerial;
    input.sinceRunStep.start();
}

bool TIRCForm::ServerLineMessage(const QString& Text, TMsgDlgType Type)
{
    if (FoldServerBox()) {
        AddSystemMsg(LineString(Type == TMsgDlgType::mtError ? "*** ERROR : " : "*** ") +
                     LineString::fromQString(Text));
        ServerBoxDone(false);
        return false;
    }
    // The server's probes behind this line are answered before the box
    // holds them up.
    AnswerWaitingProbes();
    MessageDlg(Text, Type);
    ServerBoxDone(true);
    return true;
}

std::optional<QString> TIRCForm::ServerLineInputBox(const QString& Caption, const QString& Prompt,
                                                    const QString& Preset)
{
    if (FoldServerBox()) {
        AddSystemMsg("*** " + LineString::fromQString(Caption));
        ServerBoxDone(false);
        return std::nullopt;
    }
    AnswerWaitingProbes();
    const QString value = InputBox(Caption, Prompt, Preset);
    ServerBoxDone(true);
    return value;
}
