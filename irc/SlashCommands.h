#pragma once

#include "ChatInput.h"

#include <string>

// A line typed into the message field that begins with "/" is a command,
// whichever kind of message is selected:
//   /join #channel     /part [#channel]     /topic [text]     /nick newnick
//   /whois nick        /me action           /msg target text  /notice target text
//   /quote raw line    /quit [reason]
// The command word's letter case does not matter. "//text" is the message
// "/text". An unknown command or a missing argument is answered with a
// line in the system pane and sends nothing; so is a command typed while
// there is no connection (RefusedWithoutConnection).
enum class TSlashResult {
    Message, // text is a message to send, with the first slash of "//" taken off
    Done,    // the command ran, or its answer is in the system pane
    NotSent, // no connection: the command did not run
};

// Runs the command in text. echo is the rule of the key or button the line
// was sent with, for /me.
TSlashResult RunSlashCommand(TIRCForm& form, std::string& text, EchoRule echo);
