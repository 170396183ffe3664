#pragma once

#include "platform/ShortString.h"

class TIRCForm;

// The three kinds of line the message field sends.
enum class MessageKind { Say, Action, Notice };

// How the echo in the dialog pane names the recipient: Enter leaves it out
// when the message goes to the channel of Topic; the Send button always
// writes it.
enum class EchoRule { OmitChannel, AlwaysRecipient };

// Sends message to recipient as a line of the given kind and echoes it
// into the dialog pane under the kind's marker.
void SendChatMessage(TIRCForm& form, MessageKind kind, const ShortString& recipient, const ShortString& message,
                     EchoRule echo);
