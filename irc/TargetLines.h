#pragma once

#include "platform/ShortString.h"

#include <string_view>
#include <vector>

class TIRCForm;

// Sends command for the targets, comma-separated, as many on a line as the
// server takes for the command (its TARGMAX, else one) and as fit in one
// line. Returns the number of lines sent.
int SendForTargets(TIRCForm& form, std::string_view command, const std::vector<ShortString>& targets);
