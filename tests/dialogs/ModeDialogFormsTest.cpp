// The channel mode and user mode dialogs as the user sees them: caption,
// size, frame, the panel, every check box at its place with its caption,
// the OK button, and the focus when a dialog opens.
#include "tests/e2e/AppSession.h"

#include "app/Irc.h"
#include "dialogs/Chanmode.h"
#include "dialogs/Usermode.h"
#include "platform/Binder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Checks two mode dialogs against one shared description, so that a single loop per test covers
// both of them. modeForms builds that description from the live dialogs, and the tests compare
// frame, panel, check boxes, status line and bindings with it. The fixture's session has to exist
// before modeForms is called, since it dereferences the global dialog pointers. The focus test
// instead opens the dialogs through the main form's menu handlers.
struct BoxRow {
    const char* name;
    const char* caption;
    int top;
};

struct ModeForm {
    QDialog* dialog;
    // A reference obtained from the dialog, not a copy, so a ModeForm must not outlive the session
    // that owns the dialogs.
    const TBinder& binder;
    const char* caption;
    QSize clientArea;
    QRect panel;
    // One left edge serves the whole column of boxes, which is why a BoxRow carries just its top.
    int boxLeft;
    std::vector<BoxRow> boxes;
    QPoint okPlace;
};

// Called inside each test rather than kept in a static table, because the pointers and binder
// references belong to the current session.
std::vector<ModeForm> modeForms()
{
    // The boxes stand 24 pixels apart: the eleven of the channel dialog run from 12 to 12 + 10 *
    // 24 = 252, the three of the user dialog from 16 to 64. A new row has to keep the order of
    // fields in ModeForm, as the values are matched by position.
    return {
        {ChannelModeBox,
         ChannelModeBox->Binder(),
         "Channel Mode",
         // A status line between the panel and OK says what the server answered.
         {438, 348},
         {12, 8, 421, 281},
         20,
         {{"oCB", "Give/take channel operator privileges", 12},
          {"pCB", "Private channel", 36},
          {"sCB", "Secret channel", 60},
          {"iCB", "Invite-only channel", 84},
          {"tCB", "Topic settable by channel operator only", 108},
          {"nCB", "No messages to channel from clients on the outside", 132},
          {"mCB", "Moderated channel", 156},
          {"lCB", "Set the user limit to channel", 180},
          {"bCB", "Set a ban mask to keep users out", 204},
          {"vCB", "Give/take the ability to speak on a moderated channel", 228},
          {"kCB", "Set a channel key ( password )", 252}},
         {187, 317}},
        {UserModeBox,
         UserModeBox->Binder(),
         "User Mode",
         {438, 168},
         {12, 8, 421, 101},
         16,
         {{"iCB", "Marks invisible", 16},
          {"sCB", "Marks for receipt of  server notices", 40},
          {"wCB", "Receives wallops", 64}},
         {183, 137}},
    };
}

class ModeDialogForms : public testing::Test {
protected:
    e2e::AppSession app;
};

TEST_F(ModeDialogForms, FrameSizeAndFont)
{
    for (const ModeForm& form : modeForms()) {
        SCOPED_TRACE(form.caption);
        QDialog* dialog = form.dialog;
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(form.caption));
        EXPECT_EQ(dialog->size(), form.clientArea);
        // Equal minimum and maximum sizes are how Qt expresses a fixed size.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "the user cannot resize it";
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint)) << "no border icons";
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        EXPECT_EQ(dialog->font().family(), QStringLiteral("System"));
        EXPECT_EQ(dialog->font().pointSize(), 10);
        EXPECT_FALSE(dialog->isVisible()) << "created hidden";
    }
}

