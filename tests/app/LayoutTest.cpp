/*
 * Compares the built main window and preference dialog with tables written out by hand: places,
 * captions, hints, component order, focus order, menu tree and event bindings. A few tests go
 * further and show a window, read pixels from a grabbed picture or let the clock's timer run.
 * Widgets are found by object name, so renaming one in a form means changing its rows here. The
 * controls table serves both the geometry test and the component list, which makes its row order
 * part of the check. expectControls, bindingsOf and WaitUntil carry the repeated work; the forms
 * are reached through shared pointers such as IRCForm and SetupDlg.
 */
#include "FormFixture.h"

#include "dialogs/Ircconn.h"
#include "net/Sockets.h"
#include "platform/Binder.h"
#include "platform/Timer.h"
#include "widgets/Balloon.h"
#include "widgets/BigText.h"
#include "widgets/Ledgadgt.h"
#include "tests/support/Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QMetaMethod>
#include <QTest>

#include <climits>

namespace {

using LayoutTest = FormsTest;

// One expected widget. The strings are literals held by pointer, so a table can be a plain
// constant array whose size expectControls deduces.
struct Control {
    const char* name;
    // Object name of the direct parent widget; a control moved into another container fails even
    // if it looks the same on screen.
    const char* parent;
    // Class name as the meta-object system knows it. It is matched with inherits(), so a subclass
    // of the named class passes too.
    const char* kind;
    // Left, top, width and height relative to the parent, not to the window. AllRB at 12, 20
    // inside GroupBox1 at 12, 308 therefore lies at 24, 328 on its page.
    QRect place;
    const char* caption;
    const char* hint;
};

// The two pages as the user sees them.
const Control controls[] = {
    {"Outline1", "ChannelsPage", "TOutline", {12, 8, 601, 297}, "", "Channel List"},
    {"GroupBox1", "ChannelsPage", "QGroupBox", {12, 308, 605, 49}, "", ""},
    {"AllRB", "GroupBox1", "QRadioButton", {12, 20, 37, 17}, "&All", "Show All Channels"},
    {"SelectRB", "GroupBox1", "QRadioButton", {48, 20, 69, 17}, "&Selected", "Show the selected channel(s)"},
    {"SelChanList", "GroupBox1", "QComboBox", {124, 16, 173, 24}, "", "Type channel name here"},
    {"Label2", "GroupBox1", "QLabel", {304, 20, 61, 16}, "Min. users", ""},
    {"SpinEdit1", "GroupBox1", "QSpinBox", {372, 15, 45, 26}, "", "Fix the lowest no of users channel here"},
    {"ckWNames", "GroupBox1", "QCheckBox", {428, 20, 65, 17}, "&Names", "Also get the users names"},
    {"ListGroupButton", "GroupBox1", "QPushButton", {496, 12, 97, 33}, "&List Channels",
     "Click to retrieve the channels"},
    {"Panel1", "ChannelsPage", "QFrame", {12, 360, 605, 37}, "", ""},
    {"Label3", "Panel1", "QLabel", {12, 8, 72, 16}, "Nick Name :", ""},
    {"PNickName", "Panel1", "QLabel", {88, 4, 97, 25}, "", "Your nick name in used"},
    {"Label5", "Panel1", "QLabel", {204, 8, 55, 16}, "Channel :", ""},
    {"PChannel", "Panel1", "QLabel", {264, 4, 229, 25}, "", "Channel you are joined"},
    {"LEDClock1", "Panel1", "TLEDClock", {504, 4, 85, 30}, "", "Current Local Time"},
    {"BigText2", "ChatPage", "TBigText", {0, 4, 621, 61}, "", "System Messages"},
    {"ListBox1", "ChatPage", "QListWidget", {0, 64, 105, 225}, "",
     "Users in the joined channel, double click to show his/her information"},
    {"BigText1", "ChatPage", "TBigText", {104, 64, 517, 225}, "", "Dialog Messages"},
    {"Label1", "ChatPage", "QLabel", {8, 300, 47, 16}, "Channel", ""},
    {"Topic", "ChatPage", "QComboBox", {64, 296, 149, 24}, "", "Channel Name"},
    {"JoinButton", "ChatPage", "QPushButton", {228, 296, 49, 25}, "&Join", "Click to join the specified channel"},
    {"LeaveButton", "ChatPage", "QPushButton", {292, 296, 57, 25}, "&Leave", "Leave the joined channel"},
    {"TopicLine", "ChatPage", "QLineEdit", {360, 296, 257, 24}, "", "Topic of this channel (if it has)"},
    {"Bevel1", "ChatPage", "QFrame", {8, 328, 185, 29}, "", ""},
    {"ServerName", "ChatPage", "QLabel", {12, 332, 177, 21}, "Not Connected", "Connected IRC Server"},
    {"Label4", "ChatPage", "QLabel", {200, 332, 14, 16}, "To", ""},
    {"UserName", "ChatPage", "QLineEdit", {220, 328, 113, 24}, "", "Set private message to this person"},
    {"Button1", "ChatPage", "QPushButton", {336, 328, 37, 25}, "A&LL", "Send message to all people in this channel"},
    {"FaceCB", "ChatPage", "QComboBox", {392, 332, 57, 20}, ":)", "Ending face"},
    {"AddFaceButton", "ChatPage", "QPushButton", {456, 328, 73, 25}, "Add &Face",
     "Click to add the specified face and send the message"},
    {"SendButton", "ChatPage", "QPushButton", {536, 328, 81, 25}, "S&end", "Send the message without adding the face"},
    {"SayRB", "ChatPage", "QRadioButton", {8, 372, 49, 17}, "&Say", "Select this one to say something"},
    {"NoticeRB", "ChatPage", "QRadioButton", {52, 372, 61, 17}, "&Notice", "Select this to make notice"},
    {"ActionRB", "ChatPage", "QRadioButton", {108, 372, 57, 17}, "&Action", "Select here to show your action"},
    {"Edit2", "ChatPage", "QLineEdit", {168, 364, 453, 29}, "", "Type your message here !"},
};

// Tries the widget kinds one after another; qobject_cast gives null for a kind that doesn't fit,
// and the next is tried. The four base classes are unrelated, so the order of the tests doesn't
// change the result.
QString captionOf(const QWidget* control)
{
    // Covers push buttons, radio buttons and check boxes at once. text() keeps the ampersand of
    // the keyboard shortcut, which is why the tables write "&Join" and not "Join".
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // For an editable combo box this is the text in its edit field, which need not be one of the
    // list's entries.
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    // Group boxes, frames, lists and spin boxes end up here. A null QString compares equal to an
    // empty one, so such a control matches a row with an empty caption.
    return {};
}

// Each control of the table on the form: its kind, page, place, caption and hint.
template <size_t N>
void expectControls(const QWidget* form, const Control (&table)[N])
{
    for (const Control& c : table) {
        // Adds the control's name to each failure inside the loop body; without it a wrong
        // rectangle would not say whose it is.
        SCOPED_TRACE(c.name);
        // The search goes down through all levels, so a control inside a group box or panel is
        // found from the form itself.
        auto* control = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        // A failed ASSERT leaves this helper, not the test that called it: the remaining rows go
        // unchecked and the caller carries on after the call. The EXPECT lines below let the loop
        // go on.
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(c.kind)) << control->metaObject()->className();
        ASSERT_NE(control->parentWidget(), nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        EXPECT_EQ(control->geometry(), c.place);
        EXPECT_EQ(captionOf(control), QString::fromUtf8(c.caption));
        EXPECT_EQ(control->toolTip(), QString::fromUtf8(c.hint));
    }
}

TEST_F(LayoutTest, EveryControlHasItsPlaceCaptionAndHint)
{
    expectControls(IRCForm, controls);
}

TEST_F(LayoutTest, TheWindowAndItsNotebook)
{
    EXPECT_EQ(IRCForm->windowTitle(), QStringLiteral("Chatova 1.0"));
    // size() leaves the window frame out, unlike the frameGeometry() that the test of the shown
    // window measures.
    EXPECT_EQ(IRCForm->size(), QSize(640, 480));
    EXPECT_EQ(IRCForm->toolTip(), QStringLiteral("Chatova 1.0 — Internet Relay Chat for one user"));
    EXPECT_FALSE(IRCForm->windowIcon().isNull());
    EXPECT_EQ(IRCForm->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(IRCForm->font().pointSize(), 10);

    QTabWidget* notebook = IRCForm->TabbedNotebook1;
    // Asserted before the tabs are read, so that indexes 0 and 1 are known to exist.
    ASSERT_EQ(notebook->count(), 2);
    EXPECT_EQ(notebook->tabText(0), QStringLiteral("Channels"));
    EXPECT_EQ(notebook->tabText(1), QStringLiteral("Chat"));
    EXPECT_EQ(notebook->currentIndex(), 0);
    // The tab bar has a font of its own and doesn't take the window's Arial 10.
    EXPECT_EQ(notebook->tabBar()->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(notebook->tabBar()->font().pointSize(), 8);
}

TEST_F(LayoutTest, ControlSettings)
{
    // Radio buttons with the same parent exclude each other. AllRB and SelectRB form one group
    // inside GroupBox1; SayRB, NoticeRB and ActionRB form another directly on the chat page, so
    // one button is checked in each.
    EXPECT_TRUE(IRCForm->SelectRB->isChecked());
    EXPECT_FALSE(IRCForm->AllRB->isChecked());
    EXPECT_TRUE(IRCForm->SayRB->isChecked());
    EXPECT_FALSE(IRCForm->NoticeRB->isChecked() || IRCForm->ActionRB->isChecked());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
    // Read-only rather than disabled: a long topic can be scrolled.
    EXPECT_TRUE(IRCForm->TopicLine->isReadOnly());
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_EQ(IRCForm->SpinEdit1->value(), 3);
    // The full int range has to be set explicitly, since a QSpinBox otherwise clamps its value to
    // 0 to 99.
    EXPECT_EQ(IRCForm->SpinEdit1->minimum(), INT_MIN);
    EXPECT_EQ(IRCForm->SpinEdit1->maximum(), INT_MAX);
    EXPECT_TRUE(IRCForm->ListBox1->isSortingEnabled());
    for (QComboBox* combo : {IRCForm->SelChanList, IRCForm->Topic, IRCForm->FaceCB}) {
        EXPECT_TRUE(combo->isEditable()) << combo->objectName().toStdString();
        // Enter belongs to the handlers, not to the combo box's own list.
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert) << combo->objectName().toStdString();
    }
    EXPECT_TRUE(IRCForm->Outline1->isHeaderHidden());

    // Fonts and colours of the table.
    for (QWidget* pane : {static_cast<QWidget*>(IRCForm->BigText1), static_cast<QWidget*>(IRCForm->BigText2)}) {
        EXPECT_EQ(pane->font().family(), QStringLiteral("Courier"));
        // pixelSize() gives -1 for a font set in points, so this also checks that the size was
        // given in pixels.
        EXPECT_EQ(pane->font().pixelSize(), 13);
    }
    EXPECT_EQ(IRCForm->BigText1->ScrollBars(), TBigText::ssBoth);
    EXPECT_EQ(IRCForm->BigText2->ScrollBars(), TBigText::ssBoth);
    EXPECT_EQ(IRCForm->FaceCB->font().family(), QStringLiteral("Courier"));
    for (QLabel* panel : {IRCForm->PNickName, IRCForm->PChannel}) {
        // A widget that hasn't been shown may not yet have the font and palette its style or style
        // sheet gives it. Polishing applies them now; without it the checks below could read the
        // defaults.
        panel->ensurePolished();
        EXPECT_TRUE(panel->font().italic());
        EXPECT_FALSE(panel->font().bold());
        EXPECT_EQ(panel->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        // The mask drops the vertical bits, so the check holds for any vertical alignment of the
        // text.
        EXPECT_EQ(panel->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }
    IRCForm->ServerName->ensurePolished();
    EXPECT_TRUE(IRCForm->ServerName->font().bold() && IRCForm->ServerName->font().italic());
    EXPECT_EQ(IRCForm->ServerName->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// 640 × 480 is the window's outer size, its frame included, and the
// notebook fills what the frame and the menu bar leave, at any size.
TEST_F(LayoutTest, TheWindowIs640By480OutsideAndTheNotebookFillsIt)
{
    IRCForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(IRCForm));
    // The frame belongs to the window system, and its size may reach the program some time after
    // the window is exposed. Hence the wait instead of a single comparison.
    EXPECT_TRUE(WaitUntil([] { return IRCForm->frameGeometry().size() == QSize(640, 480); }))
        << testing::PrintToString(IRCForm->frameGeometry());
    // The notebook's geometry is relative to the central widget, so equality with that widget's
    // rect() means it starts at 0, 0 and has the same size. The other two conditions tie the
    // central widget to the window's bottom edge and full width; its top is left open because the
    // menu bar lies above it.
    const auto fillsClientArea = [] {
        return IRCForm->TabbedNotebook1->geometry() == IRCForm->centralWidget()->rect()
               && IRCForm->centralWidget()->geometry().bottom() == IRCForm->rect().bottom()
               && IRCForm->centralWidget()->width() == IRCForm->width();
    };
    EXPECT_TRUE(WaitUntil(fillsClientArea)) << testing::PrintToString(IRCForm->TabbedNotebook1->geometry());
    // resize() sets the size without the frame. The same condition must hold again at the new
    // size, which fails if the notebook merely had a fixed geometry that fitted the first one.
    IRCForm->resize(1000, 700);
    EXPECT_TRUE(WaitUntil(fillsClientArea)) << testing::PrintToString(IRCForm->TabbedNotebook1->geometry());
}

// A caption has the room its text needs, beside a radio button's or check
// box's mark and in a label.
TEST_F(LayoutTest, CaptionsBesideTheirMarksAreNotCut)
{
    QList<QAbstractButton*> marked;
    for (QRadioButton* button : IRCForm->findChildren<QRadioButton*>())
        marked.append(button);
    for (QCheckBox* box : IRCForm->findChildren<QCheckBox*>())
        marked.append(box);
    // The five radio buttons and the check box ckWNames. A fixed count stops the test from passing
    // on an empty list and makes a newly added button show up here.
    ASSERT_EQ(marked.size(), 6);
    for (QAbstractButton* button : marked) {
        SCOPED_TRACE(button->objectName().toStdString());
        button->ensurePolished();
        // The style is asked as if it were about to paint the button: initFrom copies the
        // rectangle, state and font metrics, and the text is added by hand because initFrom knows
        // nothing of captions.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The cast gives a null pointer for the check box, which turns into false and selects the
        // check box's element below.
        const bool radio = qobject_cast<QRadioButton*>(button);
        const QRect caption = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        // The ampersand marks the shortcut letter and isn't drawn, so "&Say" is measured as "Say".
        // Leaving it in would ask for more room than the caption takes.
        const int textWidth = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&'));
        // QRect::right() is the last pixel inside, left + width - 1. Text 30 pixels wide in an
        // area starting at 20 thus needs right() to be at least 49.
        EXPECT_GE(caption.right(), caption.left() + textWidth - 1) << "caption " << testing::PrintToString(caption) << ", text " << textWidth;
        // Guards the other side: a style could report a caption area wide enough for the text that
        // reaches past the button's own edge, where it would be cut.
        EXPECT_LE(caption.right(), button->rect().right());
    }
    // The plain labels of both pages hold their captions too.
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
        auto* label = IRCForm->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        label->ensurePolished();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << name << " \"" << label->text().toStdString() << '"';
    }
}

// The clock's ground is the panel's: the clock shows as digits on the
// panel, not as a box of another grey.
TEST_F(LayoutTest, TheClockSharesItsPanelsColour)
{
    IRCForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(IRCForm));
    // The window as it shows, the notebook's page drawn behind the panel.
    const QImage window = IRCForm->grab().toImage();
    // The clock sits in a panel on a notebook page, so its corner is translated into window
    // coordinates. These serve directly as image pixels, which holds at a device pixel ratio of 1.
    const QRect clock(IRCForm->LEDClock1->mapTo(IRCForm, QPoint()), IRCForm->LEDClock1->size());
    // Inside the clock, left of its first cell (always blank or a space);
    // outside it, the panel between the channel field and the clock.
    const QColor ground = window.pixelColor(clock.left() + 1, clock.top() + 1);
    // In the panel's coordinates PChannel covers 264 to 492 and the clock begins at 504. Four
    // pixels left of the clock is 500, inside the gap, so the sample hits bare panel.
    const QColor around = window.pixelColor(clock.left() - 4, clock.center().y());
    EXPECT_EQ(ground, around) << ground.name().toStdString() << " on " << around.name().toStdString();
}

// A clock lower than its place in the form: the digits shrink with it and
// keep their bottom bars instead of being cut. (The window no longer gets
// lower than its design, so the clock's own rule is tried on the clock.)
TEST_F(LayoutTest, ALowerClockShrinksItsDigitsInsteadOfCuttingThem)
{
    TLEDClock* clock = IRCForm->LEDClock1;
    clock->SetText(QStringLiteral("20:08"));
    // Ten pixels lower than the 30 the form gives it; the width stays, so the height alone forces
    // the digits to shrink.
    clock->resize(clock->width(), 20);
    const QImage picture = clock->grab().toImage();
    const QColor ground = picture.pixelColor(0, 0);
    // Counts the pixels of one row that differ from the corner pixel, taken as ground. Unlit
    // segments have the ground's colour, as ComponentsWithoutAPlace checks, so they add nothing to
    // the count.
    const auto litIn = [&](int row) {
        int lit = 0;
        for (int x = 0; x < picture.width(); ++x)
            lit += picture.pixelColor(x, row) != ground;
        return lit;
    };
    // An empty last row shows that the digits end above the edge. Digits drawn at full height and
    // cut off would leave lit pixels here.
    EXPECT_EQ(litIn(picture.height() - 1), 0) << "the digits run off the bottom";
    // The bottom bars of "2", "0", "0" and "8": a wide lit row in the lower part.
    int widest = 0;
    // For a picture 20 pixels high the search covers rows 15 to 19. Starting this low keeps the
    // digits' top and middle bars from being taken for the bottom ones.
    for (int row = picture.height() * 3 / 4; row < picture.height(); ++row)
        widest = std::max(widest, litIn(row));
    // Four digits with at least five lit pixels each, 20 in one row.
    EXPECT_GE(widest, 4 * 5);
}

// The main window's clock shows a new minute within a second of it: two
// ticks of its own timer, at 12:00:59.5 and 12:01:00.2, show "12:01".
TEST_F(LayoutTest, TheClockShowsTheNewMinuteAtTheNextTick)
{
    // Static, so that the lambda below can use it without a capture. The separate assignment
    // starts the count afresh when the test runs again in the same process.
    static int ticks;
    ticks = 0;
    // Counts readings of the time, not timer events. The first reading gives 12:00:59.5 and each
    // later one 12:01:00.2, so an extra tick doesn't spoil the result.
    TLEDClock::CurrentTime = [] { return ++ticks == 1 ? QTime(12, 0, 59, 500) : QTime(12, 1, 0, 200); };
    TLEDClock* clock = IRCForm->LEDClock1;
    // Uses up the first reading by hand. The second has to come from the clock's own timer while
    // WaitUntil runs.
    clock->TimerTick();
    // Compares just the first Digits() characters, since Text() may hold more than that.
    EXPECT_EQ(clock->Text().left(clock->Digits()), QStringLiteral("12:00"));
    // The interval is 500 ms, so a limit of 1500 ms leaves room for a late timer.
    const bool shown = WaitUntil([&] { return ticks >= 2; }, 1500);
    // Put back before the assertion below. A failed ASSERT leaves the test at once, and the
    // made-up time would then stay in force for later tests.
    TLEDClock::CurrentTime = &QTime::currentTime;
    ASSERT_TRUE(shown) << "no second tick within a second and a half";
    EXPECT_EQ(clock->Text().left(clock->Digits()), QStringLiteral("12:01"));
}

TEST_F(LayoutTest, ComponentsWithoutAPlace)
{
    ASSERT_NE(IRCForm->Timer1, nullptr);
    // The timer must exist but stand still until something starts it.
    EXPECT_EQ(IRCForm->Timer1->Interval(), 0);
    EXPECT_FALSE(IRCForm->Timer1->IsRunning());
    ASSERT_NE(IRCForm->ClientSocket1, nullptr);
    ASSERT_NE(IRCForm->BalloonHint1, nullptr);
    EXPECT_TRUE(IRCForm->BalloonHint1->Active());
    EXPECT_EQ(IRCForm->BalloonHint1->MaxWidth(), -4);
    EXPECT_EQ(IRCForm->BalloonHint1->Position(), bpAboveRight);
    EXPECT_EQ(IRCForm->BalloonHint1->ShadowDepth(), 8);
    EXPECT_EQ(IRCForm->BalloonHint1->Shape(), bsRoundRect);

    TLEDClock* clock = IRCForm->LEDClock1;
    // Ground and unlit segments share one colour, so unlit segments can't be seen. The tests that
    // read the clock's pixels depend on this.
    EXPECT_EQ(clock->BackColor(), clBtnFace);
    EXPECT_EQ(clock->UnlitColor(), clBtnFace);
    EXPECT_EQ(clock->LitColor(), clBlack);
    EXPECT_EQ(clock->SegmentSize(), 2);
    EXPECT_EQ(clock->Interval(), 500); // the minute shown changes within a second of the real one
    EXPECT_FALSE(clock->ShowSeconds());
}

TEST_F(LayoutTest, TheComponentListHoldsAllSixtyEightInFormOrder)
{
    const QList<QObject*>& components = IRCForm->Components();
    // Names are compared as a whole list, so a failure shows both sequences, and a swapped pair
    // fails as much as a missing component.
    QStringList names;
    for (const QObject* component : components)
        names.append(component->objectName());
    QStringList expected{"TabbedNotebook1"};
    // The rows of the controls table stand in the form's own order. Sorting that table or moving a
    // row would break this test while the geometry test still passed.
    for (const Control& c : controls)
        expected.append(QString::fromLatin1(c.name));
    expected += QStringList{"MainMenu1",       "IRCServer1",  "Connect1",       "Disconnect1",    "Reconnect1",
                            "Information1",
                            "VERSION1",        "STATS1",      "LINKS1",         "TIME1",          "DESCRIPTION1",
                            "Administrator1",  "Debug1",      "Exit1",          "Setting1",       "Channel1",
                            "User1",           "Topic1",      "ChangeNickname1", "Preference1",   "KeepLogs1",
                            "Admin1",
                            "BeOperator1",     "SUMMON1",     "Invite1",        "Kick1",          "Query1",
                            "Whois1",          "Whowas1",     "ClientSocket1",  "Timer1",         "BalloonHint1"};
    EXPECT_EQ(names, expected);
    // One notebook, the 35 rows of the controls table and the 32 names added after them make 68.
    EXPECT_EQ(components.size(), 68);
}

// Focus order within each parent, as the user tabs through the pages.
TEST_F(LayoutTest, TabOrder)
{
    // One list for each page. Labels, frames and the text panes are left out, and the walk below
    // passes over whatever lies between two listed names.
    const std::vector<const char*> orders[] = {
        {"AllRB", "SelectRB", "SpinEdit1", "ListGroupButton", "ckWNames", "SelChanList", "Outline1"},
        {"Edit2", "JoinButton", "LeaveButton", "ListBox1", "UserName", "TopicLine", "Topic", "Button1", "SayRB",
         "NoticeRB", "ActionRB", "FaceCB", "AddFaceButton", "SendButton"},
    };
    for (const auto& order : orders) {
        QWidget* first = IRCForm->findChild<QWidget*>(QString::fromLatin1(order.front()));
        ASSERT_NE(first, nullptr);
        // Carried over from one name to the next, so each search begins where the last one ended.
        // If the chain ran A, C, B while A, B, C was wanted, B would be found, but the search for
        // C would come back to A and fail.
        QWidget* at = first;
        for (size_t i = 1; i < order.size(); ++i) {
            QWidget* wanted = IRCForm->findChild<QWidget*>(QString::fromLatin1(order[i]));
            ASSERT_NE(wanted, nullptr) << order[i];
            // Skip the widgets Qt puts inside controls (a combo box's edit...).
            int steps = 0;
            // The focus chain is a ring. Coming back to the first widget means the wanted one
            // wasn't met after the previous one; the step limit ends the loop if the chain doesn't
            // lead back there.
            do {
                at = at->nextInFocusChain();
            } while (at != wanted && at != first && ++steps < 1000);
            ASSERT_EQ(at, wanted) << order[i] << " does not follow " << order[i - 1];
        }
    }
}

// One expected menu entry. The defaults let a row name just the exceptions: Disconnect1 is
// disabled, Debug1 both disabled and hidden.
struct Entry {
    // 0 for a menu in the menu bar, one more for each submenu: IRCServer1 is 0, Information1 is 1
    // and VERSION1 is 2.
    int depth;
    const char* name;
    const char* caption;
    bool enabled = true;
    bool visible = true;
};

TEST_F(LayoutTest, MenuTree)
{
    // Each menu is followed directly by its entries, the order in which walk visits them. A row
    // placed elsewhere fails even if its depth is right.
    const Entry tree[] = {
        {0, "IRCServer1", "&IRC Server"},
        {1, "Connect1", "&Connect"},
        {1, "Disconnect1", "&Disconnect", false},
        {1, "Reconnect1", "Reconnect automatically"},
        {1, "Information1", "&Information"},
        {2, "VERSION1", "&Version"},
        {2, "STATS1", "&Stats"},
        {2, "LINKS1", "&Links"},
        {2, "TIME1", "&Time"},
        {2, "DESCRIPTION1", "&Description"},
        {2, "Administrator1", "&Adminstrator"},
        {1, "Debug1", "&Debug", false, false},
        {1, "Exit1", "E&xit"},
        {0, "Setting1", "Se&tting"},
        {1, "Channel1", "&Channel Mode"},
        {1, "User1", "&User Mode"},
        {1, "Topic1", "&Topic"},
        {1, "ChangeNickname1", "Change &Nickname"},
        {1, "Preference1", "&Preference"},
        {1, "KeepLogs1", "Keep &logs"},
        {0, "Admin1", "A&dmin"},
        {1, "BeOperator1", "Be &Operator"},
        {1, "SUMMON1", "&Summon"},
        {1, "Invite1", "&Invite"},
        {1, "Kick1", "&Kick"},
        {0, "Query1", "&Query"},
        {1, "Whois1", "&Whois"},
        {1, "Whowas1", "W&howas"},
    };
    struct Found {
        int depth;
        QString name;
        bool enabled;
        bool visible;
    };
    std::vector<Found> found;
    // A std::function and not auto, because the lambda calls itself by name and its type must be
    // known inside its own body.
    std::function<void(QWidget*, int)> walk = [&](QWidget* menu, int depth) {
        for (QAction* action : menu->actions()) {
            QMenu* submenu = QMenu::menuInAction(action);
            // For an entry that opens a submenu the object name sits on the QMenu, not on the
            // action that stands for it in the parent menu. Enabled and visible are read from the
            // action in both cases.
            found.push_back({depth, submenu ? submenu->objectName() : action->objectName(), action->isEnabled(),
                             action->isVisible()});
            if (submenu)
                walk(submenu, depth + 1);
        }
    };
    walk(IRCForm->MainMenu1, 0);
    // The loop below indexes both lists together, so a difference in length has to end the test
    // first.
    ASSERT_EQ(found.size(), std::size(tree));
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(tree[i].name);
        EXPECT_EQ(found[i].depth, tree[i].depth);
        EXPECT_EQ(found[i].name, QString::fromLatin1(tree[i].name));
        EXPECT_EQ(found[i].enabled, tree[i].enabled);
        EXPECT_EQ(found[i].visible, tree[i].visible);
        QObject* object = IRCForm->findChild<QObject*>(QString::fromLatin1(tree[i].name));
        ASSERT_NE(object, nullptr);
        // The name leads to either a QMenu or a QAction; the first keeps its caption in title(),
        // the second in text().
        const QString caption = qobject_cast<QMenu*>(object) ? static_cast<QMenu*>(object)->title()
                                                             : static_cast<QAction*>(object)->text();
        EXPECT_EQ(caption, QString::fromLatin1(tree[i].caption));
    }
}

// One binding of a control to a handler, as the form states it: an event
// property of the control, menu entry or form.
struct Binding {
    QString sender;
    // The property's full name, its "On" included, as in "OnClick".
    QString event;
    QString handler;
    // Compares all three members, which lets whole vectors of bindings be compared in one
    // EXPECT_EQ.
    friend bool operator==(const Binding&, const Binding&) = default;
};

// GoogleTest finds this by the argument's type and uses it in failure messages, which then read
// "Connect1.OnClick = Connect1Click" and not as raw bytes.
void PrintTo(const Binding& b, std::ostream* out)
{
    *out << b.sender.toStdString() << '.' << b.event.toStdString() << " = " << b.handler.toStdString();
}

// Orders by sender and event joined, so ListBox1's OnClick comes before its OnDblClick. The
// handler is left out, since an object holds one value for each property.
bool byName(const Binding& a, const Binding& b)
{
    return a.sender + a.event < b.sender + b.event;
}

// Every event property of the form and its descendants, in name order.
std::vector<Binding> bindingsOf(QObject* form)
{
    std::vector<Binding> bindings;
    // findChildren doesn't return the object it is called on. The form goes in by hand, or its own
    // OnActivate and OnResize would be missing.
    QList<QObject*> objects{form};
    objects += form->findChildren<QObject*>();
    // Looks at dynamic properties alone, those set at run time without a Q_PROPERTY declaration,
    // so Qt's built-in properties can't slip in. The "On" prefix then separates events from other
    // dynamic properties.
    for (const QObject* object : objects)
        for (const QByteArray& name : object->dynamicPropertyNames())
            if (name.startsWith("On"))
                bindings.push_back(
                    {object->objectName(), QString::fromLatin1(name), object->property(name.constData()).toString()});
    // The order of findChildren follows the object tree. Sorting both sides by the same rule keeps
    // a moved control from failing a test about bindings.
    std::sort(bindings.begin(), bindings.end(), byName);
    return bindings;
}

TEST_F(LayoutTest, MenusAndButtonsAreBoundToTheirHandlers)
{
    const std::pair<const char*, const char*> clicks[] = {
        {"Connect1", "Connect1Click"},
        {"Disconnect1", "Disconnect1Click"},
        {"Reconnect1", "Reconnect1Click"},
        {"VERSION1", "VERSION1Click"},
        {"STATS1", "STATS1Click"},
        {"LINKS1", "LINKS1Click"},
        {"TIME1", "TIME1Click"},
        {"DESCRIPTION1", "DESCRIPTION1Click"},
        {"Administrator1", "Administrator1Click"},
        {"Debug1", "Debug1Click"},
        {"Exit1", "Exit1Click"},
        {"Channel1", "Channel1Click"},
        {"User1", "User1Click"},
        {"Topic1", "Topic1Click"},
        {"ChangeNickname1", "ChangeNickname1Click"},
        {"Preference1", "Preference1Click"},
        {"KeepLogs1", "KeepLogs1Click"},
        {"BeOperator1", "BeOperator1Click"},
        {"SUMMON1", "SUMMON1Click"},
        {"Invite1", "Invite1Click"},
        {"Kick1", "Kick1Click"},
        {"Whois1", "Whois1Click"},
        {"Whowas1", "Whowas1Click"},
    };
    std::vector<Binding> expected;
    for (auto [sender, handler] : clicks)
        expected.push_back({sender, "OnClick", handler});
    // Here the handler's name is the button's name with "Click" added, so JoinButton gives
    // JoinButtonClick.
    for (const char* button : {"ListGroupButton", "JoinButton", "LeaveButton", "Button1", "AddFaceButton", "SendButton"})
        expected.push_back({button, "OnClick", QString::fromLatin1(button) + "Click"});
    expected.push_back({"SelChanList", "OnChange", "SelChanListChange"});
    expected.push_back({"Topic", "OnClick", "TopicClick"});
    expected.push_back({"ListBox1", "OnClick", "ListBox1Click"});

    // The events Qt has no signal for.
    const std::vector<Binding> events = {
        {"TIRCForm", "OnActivate", "FormActivate"},     {"TIRCForm", "OnResize", "FormResize"},
        {"Outline1", "OnDblClick", "Outline1DblClick"}, {"SelChanList", "OnKeyDown", "SelChanListKeyDown"},
        {"ListBox1", "OnDblClick", "ListBox1DblClick"}, {"Topic", "OnKeyDown", "TopicKeyDown"},
        {"Edit2", "OnKeyDown", "Edit2KeyDown"},
    };
    expected.insert(expected.end(), events.begin(), events.end());
    std::sort(expected.begin(), expected.end(), byName);
    // The lists must match entirely: a binding that was added to the form but not here fails just
    // like one that was lost.
    EXPECT_EQ(bindingsOf(IRCForm), expected);

    // OK and Cancel of the Account page share the handlers of the Personal page's pair, so four
    // buttons lead to two handlers.
    std::vector<Binding> preferences = {{"CancelBtn", "OnClick", "CancelBtnClick"},
                                        {"OKBtn", "OnClick", "OKBtnClick"},
                                        {"AccountCancelBtn", "OnClick", "CancelBtnClick"},
                                        {"AccountOKBtn", "OnClick", "OKBtnClick"},
                                        {"CertificateBtn", "OnClick", "CertificateBtnClick"},
                                        {"KeyBtn", "OnClick", "KeyBtnClick"},
                                        {"tMechanism", "OnClick", "tMechanismClick"}};
    std::sort(preferences.begin(), preferences.end(), byName);
    EXPECT_EQ(bindingsOf(SetupDlg), preferences);
}

// Every binding of the forms this shell owns resolves to a handler that
// exists, on a control with that event: a missing or misspelt name fails
// here.
TEST_F(LayoutTest, EveryBindingResolves)
{
    // The test above compares names as text and can't tell whether a handler stands behind them;
    // the binders of both forms report that here.
    const QStringList unresolved = IRCForm->Binder().Unresolved() + SetupDlg->Binder().Unresolved();
    EXPECT_TRUE(unresolved.isEmpty()) << unresolved.join(QStringLiteral("\n")).toStdString();
}

// Labels show nicks, channel and server names that come from the network:
// every label of every form takes its text as typed, never as markup.
TEST_F(LayoutTest, EveryLabelShowsItsTextAsTyped)
{
    int labels = 0;
    // Takes in hidden windows as well, so a dialog needn't be shown for its labels to be checked.
    for (QWidget* form : QApplication::topLevelWidgets())
        for (const QLabel* label : form->findChildren<QLabel*>()) {
            ++labels;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    // Keeps the loop from passing with few or no labels found. The tables here list 8 labels on
    // the main window and 12 in the preference dialog, so the other forms have to supply at least
    // four.
    EXPECT_GE(labels, 24);
}

TEST_F(LayoutTest, ActivatingTheWindowRunsFormActivate)
{
    IRCForm->show();
    // Activation reaches the form as an event, not as a direct call, so its effect is waited for
    // below.
    QApplication::setActiveWindow(IRCForm);
    // QTRY_* report to QTest, not to this runner: wait, then assert here.
    ASSERT_TRUE(WaitUntil([] { return FormInitialised; }));
    EXPECT_TRUE(ConnectDlg->isVisible());
}

TEST_F(LayoutTest, PreferenceShowsTheDialogWithoutBlocking)
{
    // Called directly, so this test doesn't depend on the window system activating a window.
    IRCForm->FormActivate();
    // Asserted first: if the dialog were visible already, the check after trigger() would prove
    // nothing.
    ASSERT_FALSE(SetupDlg->isVisible());
    IRCForm->Preference1->trigger(); // returns at once: the dialog is not modal
    EXPECT_TRUE(SetupDlg->isVisible());
    EXPECT_FALSE(SetupDlg->isModal());
}

TEST_F(LayoutTest, PreferenceDialog)
{
    EXPECT_EQ(SetupDlg->windowTitle(), QStringLiteral("Preference"));
    EXPECT_EQ(SetupDlg->width(), 427);
    EXPECT_EQ(SetupDlg->pos(), QPoint(208, 160));
    EXPECT_TRUE(SetupDlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(SetupDlg->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(SetupDlg->font().family(), QStringLiteral("System"));
    EXPECT_EQ(SetupDlg->font().pointSize(), 10);
    EXPECT_EQ(SetupDlg->TabbedNotebook1->geometry(), SetupDlg->rect());
    ASSERT_EQ(SetupDlg->TabbedNotebook1->count(), 2);
    EXPECT_EQ(SetupDlg->TabbedNotebook1->tabText(0), QStringLiteral("Personal"));
    EXPECT_EQ(SetupDlg->TabbedNotebook1->tabText(1), QStringLiteral("Account"));

    const Control fields[] = {
        {"Label1", "PersonalPage", "QLabel", {8, 28, 72, 16}, "Real Name", ""},
        {"tRealName", "PersonalPage", "QLineEdit", {116, 28, 265, 24}, "", ""},
        {"Label2", "PersonalPage", "QLabel", {8, 64, 70, 16}, "Nick Name", ""},
        {"tNickName", "PersonalPage", "QLineEdit", {116, 64, 121, 24}, "", ""},
        {"Label3", "PersonalPage", "QLabel", {8, 100, 82, 16}, "Nick Name 2", ""},
        {"tNickName2", "PersonalPage", "QLineEdit", {116, 100, 121, 24}, "", ""},
        {"Label4", "PersonalPage", "QLabel", {8, 136, 93, 16}, "Default Server", ""},
        {"tServerName", "PersonalPage", "QLineEdit", {116, 136, 265, 24}, "", ""},
        {"Label5", "PersonalPage", "QLabel", {8, 172, 103, 16}, "Default Channel", ""},
        {"tChannel", "PersonalPage", "QLineEdit", {116, 172, 265, 24}, "", ""},
        {"OKBtn", "PersonalPage", "QPushButton", {108, 230, 77, 27}, "OK", ""},
        {"CancelBtn", "PersonalPage", "QPushButton", {228, 230, 77, 27}, "Cancel", ""},
    };
    expectControls(SetupDlg, fields);
    // Shown before the buttons are checked, because the page gets its final size when the notebook
    // lays it out and rect() is read below.
    SetupDlg->show();
    // The Default Channel field starts at 172 and is 24 high, so its bottom() is 195; with the
    // buttons at 230 the gap is 230 - 195 - 1 = 34.
    for (QPushButton* button : {SetupDlg->OKBtn, SetupDlg->CancelBtn}) {
        EXPECT_EQ(button->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(button->font().pointSize(), 8);
        EXPECT_TRUE(button->font().bold());
        // 34 pixels below the Default Channel field, and wholly on the page.
        EXPECT_EQ(button->y() - SetupDlg->tChannel->geometry().bottom() - 1, 34);
        EXPECT_TRUE(SetupDlg->PersonalPage->rect().contains(button->geometry())) << testing::PrintToString(SetupDlg->PersonalPage->rect());
    }
    EXPECT_TRUE(SetupDlg->OKBtn->isDefault());
}

// The Account page in the Personal page's style: labels at the left, the
// fields in one column, OK and Cancel where the Personal page has them.
TEST_F(LayoutTest, AccountPage)
{
    // The right edges line up: a full field ends at 116 + 265 = 381, and a "..." button at 353 +
    // 28 = 381, four pixels after its shorter field.
    const Control fields[] = {
        {"Label6", "AccountPage", "QLabel", {8, 18, 90, 16}, "Login", ""},
        {"tMechanism", "AccountPage", "QComboBox", {116, 14, 121, 24}, "None", ""},
        {"Label7", "AccountPage", "QLabel", {8, 48, 100, 16}, "Account Name", ""},
        {"tAccountName", "AccountPage", "QLineEdit", {116, 44, 265, 24}, "", ""},
        {"Label8", "AccountPage", "QLabel", {8, 78, 70, 16}, "Password", ""},
        {"tPassword", "AccountPage", "QLineEdit", {116, 74, 265, 24}, "", ""},
        {"Label9", "AccountPage", "QLabel", {8, 108, 80, 16}, "Certificate", ""},
        {"tCertificate", "AccountPage", "QLineEdit", {116, 104, 233, 24}, "", ""},
        {"CertificateBtn", "AccountPage", "QPushButton", {353, 104, 28, 24}, "...", "Choose the client certificate (PEM)"},
        {"Label10", "AccountPage", "QLabel", {8, 138, 40, 16}, "Key", ""},
        {"tKey", "AccountPage", "QLineEdit", {116, 134, 233, 24}, "", ""},
        {"KeyBtn", "AccountPage", "QPushButton", {353, 134, 28, 24}, "...", "Choose the certificate's private key (PEM)"},
        {"Label11", "AccountPage", "QLabel", {8, 168, 100, 16}, "If Login Fails", ""},
        {"tOnFailure", "AccountPage", "QComboBox", {116, 164, 265, 24}, "Go on without the account", ""},
        {"Label12", "AccountPage", "QLabel", {8, 198, 108, 16}, "Server Password", ""},
        {"tServerPassword", "AccountPage", "QLineEdit", {116, 194, 265, 24}, "", ""},
        {"AccountOKBtn", "AccountPage", "QPushButton", {108, 230, 77, 27}, "OK", ""},
        {"AccountCancelBtn", "AccountPage", "QPushButton", {228, 230, 77, 27}, "Cancel", ""},
    };
    // Comes before the comparison, so the captions of the two combo boxes are those the dialog has
    // after activation.
    IRCForm->FormActivate();
    expectControls(SetupDlg, fields);
    // What is typed into a password field is never shown.
    EXPECT_EQ(SetupDlg->tPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(SetupDlg->tServerPassword->echoMode(), QLineEdit::Password);
    // Enter presses the OK of the page shown.
    SetupDlg->TabbedNotebook1->setCurrentWidget(SetupDlg->AccountPage);
    EXPECT_TRUE(SetupDlg->AccountOKBtn->isDefault());
    // Both buttons are checked, because the default has to leave the hidden page's OK as well as
    // reach the visible one.
    EXPECT_FALSE(SetupDlg->OKBtn->isDefault());
    // Going back shows that the default follows the page in both directions and isn't moved just
    // once.
    SetupDlg->TabbedNotebook1->setCurrentWidget(SetupDlg->PersonalPage);
    EXPECT_TRUE(SetupDlg->OKBtn->isDefault());
    EXPECT_EQ(SetupDlg->AccountOKBtn->font(), SetupDlg->OKBtn->font());
}

} // namespace
