// The chat input of the Chat page: say, notice and action lines typed into
// Edit2, with an optional ending face.
#include "app/Irc.h"

void TIRCForm::Edit2KeyDown(QObject*, int&, Qt::KeyboardModifiers)
{
    // Enter sends the message of the selected kind, echoes it and clears Edit2.
}

void TIRCForm::SendButtonClick(QObject*)
{
    // Sends the message of the selected kind and echoes it with its recipient.
}

void TIRCForm::AddFaceButtonClick(QObject*)
{
    // Appends a blank and the face of FaceCB to Edit2, then sends.
}

void TIRCForm::Button1Click(QObject*)
{
    // Addresses the next message to the channel named in Topic.
}
