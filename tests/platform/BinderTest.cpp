/*
 * Checks how TBinder connects handlers named in string properties such as OnClick to the slots of
 * a form. Most tests set such properties on the form, its controls or an action, build a binder
 * over the form, call BindEventProperties, and then send simulated input or emit signals.
 * BindSignal is tested as the direct way to tie one signal of a component outside the form to a
 * slot by name. The slots of the two form classes record senders and counts for the checks, while
 * names that did not bind are read back from Unresolved.
 */
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/Wait.h"
#include "platform/Binder.h"
#include "platform/Exception.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A form with one handler of each shape, recording what they were given.
class TProbeForm : public QWidget {
    Q_OBJECT
public:
    TProbeForm()
    {
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit1"));
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("List1"));
        // The form has no layout, so the list gets a fixed 100 by 100 area; the double-click test
        // aims at (50, 50) inside it.
        list->setGeometry(0, 30, 100, 100);
    }

    QLineEdit* edit;
    QListWidget* list;
    // Filled before the handler clears anything, so a consumed key still appears here with its
    // code.
    QList<std::pair<int, Qt::KeyboardModifiers>> keys;
    QObject* lastSender = nullptr;
    int dblClicks = 0;
    int activations = 0;
    int resizes = 0;
    int ticks = 0;
    // No key pressed in these tests has the code -1, so by default each key passes through.
    int consumeKey = -1; // the key code the key handler clears

public slots:
    // Key is a reference: setting it to 0 is how a handler tells the binder that the control must
    // not get the key.
    void Edit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
    {
        lastSender = Sender;
        keys.append({Key, Shift});
        if (Key == consumeKey)
            Key = 0;
    }
    void List1DblClick(QObject* Sender)
    {
        lastSender = Sender;
        ++dblClicks;
    }
    void FormActivate(QObject*) { ++activations; }
    void FormResize(QObject*) { ++resizes; }
    // Has no parameters, to match TTicker::OnTimer, which carries no sender.
    void Timer1Timer() { ++ticks; }
    // The lone int fits neither OnDblClick nor OnTimer, so binding by this name has to fail on the
    // parameters.
    void WrongShape(int) {}
};

// A component outside the form whose signal has no arguments; BindSignal finds the signal by its
// name through the meta-object that Q_OBJECT provides.
class TTicker : public QObject {
    Q_OBJECT
signals:
    void OnTimer();
};

TEST(TBinder, KeyDownPassesKeyCodesAndAClearedKeyIsConsumed)
{
    TProbeForm form;
    form.edit->setProperty("OnKeyDown", QStringLiteral("Edit1KeyDown"));
    TBinder binder(&form);
    binder.BindEventProperties();
    ASSERT_TRUE(binder.Unresolved().isEmpty()) << binder.Unresolved().join(' ').toStdString();

    QTest::keyClick(form.edit, Qt::Key_Return);
    // QTest presses the Ctrl key before Escape, so the four clicks up to Key_7 give five recorded
    // presses.
    QTest::keyClick(form.edit, Qt::Key_Escape, Qt::ControlModifier);
    QTest::keyClick(form.edit, Qt::Key_A);
    QTest::keyClick(form.edit, Qt::Key_7);
    using Press = std::pair<int, Qt::KeyboardModifiers>;
    EXPECT_EQ(form.keys, (QList<Press>{{13, Qt::NoModifier},
                                       {17, Qt::ControlModifier}, // the Ctrl key itself
                                       {27, Qt::ControlModifier},
                                       {65, Qt::NoModifier},
                                       {55, Qt::NoModifier}}));
    EXPECT_EQ(form.lastSender, form.edit);
    // Return and Escape type nothing. Key_A without Shift types a small a although its code is 65,
    // the code of the capital.
    EXPECT_EQ(form.edit->text(), QStringLiteral("a7")) << "keys left alone reach the edit";

    // 'B' is 66, the code the handler sees for Key_B even though the typed letter would be small.
    // The handler turns it into 0, so b is missing from the text while c, which is not consumed,
    // arrives.
    form.consumeKey = 'B';
    QTest::keyClick(form.edit, Qt::Key_B);
    QTest::keyClick(form.edit, Qt::Key_C);
    EXPECT_EQ(form.edit->text(), QStringLiteral("a7c")) << "a cleared key never reaches the edit";
}

