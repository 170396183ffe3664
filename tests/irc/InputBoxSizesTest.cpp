// Every input box the program raises shows its texts whole: the caption in
// the title bar beside the frame's buttons, the prompt, and the value it
// opens with.
#include "CommandsFixture.h"

#include "app/Setup.h"
#include "platform/ModalBox.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace {

struct BoxCase {
    const char* name;
    std::function<void()> raise;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

std::function<void()> menu(void (TIRCForm::*handler)(QObject*))
{
    return [handler] { (IRCForm->*handler)(nullptr); };
}

class InputBoxSizes : public CommandsTest, public testing::WithParamInterface<BoxCase> {
protected:
    // The field's picture with its start in view and with its end: the
    // same when the whole value fits. Without the focus no cursor is drawn.
    static bool showsWhole(QLineEdit* field)
    {
        field->clearFocus();
        field->deselect();
        field->setCursorPosition(0);
        const QImage start = field->grab().toImage();
        field->end(false);
        return field->grab().toImage() == start;
    }
};

TEST_P(InputBoxSizes, ShowTheirTextsWhole)
{
    // Long values where a box shows one.
    IRCForm->Topic->setEditText("#a-channel-with-a-long-name");
    CurrentNick = "averylongnickname";
    SetupDlg->tNickName->setText("averylongnickname");

    GetParam().raise();

    ASSERT_FALSE(boxes.boxes.empty());
    const ScriptedResponder::Box asked = boxes.boxes.back();
    ASSERT_TRUE(asked.input);
    const std::unique_ptr<QInputDialog> box = MakeInputBox(asked.caption, asked.text, asked.preset, asked.masked);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));

    QFont titleFont = box->font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    EXPECT_GE(box->width(), title.horizontalAdvance(asked.caption) + TitleBarButtonsWidth(title))
        << asked.caption.toStdString();
    const auto* prompt = box->findChild<QLabel*>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(), asked.text);
    EXPECT_GE(prompt->width(), prompt->fontMetrics().horizontalAdvance(asked.text));
    EXPECT_LE(prompt->geometry().right(), box->width());
    auto* field = box->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), asked.preset);
    EXPECT_TRUE(showsWhole(field)) << asked.preset.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, InputBoxSizes,
    testing::Values(BoxCase{"Version", menu(&TIRCForm::VERSION1Click)}, BoxCase{"Stats", menu(&TIRCForm::STATS1Click)},
                    BoxCase{"Links", menu(&TIRCForm::LINKS1Click)}, BoxCase{"Time", menu(&TIRCForm::TIME1Click)},
                    BoxCase{"Description", menu(&TIRCForm::DESCRIPTION1Click)},
                    BoxCase{"Administrator", menu(&TIRCForm::Administrator1Click)},
                    BoxCase{"Operator", menu(&TIRCForm::BeOperator1Click)},
                    BoxCase{"Summon", menu(&TIRCForm::SUMMON1Click)}, BoxCase{"Invite", menu(&TIRCForm::Invite1Click)},
                    BoxCase{"Kick", menu(&TIRCForm::Kick1Click)}, BoxCase{"Whois", menu(&TIRCForm::Whois1Click)},
                    BoxCase{"Whowas", menu(&TIRCForm::Whowas1Click)},
                    BoxCase{"ChangeNickname", menu(&TIRCForm::ChangeNickname1Click)},
                    BoxCase{"Topic", menu(&TIRCForm::Topic1Click)},
                    // Both nicks refused at login: the user picks one.
                    BoxCase{"BothNickNamesUsed",
                            [] {
                                SecondNickTried = 1;
                                int16_t count = 0;
                                IRCForm->AnalystServerInput(":irc.x 433 * averylongnickname :Nickname already in use",
                                                            TokenTable, count);
                            }}),
    CaseName);

} // namespace
