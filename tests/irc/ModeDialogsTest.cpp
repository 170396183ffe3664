// The channel mode and user mode dialogs: the MODE lines their OK button
// sends for the ticked boxes, and ticks that stay from one use to the next.
#include "CommandsFixture.h"

#include "dialogs/Chanmode.h"
#include "dialogs/Usermode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace {

struct ModeCase {
    const char* name;
    std::string ticked; // the mode letters whose boxes are ticked
    std::vector<std::string> lines;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

void tick(QWidget* dialog, const std::string& letters)
{
    for (char letter : letters) {
        auto* box = dialog->findChild<QCheckBox*>(QString(QChar(letter)) + "CB");
        ASSERT_NE(box, nullptr) << letter;
        box->setChecked(true);
    }
}

// A click on the box's mark, where a click ticks it.
void click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

std::vector<std::string> withLineEnds(std::vector<std::string> lines)
{
    for (std::string& line : lines)
        line += "\r\n";
    return lines;
}

class ChannelModeTest : public CommandsTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(ChannelModeTest, OkSendsFourLinesAndHides)
{
    IRCForm->Topic->setEditText("#chat");
    IRCForm->Channel1Click(nullptr);
    tick(ChannelModeBox, GetParam().ticked);

    QTest::mouseClick(ChannelModeBox->OKButton, Qt::LeftButton);

    EXPECT_EQ(Sent(), withLineEnds(GetParam().lines));
    EXPECT_FALSE(ChannelModeBox->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    ModeDialogs, ChannelModeTest,
    testing::Values(
        ModeCase{"NothingTicked", "", {"MODE #chat -o", "MODE #chat -b", "MODE #chat +", "MODE #chat -psitnmlvk"}},
        ModeCase{"TopicAndOutsideMessages", "tn", {"MODE #chat -o", "MODE #chat -b", "MODE #chat +tn", "MODE #chat -psimlvk"}},
        ModeCase{"OperatorBanAndKey", "kbo", {"MODE #chat +o", "MODE #chat +b", "MODE #chat +k", "MODE #chat -psitnmlv"}},
        ModeCase{"EveryBoxTicked", "opsitnmlbvk", {"MODE #chat +o", "MODE #chat +b", "MODE #chat +psitnmlvk", "MODE #chat -"}}),
    CaseName);

class UserModeTest : public CommandsTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(UserModeTest, OkSendsTwoLinesForTheOwnNickAndHides)
{
    CurrentNick = "bob";
    IRCForm->User1Click(nullptr);
    tick(UserModeBox, GetParam().ticked);

    QTest::mouseClick(UserModeBox->OKButton, Qt::LeftButton);

    EXPECT_EQ(Sent(), withLineEnds(GetParam().lines));
    EXPECT_FALSE(UserModeBox->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ModeDialogs, UserModeTest,
                         testing::Values(ModeCase{"NothingTicked", "", {"MODE bob +", "MODE bob -isw"}},
                                         ModeCase{"Invisible", "i", {"MODE bob +i", "MODE bob -sw"}},
                                         ModeCase{"NoticesAndWallops", "ws", {"MODE bob +sw", "MODE bob -i"}},
                                         ModeCase{"EveryBoxTicked", "isw", {"MODE bob +isw", "MODE bob -"}}),
                         CaseName);

TEST_F(CommandsTest, ModeDialogsKeepTheirTicksAndSendNothingWhenShown)
{
    IRCForm->Topic->setEditText("#chat");
    IRCForm->Channel1Click(nullptr);
    IRCForm->User1Click(nullptr);
    EXPECT_TRUE(Sent().empty());
    click(ChannelModeBox->tCB);
    click(UserModeBox->wCB);
    QTest::mouseClick(ChannelModeBox->OKButton, Qt::LeftButton);
    QTest::mouseClick(UserModeBox->OKButton, Qt::LeftButton);
    const size_t sentBefore = Sent().size();

    IRCForm->Channel1Click(nullptr);
    IRCForm->User1Click(nullptr);

    EXPECT_EQ(Sent().size(), sentBefore);
    EXPECT_TRUE(ChannelModeBox->tCB->isChecked());
    EXPECT_TRUE(UserModeBox->wCB->isChecked());
    for (QCheckBox* box : ChannelModeBox->findChildren<QCheckBox*>())
        EXPECT_EQ(box->isChecked(), box == ChannelModeBox->tCB) << box->objectName().toStdString();
    for (QCheckBox* box : UserModeBox->findChildren<QCheckBox*>())
        EXPECT_EQ(box->isChecked(), box == UserModeBox->wCB) << box->objectName().toStdString();
}

} // namespace