TEST(TBinder, KeyDownOfAnEditableComboBoxReachesItsHandler)
{
    TProbeForm form;
    auto* combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("Combo1"));
    // Making the box editable creates its inner edit field, so it comes before the binding.
    combo->setEditable(true);
    combo->setProperty("OnKeyDown", QStringLiteral("Edit1KeyDown"));
    TBinder binder(&form);
    binder.BindEventProperties();
    form.show();
    QApplication::setActiveWindow(&form);
    // Without an active window QApplication::focusWidget() would be null, and the key click needs
    // a widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    combo->setFocus();
    // Typing goes to whatever has the focus; the combo box's edit field
    // hands its focus to the combo box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // One entry means the press is not reported a second time for the inner field; the assertion
    // also guards the access to keys[0].
    ASSERT_EQ(form.keys.size(), 1);
    EXPECT_EQ(form.keys[0].first, 13);
    EXPECT_EQ(form.lastSender, combo);
}

TEST(TBinder, KeyCodes)
{
    // Return and Enter share code 13. Letters and digits have the codes of their capital ASCII
    // characters, and function keys count up from 112, so F12 is 112 + 11 = 123.
    const std::pair<int, int> cases[] = {
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27}, {Qt::Key_Tab, 9},   {Qt::Key_Backspace, 8},
        {Qt::Key_Space, 32},  {Qt::Key_Left, 37},  {Qt::Key_Down, 40},   {Qt::Key_Delete, 46}, {Qt::Key_Z, 90},
        {Qt::Key_0, 48},      {Qt::Key_F1, 112},   {Qt::Key_F12, 123},
    };
    for (auto [qtKey, code] : cases)
        EXPECT_EQ(TBinder::KeyCode(qtKey), code) << qtKey;
}

