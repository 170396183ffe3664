#pragma once

#include "platform/ShortString.h"

#include <string_view>

class TIRCForm;

// A client-to-client request inside a message: byte 1, a word, optionally
// a blank and an argument, byte 1. An action is not one of them (it is
// shown as an action). Returns false when the text is no such request.
// Otherwise the request is shown as a system line and, when it is one the
// program knows and no answer went out within the last second, answered
// with a NOTICE to nick.
bool AnswerClientRequest(TIRCForm& form, const LineString& nick, std::string_view text);
