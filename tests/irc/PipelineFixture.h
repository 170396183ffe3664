#pragma once

// The forms' fixture (tests/support/TestForms.h) with readers for the
// panes the traffic ends up in.
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "tests/support/CaseNames.h"
#include "tests/support/PaneTexts.h"
#include "tests/support/TestForms.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PipelineTest : public FormsTest {
protected:
    TIRCForm& form() { return *IRCForm; }
    static TBigText* dialogPane() { return IRCForm->BigText1; }
    static TBigText* systemPane() { return IRCForm->BigText2; }
    static TBigText* trafficLog() { return DebugBox->BigText1; }
    // The lines as the line reader handed them over: each one is logged in
    // blue before anything else happens to it.
    std::vector<std::string> received() { return TextsOf(trafficLog(), clBlue); }
    std::vector<std::string> sent() { return TextsOf(trafficLog(), clRed); }
};
