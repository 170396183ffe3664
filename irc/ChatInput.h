#pragma once

#include "platform/ShortString.h"

#include <string_view>

class TIRCForm;

// The three kinds of line the message field sends.
enum class MessageKind { Say, Action, Notice };

// How the echo in the dialog pane names the recipient: Enter leaves it out
// when the message goes to the channel of Topic; the Send button always
// writes it.
enum class EchoRule { OmitChannel, AlwaysRecipient };

// Sends message to recipient as a line of the given kind, or as several
// when it is too long for one line, and echoes each into the dialog pane
// under the kind's marker.
void SendChatMessage(TIRCForm& form, MessageKind kind, const ShortString& recipient, std::string_view message,
                     EchoRule echo);

// A typed line goes out only over a connection. Without one this says in
// the system pane that the line was not sent and returns true; nothing is
// echoed, so nothing looks sent.
bool RefusedWithoutConnection(TIRCForm& form);