TEST(TBinder, DoubleClickOnAScrollingControlReachesItsHandler)
{
    TProbeForm form;
    form.list->setProperty("OnDblClick", QStringLiteral("List1DblClick"));
    TBinder binder(&form);
    binder.BindEventProperties();
    ASSERT_TRUE(binder.Unresolved().isEmpty());
    form.show();
    // A scroll area receives its mouse events through its viewport, so the click goes there, yet
    // the handler must be given the list itself as sender.
    QTest::mouseDClick(form.list->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(form.dblClicks, 1);
    EXPECT_EQ(form.lastSender, form.list);
}

TEST(TBinder, ResizeAndActivationOfTheFormReachTheirHandlers)
{
    // Here the properties sit on the root form itself, not on one of its children.
    TProbeForm form;
    form.setProperty("OnActivate", QStringLiteral("FormActivate"));
    form.setProperty("OnResize", QStringLiteral("FormResize"));
    TBinder binder(&form);
    binder.BindEventProperties();
    ASSERT_TRUE(binder.Unresolved().isEmpty());
    form.resize(300, 200);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The window system decides how often a window is activated while it is being shown, so only a
    // lower bound is checked.
    EXPECT_GE(form.activations, 1);
    // Showing the form may already have caused resizes, so the check counts from here; going from
    // 300 to 320 wide is a real change of size.
    const int before = form.resizes;
    form.resize(320, 200);
    // QTest's own waiting checks report to QTest, not to this runner.
    EXPECT_TRUE(WaitUntil([&] { return form.resizes > before; }));
}

TEST(TBinder, SignalsOfComponentsBindByName)
{
    TProbeForm form;
    TTicker ticker;
    ticker.setObjectName(QStringLiteral("Timer1"));
    TBinder binder(&form);
    // The handler is looked up on the form the binder was built with, not on the ticker.
    binder.BindSignal(&ticker, "OnTimer", "Timer1Timer");
    ASSERT_TRUE(binder.Unresolved().isEmpty());
    emit ticker.OnTimer();
    // No events are processed in between, so the handler must have run during the emission.
    EXPECT_EQ(form.ticks, 1);
}

TEST(TBinder, EveryNameThatCannotBeFoundIsReported)
{
    TProbeForm form;
    form.edit->setProperty("OnKeyDown", QStringLiteral("NoSuchHandler"));
    form.list->setProperty("OnDblClick", QStringLiteral("WrongShape")); // exists, other parameters
    // A valid binding among the bad ones, which must stay out of the report.
    form.setProperty("OnResize", QStringLiteral("FormResize"));
    TTicker ticker;
    ticker.setObjectName(QStringLiteral("Timer1"));
    TBinder binder(&form);
    binder.BindEventProperties();
    binder.BindSignal(&ticker, "OnTimer", "Missing");
    // Here the handler exists and the signal does not.
    binder.BindSignal(&ticker, "OnNothing", "Timer1Timer");
    binder.BindSignal(&ticker, "OnTimer", "WrongShape");
    // Entries read object.event = handler. The two found by BindEventProperties come first, in the
    // order the controls were created, followed by the BindSignal failures in call order.
    EXPECT_EQ(binder.Unresolved(), QStringList({
                                       "Edit1.OnKeyDown = NoSuchHandler",
                                       "List1.OnDblClick = WrongShape",
                                       "Timer1.OnTimer = Missing",
                                       "Timer1.OnNothing = Timer1Timer",
                                       "Timer1.OnTimer = WrongShape",
                                   }));
}

// A form with controls of each signalled event and a handler that raises
// while `failing` is set.
class TFailingForm : public QWidget {
    Q_OBJECT
public:
    TFailingForm()
    {
        button = new QPushButton(QStringLiteral("Go"), this);
        button->setObjectName(QStringLiteral("Button1"));
        button->setGeometry(0, 0, 80, 30);
        // An action is a child object but not a widget, so the binder has to look beyond the
        // form's child widgets to find it.
        action = new QAction(QStringLiteral("Go"), this);
        action->setObjectName(QStringLiteral("Action1"));
        combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("Combo1"));
        combo->setEditable(true);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit1"));
    }

    QPushButton* button;
    QAction* action;
    QComboBox* combo;
    QLineEdit* edit;
    bool failing = false;
    // Fire appends before it raises, so failed calls are counted too.
    QList<QObject*> senders; // of each call

public slots:
    void Fire(QObject* Sender)
    {
        senders.append(Sender);
        // The text starts with the sender's object name, so a sender used with failing set needs a
        // name for the check on the error box.
        if (failing)
            throw Exception(Sender->objectName() + QStringLiteral(" failed"));
    }
    // Leaves the key code alone, so whether or not Fire raises, the typed letter is still due to
    // the edit.
    void Edit1KeyDown(QObject* Sender, int&, Qt::KeyboardModifiers) { Fire(Sender); }
};

// Unlike TTicker, its signal passes the sender along, which lets it bind to Fire.
class TSource : public QObject {
    Q_OBJECT
signals:
    void OnEvent(QObject* Sender);
};

TEST(TBinder, SignalledEventsReachTheirHandlersWithTheControlAsSender)
{
    TFailingForm form;
    form.button->setProperty("OnClick", QStringLiteral("Fire"));
    form.action->setProperty("OnClick", QStringLiteral("Fire"));
    form.combo->addItems({QStringLiteral("#a"), QStringLiteral("#b")});
    form.combo->setProperty("OnClick", QStringLiteral("Fire"));
    form.edit->setProperty("OnChange", QStringLiteral("Fire")); // an edit field has no such event
    auto* list = new QListWidget(&form);
    list->setObjectName(QStringLiteral("List1"));
    list->setGeometry(0, 40, 100, 100);
    list->addItem(QStringLiteral("nick"));
    list->setProperty("OnClick", QStringLiteral("Fire"));
    TBinder binder(&form);
    binder.BindEventProperties();
    // Fire exists and has the right parameters, so this entry is due to the event and not to the
    // handler.
    EXPECT_EQ(binder.Unresolved(), QStringList{"Edit1.OnChange = Fire"});
    form.show();

    QTest::mouseClick(form.button, Qt::LeftButton);
    form.action->trigger();
    // Qt emits activated when the user picks an item; emitting it directly avoids opening the
    // popup.
    emit form.combo->activated(1);
    // visualItemRect is in viewport coordinates, the same ones the click uses.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(form.senders, (QList<QObject*>{form.button, form.action, form.combo, list}));
}

