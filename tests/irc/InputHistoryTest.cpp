// Up and Down in the message field: the lines sent before, and what was
// being typed below them.
#include "irc/InputHistory.h"
#include "tests/support/CaseNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One key and what the field holds after it (the key's result, or the text
// left as it was when the key gives nothing). An edit types into the field
// before the key.
enum class Key { Up, Down, Send };
struct Step {
    Key key;
    QString edit; // the field's text before the key, when not empty
    QString field;
};

struct HistoryCase {
    const char* name;
    std::vector<QString> sent; // before the steps, oldest first
    QString typing;            // the field's text when the steps begin
    std::vector<Step> steps;
};

void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }

class History : public testing::TestWithParam<HistoryCase> {};

TEST_P(History, StepsThroughTheLinesSent)
{
    const HistoryCase& c = GetParam();
    TInputHistory history;
    for (const QString& line : c.sent)
        history.Add(line);
    QString field = c.typing;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        if (!step.edit.isEmpty())
            field = step.edit;
        if (step.key == Key::Send) {
            history.Add(field);
            field.clear();
        } else {
            const std::optional<QString> shown = step.key == Key::Up ? history.Older(field) : history.Newer(field);
            if (shown)
                field = *shown;
        }
        EXPECT_EQ(field, step.field) << "after step " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, History,
    testing::Values(
        HistoryCase{"NothingSentYet", {}, "draft", {{Key::Up, {}, "draft"}, {Key::Down, {}, "draft"}}},
        HistoryCase{"UpGoesBackLineByLine", {"one", "two", "three"}, "", {
            {Key::Up, {}, "three"}, {Key::Up, {}, "two"}, {Key::Up, {}, "one"}}},
        HistoryCase{"UpPastTheOldestStaysThere", {"one", "two"}, "", {
            {Key::Up, {}, "two"}, {Key::Up, {}, "one"}, {Key::Up, {}, "one"}, {Key::Down, {}, "two"}}},
        HistoryCase{"DownPastTheNewestGivesBackWhatWasTyped", {"one", "two"}, "half a thou", {
            {Key::Up, {}, "two"}, {Key::Down, {}, "half a thou"}, {Key::Down, {}, "half a thou"}}},
        HistoryCase{"DownBeforeAnyUpChangesNothing", {"one"}, "typing", {{Key::Down, {}, "typing"}}},
        // The edit stays in its place while stepping; the line sent stays as sent.
        HistoryCase{"AnEditedLineKeepsItsEditWhileStepping", {"one", "two"}, "", {
            {Key::Up, {}, "two"}, {Key::Up, "two more", "one"}, {Key::Down, {}, "two more"}, {Key::Down, {}, ""},
            {Key::Up, {}, "two more"}}},
        HistoryCase{"SendingAnEditedLineAddsItAndKeepsTheOriginal", {"one", "two"}, "", {
            {Key::Up, {}, "two"}, {Key::Up, {}, "one"}, {Key::Send, "one more", ""},
            {Key::Up, {}, "one more"}, {Key::Up, {}, "two"}, {Key::Up, {}, "one"}}},
        HistoryCase{"TheTypedTextKeepsItsEditToo", {"one"}, "dra", {
            {Key::Up, {}, "one"}, {Key::Down, {}, "dra"}, {Key::Up, "draft", "one"}, {Key::Down, {}, "draft"}}},
        HistoryCase{"ARepeatedLineIsKeptOnce", {"hi", "hi", "hi"}, "", {{Key::Up, {}, "hi"}, {Key::Up, {}, "hi"}}},
        HistoryCase{"SendingEndsTheStepping", {"one", "two"}, "", {
            {Key::Up, {}, "two"}, {Key::Send, {}, ""}, {Key::Down, {}, ""}, {Key::Up, {}, "two"}, {Key::Up, {}, "one"}}}),
    CaseName);

TEST(HistoryLimit, KeepsTheNewestHundredLines)
{
    TInputHistory history;
    for (int i = 1; i <= 150; ++i)
        history.Add(QString::number(i));
    EXPECT_EQ(history.Size(), TInputHistory::MaxLines);
    QString field;
    for (int i = 0; i < 200; ++i)
        if (const std::optional<QString> older = history.Older(field))
            field = *older;
    EXPECT_EQ(field, "51") << "the oldest kept";
}

} // namespace
