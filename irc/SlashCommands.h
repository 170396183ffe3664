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
// line in the system pane and sends nothing.
//
// Runs the command in text and returns true; returns false when text is a
// message to send, with the first slash of "//" taken off. echo is the rule
// of the key or button the line was sent with, for /me.
bool RunSlashCommand(TIRCForm& form, std::string& text, EchoRule echo);