TEST(TBinder, ChangeOfAnEditableComboBoxAndUnknownEventsAreReported)
{
    TFailingForm form;
    // OnChange does bind for a combo box, though the same property on a line edit is reported as
    // unresolved.
    form.combo->setProperty("OnChange", QStringLiteral("Fire"));
    form.button->setProperty("OnClik", QStringLiteral("Fire")); // misspelt: a binding that would be lost
    form.action->setProperty("OnClick", QStringLiteral("NoSuchHandler"));
    TBinder binder(&form);
    binder.BindEventProperties();
    EXPECT_EQ(binder.Unresolved(), QStringList({"Button1.OnClik = Fire", "Action1.OnClick = NoSuchHandler"}));
    // One change of the text from code must call the handler exactly once.
    form.combo->setEditText(QStringLiteral("#chat"));
    EXPECT_EQ(form.senders, QList<QObject*>{form.combo});
}

// A handler that raises is called from inside Qt's signal code. Its error
// goes to the default error box and the binder returns normally: the
// signal still reaches the receivers connected after the handler, and the
// next event works again.
class TGuardedHandler : public testing::Test {
protected:
    // Fires the binding twice, the first time with a raising handler; the
    // signal's later receiver counts the emissions that went on.
    void expectGuarded(QObject* sender, const std::function<void()>& fire, const int& later)
    {
        // The last parameter is a reference to the fixture's counter, so the checks see it move
        // from 0 to 1 to 2 as fire runs.
        form.failing = true;
        fire();
        EXPECT_EQ(boxes.messages(TMsgDlgType::mtError), std::vector<QString>{sender->objectName() + " failed"});
        EXPECT_EQ(later, 1) << "the emission stopped at the raising handler";
        form.failing = false;
        fire();
        // Still one box in total: the second call did not raise, so it adds none.
        EXPECT_EQ(boxes.messages(TMsgDlgType::mtError).size(), 1u);
        EXPECT_EQ(later, 2);
        EXPECT_EQ(form.senders, (QList<QObject*>{sender, sender}));
    }

    ScriptedResponder boxes;
    TFailingForm form;
    // Declared after the form it points to, so it is built later and destroyed earlier.
    TBinder binder{&form};
    int later = 0;
};

TEST_F(TGuardedHandler, ClickedButton)
{
    form.button->setProperty("OnClick", QStringLiteral("Fire"));
    binder.BindEventProperties();
    // Connected after the binding on purpose: Qt calls receivers in the order of connection, so
    // this one runs only if the emission survives the handler.
    QObject::connect(form.button, &QPushButton::clicked, [this] { ++later; });
    form.show();
    expectGuarded(form.button, [this] {
        QTest::mouseClick(form.button, Qt::LeftButton);
        // The button must come back up even when its handler raised.
        EXPECT_FALSE(form.button->isDown());
    }, later);
}

TEST_F(TGuardedHandler, TriggeredAction)
{
    form.action->setProperty("OnClick", QStringLiteral("Fire"));
    binder.BindEventProperties();
    QObject::connect(form.action, &QAction::triggered, [this] { ++later; });
    expectGuarded(form.action, [this] { form.action->trigger(); }, later);
}

TEST_F(TGuardedHandler, ComponentSignal)
{
    TSource source;
    // The name is needed for the expected message, here Socket1 failed.
    source.setObjectName(QStringLiteral("Socket1"));
    binder.BindSignal(&source, "OnEvent", "Fire");
    ASSERT_TRUE(binder.Unresolved().isEmpty());
    QObject::connect(&source, &TSource::OnEvent, [this] { ++later; });
    expectGuarded(&source, [&] { emit source.OnEvent(&source); }, later);
}

TEST_F(TGuardedHandler, KeyDownReachesTheControlAsIfTheHandlerReturned)
{
    form.edit->setProperty("OnKeyDown", QStringLiteral("Edit1KeyDown"));
    binder.BindEventProperties();
    // textEdited comes from the edit taking the letter, so the counter shows that the key went on
    // to the control after the handler raised.
    QObject::connect(form.edit, &QLineEdit::textEdited, [this] { ++later; });
    expectGuarded(form.edit, [this] { QTest::keyClick(form.edit, Qt::Key_A); }, later);
    EXPECT_EQ(form.edit->text(), QStringLiteral("aa"));
}

} // namespace

#include "BinderTest.moc"