TEST_F(ModeDialogForms, PanelOfUntickedBoxesAndTheOkButton)
{
    for (const ModeForm& form : modeForms()) {
        SCOPED_TRACE(form.caption);
        auto* panel = form.dialog->findChild<QFrame*>(QStringLiteral("Panel1"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry(), form.panel);
        EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);

        const QList<QCheckBox*> boxes = panel->findChildren<QCheckBox*>();
        // The count catches a check box that the table does not list, and the lookups below catch
        // a listed one that is absent. Together they make the table and the panel match one to
        // one.
        EXPECT_EQ(boxes.size(), qsizetype(form.boxes.size()));
        for (const BoxRow& row : form.boxes) {
            SCOPED_TRACE(row.name);
            // Searched from this form's panel because iCB and sCB exist in both dialogs with
            // different captions.
            auto* box = panel->findChild<QCheckBox*>(QString::fromLatin1(row.name));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->pos(), QPoint(form.boxLeft, row.top));
            EXPECT_EQ(box->text(), QString::fromLatin1(row.caption));
            EXPECT_FALSE(box->isChecked());
            // The whole caption is visible inside the panel.
            EXPECT_GE(box->width(), box->sizeHint().width());
            // Laying a box out wider than its size hint must not push it under the panel's frame;
            // contentsRect() leaves the frame out.
            EXPECT_LE(box->geometry().right(), panel->contentsRect().right());
        }

        auto* ok = form.dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->geometry(), QRect(form.okPlace, QSize(77, 27)));
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(ok->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(ok->font().pointSize(), 8);
        EXPECT_TRUE(ok->font().bold());
    }
}

TEST_F(ModeDialogForms, StatusLineAndValueFieldsFitBesideTheBoxes)
{
    for (const ModeForm& form : modeForms()) {
        SCOPED_TRACE(form.caption);
        auto* status = form.dialog->findChild<QLabel*>(QStringLiteral("StatusLabel"));
        ASSERT_NE(status, nullptr);
        // The label must fit strictly between panel and button. For the channel dialog the panel's
        // last row is 8 + 281 - 1 = 288 and OK starts at 317, which leaves rows 289 to 316; for
        // the user dialog it is 109 to 136.
        EXPECT_GT(status->geometry().top(), form.panel.bottom());
        EXPECT_LT(status->geometry().bottom(), form.okPlace.y());
        EXPECT_EQ(status->width(), form.panel.width());
    }
    auto* panel = ChannelModeBox->Panel1;
    // The limit and the key are the modes whose boxes are paired with a value field here.
    for (auto [box, field] : {std::pair{ChannelModeBox->lCB, ChannelModeBox->lEdit},
                              std::pair{ChannelModeBox->kCB, ChannelModeBox->kEdit}}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Establishes the field's parent first, since the geometry comparisons below make sense
        // only for coordinates counted from the same panel.
        EXPECT_EQ(field->parentWidget(), panel);
        EXPECT_GT(field->geometry().left(), box->geometry().right());
        EXPECT_LE(field->geometry().right(), panel->contentsRect().right());
        // Field and box may differ in height, so their vertical centres are compared, with up to 2
        // pixels allowed.
        EXPECT_LE(std::abs(field->geometry().center().y() - box->geometry().center().y()), 2);
    }
}

TEST_F(ModeDialogForms, OpensWithOkFocused)
{
    // Opened through the menu handler rather than show(), so the focus is tested along the path
    // the application itself uses.
    IRCForm->Channel1Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ChannelModeBox));
    EXPECT_TRUE(WaitUntil([] { return ChannelModeBox->focusWidget() == ChannelModeBox->OKButton; }, 1000));
    ChannelModeBox->hide();

    IRCForm->User1Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(UserModeBox));
    EXPECT_TRUE(WaitUntil([] { return UserModeBox->focusWidget() == UserModeBox->OKButton; }, 1000));
    UserModeBox->hide();
}

TEST_F(ModeDialogForms, OkButtonsAreBound)
{
    for (const ModeForm& form : modeForms()) {
        SCOPED_TRACE(form.caption);
        auto* ok = form.dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->property("OnClick").toString(), QStringLiteral("OKButtonClick"));
        // The property above holds just the handler's name as text. An empty Unresolved() list
        // adds that the binder has no name left without a handler.
        EXPECT_TRUE(form.binder.Unresolved().isEmpty()) << form.binder.Unresolved().join(", ").toStdString();
    }
}

} // namespace
