#pragma once

// A fresh set of the program's forms per test, the connection state at its
// start values and a responder answering every box, plus readers for the
// panes the traffic ends up in.
#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedResponder.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <vector>

// One line of a pane: its bytes and its text colour.
struct PaneLine {
    std::string text;
    TColor colour = clBlack;
    friend bool operator==(const PaneLine&, const PaneLine&) = default;
};

inline void PrintTo(const PaneLine& line, std::ostream* out)
{
    const char* colour = line.colour == clBlue ? "blue" : line.colour == clRed ? "red" : line.colour == clGreen ? "green" : "other";
    *out << '{' << testing::PrintToString(line.text) << ", " << colour << '}';
}

inline std::vector<PaneLine> LinesOf(const TBigText& pane)
{
    std::vector<PaneLine> lines;
    for (int32_t i = 0; i < pane.Count(); ++i)
        lines.push_back({std::string(pane.LineText(i).view()), pane.LineAttributes(i).Foreground});
    return lines;
}

inline std::vector<std::string> TextsOf(const TBigText& pane, TColor colour)
{
    std::vector<std::string> texts;
    for (const PaneLine& line : LinesOf(pane))
        if (line.colour == colour)
            texts.push_back(line.text);
    return texts;
}

class PipelineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        ResetConnectionState();
        CreateForms();
    }
    void TearDown() override
    {
        DestroyForms();
        ResetConnectionState();
    }

    TIRCForm& form() { return *IRCForm; }
    TBigText& dialogPane() { return *IRCForm->BigText1; }
    TBigText& systemPane() { return *IRCForm->BigText2; }
    TBigText& trafficLog() { return *DebugBox->BigText1; }
    // The lines as the line reader handed them over: each one is logged in
    // blue before anything else happens to it.
    std::vector<std::string> received() { return TextsOf(trafficLog(), clBlue); }
    std::vector<std::string> sent() { return TextsOf(trafficLog(), clRed); }

    QTemporaryDir config;
    ScriptedResponder boxes;
};
