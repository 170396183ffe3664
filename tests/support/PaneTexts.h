#pragma once

// What a text view (a pane, a box's view, the traffic log) and a user list
// show: as bytes with their colours, for the rules about bytes, or as the
// user reads them.
#include "platform/Color.h"
#include "widgets/BigText.h"

#include <QListWidget>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

// One line of a view: its bytes and its text colour.
struct PaneLine {
    std::string text;
    TColor colour = clBlack;
    friend bool operator==(const PaneLine&, const PaneLine&) = default;
    friend void PrintTo(const PaneLine& line, std::ostream* out)
    {
        *out << '{' << testing::PrintToString(line.text) << ", ";
        switch (line.colour) {
        case clBlue: *out << "blue"; break;
        case clRed: *out << "red"; break;
        case clGreen: *out << "green"; break;
        case clBlack: *out << "black"; break;
        default: *out << '#' << std::hex << line.colour << std::dec;
        }
        *out << '}';
    }
};

inline std::vector<PaneLine> LinesOf(const TBigText* pane)
{
    std::vector<PaneLine> lines;
    for (int32_t i = 0; i < pane->Count(); ++i)
        lines.push_back({std::string(pane->LineText(i).view()), pane->LineAttributes(i).Foreground});
    return lines;
}

// The texts of the lines, in order.
inline std::vector<std::string> TextsOf(const TBigText* pane)
{
    std::vector<std::string> texts;
    for (const PaneLine& line : LinesOf(pane))
        texts.push_back(line.text);
    return texts;
}

// The texts of the lines in one colour (the traffic log's received lines
// are blue, its sent ones red).
inline std::vector<std::string> TextsOf(const TBigText* pane, TColor colour)
{
    std::vector<std::string> texts;
    for (const PaneLine& line : LinesOf(pane))
        if (line.colour == colour)
            texts.push_back(line.text);
    return texts;
}

// The lines as the user reads them (decoded as the view shows them).
inline QStringList ShownTexts(const TBigText* pane)
{
    QStringList texts;
    for (int32_t i = 0; i < pane->Count(); ++i)
        texts << pane->LineText(i).toQString();
    return texts;
}

inline bool PaneHas(const TBigText* pane, const QString& text)
{
    return ShownTexts(pane).contains(text);
}

inline bool PaneHasLineStarting(const TBigText* pane, const QString& start)
{
    const QStringList texts = ShownTexts(pane);
    return std::any_of(texts.begin(), texts.end(), [&start](const QString& text) { return text.startsWith(start); });
}

// The entries of a user list, in its order.
inline std::vector<std::string> UsersOf(const QListWidget* list)
{
    std::vector<std::string> users;
    for (int row = 0; row < list->count(); ++row)
        users.push_back(list->item(row)->text().toStdString());
    return users;
}
