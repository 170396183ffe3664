#pragma once

// The real forms, fresh connection state and a scripted answer to every box,
// with helpers that feed server lines through the interpreter and read what
// the panes, the boxes and the traffic log show.
#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "platform/Color.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedResponder.h"
#include "widgets/BigText.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <string>
#include <vector>

struct PaneLine {
    std::string text;
    TColor colour;
    friend bool operator==(const PaneLine&, const PaneLine&) = default;
    friend void PrintTo(const PaneLine& line, std::ostream* out)
    {
        *out << '"' << line.text << "\" in #" << std::hex << line.colour;
    }
};

inline std::vector<PaneLine> LinesOf(const TBigText* pane)
{
    std::vector<PaneLine> lines;
    for (int32_t i = 0; i < pane->Count(); ++i)
        lines.push_back({std::string(pane->LineText(i).view()), pane->LineAttributes(i).Foreground});
    return lines;
}

inline std::vector<std::string> TextsOf(const TBigText* pane)
{
    std::vector<std::string> texts;
    for (const PaneLine& line : LinesOf(pane))
        texts.push_back(line.text);
    return texts;
}

inline std::vector<std::string> UsersOf(const QListWidget* list)
{
    std::vector<std::string> users;
    for (int row = 0; row < list->count(); ++row)
        users.push_back(list->item(row)->text().toStdString());
    return users;
}

class CommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        ResetConnectionState();
        CreateForms();
        CurrentNick = "me";
    }
    void TearDown() override { DestroyForms(); }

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
    static std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        for (const PaneLine& line : LinesOf(DebugBox->BigText1))
            if (line.colour == clRed)
                sent.push_back(line.text);
        return sent;
    }

    QTemporaryDir configHome;
    ScriptedResponder boxes;
};
