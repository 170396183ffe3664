#pragma once

// The forms' fixture (tests/support/TestForms.h), the nick in use "me", with
// helpers that feed server lines through the interpreter and read what the
// panes, the boxes and the traffic log show.
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "tests/support/CaseNames.h"
#include "tests/support/PaneTexts.h"
#include "tests/support/TestForms.h"
#include "widgets/BigText.h"

#include <QComboBox>

#include <string>
#include <vector>

// The entries of a combo box's list, in order.
inline std::vector<std::string> EntriesOf(const QComboBox* combo)
{
    std::vector<std::string> entries;
    for (int i = 0; i < combo->count(); ++i)
        entries.push_back(combo->itemText(i).toStdString());
    return entries;
}

class CommandsTest : public FormsTest {
protected:
    void SetUp() override { CurrentNick = "me"; }

    // One server line, as the line reader hands it over.
    static void Receive(const LineString& line)
    {
        int16_t count = 0;
        IRCForm->AnalystServerInput(line, TokenTable, count);
    }

    static std::vector<PaneLine> DialogPane() { return LinesOf(IRCForm->BigText1); }
    static std::vector<std::string> SystemPane() { return TextsOf(IRCForm->BigText2); }
    // What the program sent (or would have sent) since the test began, in
    // order: the traffic log's red lines.
    static std::vector<std::string> Sent() { return TextsOf(DebugBox->BigText1, clRed); }
};
