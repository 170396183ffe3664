#include "tests/support/QtPrinters.h"
#include "platform/Binder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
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
        list->setGeometry(0, 30, 100, 100);
    }

    QLineEdit* edit;
    QListWidget* list;
    QList<std::pair<int, Qt::KeyboardModifiers>> keys;
    QObject* lastSender = nullptr;
    int dblClicks = 0;
    int activations = 0;
    int resizes = 0;
    int ticks = 0;
    int consumeKey = -1; // the key code the key handler clears

public slots:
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
    void Timer1Timer() { ++ticks; }
    void WrongShape(int) {}
};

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
    EXPECT_EQ(form.edit->text(), QStringLiteral("a7")) << "keys left alone reach the edit";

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
    combo->setEditable(true);
    combo->setProperty("OnKeyDown", QStringLiteral("Edit1KeyDown"));
    TBinder binder(&form);
    binder.BindEventProperties();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    combo->setFocus();
    // Typing goes to whatever has the focus; the combo box's edit field
    // hands its focus to the combo box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(form.keys.size(), 1);
    EXPECT_EQ(form.keys[0].first, 13);
    EXPECT_EQ(form.lastSender, combo);
}

TEST(TBinder, KeyCodes)
{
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
    QTest::mouseDClick(form.list->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(form.dblClicks, 1);
    EXPECT_EQ(form.lastSender, form.list);
}

TEST(TBinder, ResizeAndActivationOfTheFormReachTheirHandlers)
{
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
    EXPECT_GE(form.activations, 1);
    const int before = form.resizes;
    form.resize(320, 200);
    QTRY_VERIFY(form.resizes > before);
}

TEST(TBinder, SignalsOfComponentsBindByName)
{
    TProbeForm form;
    TTicker ticker;
    ticker.setObjectName(QStringLiteral("Timer1"));
    TBinder binder(&form);
    binder.BindSignal(&ticker, "OnTimer", "Timer1Timer");
    ASSERT_TRUE(binder.Unresolved().isEmpty());
    emit ticker.OnTimer();
    EXPECT_EQ(form.ticks, 1);
}

TEST(TBinder, EveryNameThatCannotBeFoundIsReported)
{
    TProbeForm form;
    form.edit->setProperty("OnKeyDown", QStringLiteral("NoSuchHandler"));
    form.list->setProperty("OnDblClick", QStringLiteral("WrongShape")); // exists, other parameters
    form.setProperty("OnResize", QStringLiteral("FormResize"));
    TTicker ticker;
    ticker.setObjectName(QStringLiteral("Timer1"));
    TBinder binder(&form);
    binder.BindEventProperties();
    binder.BindSignal(&ticker, "OnTimer", "Missing");
    binder.BindSignal(&ticker, "OnNothing", "Timer1Timer");
    binder.BindSignal(&ticker, "OnTimer", "WrongShape");
    EXPECT_EQ(binder.Unresolved(), QStringList({
                                       "Edit1.OnKeyDown = NoSuchHandler",
                                       "List1.OnDblClick = WrongShape",
                                       "Timer1.OnTimer = Missing",
                                       "Timer1.OnNothing = Timer1Timer",
                                       "Timer1.OnTimer = WrongShape",
                                   }));
}

} // namespace

#include "BinderTest.moc"
