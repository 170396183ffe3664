// The LED clock: the text it shows for a time of day, its cells and its timer.
#include "LedgadgtPicture.h"
#include "tests/support/Wait.h"

#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace ledtest;

namespace {

// The 456 milliseconds are there on purpose: they must show up neither in the text nor in
// LastTime.
QTime FivePastNine() { return QTime(9, 5, 3, 456); }

// Every clock of these tests reads five past nine, in a United States locale.
class LedClock : public testing::Test {
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process, so it is set here before a test builds
        // its clock and put back in TearDown.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // CurrentTime is a static function pointer which the constructor already calls, so it has
        // to be replaced before the first clock exists.
        TLEDClock::CurrentTime = &FivePastNine;
    }
    void TearDown() override
    {
        // Some tests put their own function into CurrentTime and don't undo it; this line does
        // that for them too.
        TLEDClock::CurrentTime = &QTime::currentTime;
        QLocale::setDefault(QLocale::system());
    }
};

TEST_F(LedClock, ShowsTheTimeAtOnce)
{
    TLEDClock clock;
    // The one-digit hour is padded with a space, so the time fills eight characters just as
    // "10:59:59" does.
    EXPECT_EQ(clock.Text().left(8), " 9:05:03");
    EXPECT_TRUE(clock.Text().endsWith(QLocale().amText())) << clock.Text().toStdString();
    // LastTime is the fraction of the day in whole seconds: 32703 / 86400, about 0.3785, with the
    // milliseconds dropped.
    EXPECT_DOUBLE_EQ(clock.LastTime(), (9 * 3600 + 5 * 60 + 3) / 86400.0);
    EXPECT_EQ(clock.Digits(), 8);
    // Eight cells of 17 by 30 units, at one pixel per unit: 8 * 17 = 136.
    EXPECT_EQ(clock.size(), QSize(136, 30));
    EXPECT_EQ(clock.Interval(), 100);
    EXPECT_EQ(clock.Timer()->Interval(), 100);
    EXPECT_TRUE(clock.ShowSeconds());
    EXPECT_TRUE(clock.Enabled());
    EXPECT_TRUE(clock.Timer()->IsRunning());
}

TEST_F(LedClock, MidnightShowsAtOnce)
{
    // Midnight is day fraction 0. A clock that merely compared the time with a last time starting
    // at zero would take it for already shown and leave its text empty.
    TLEDClock::CurrentTime = [] { return QTime(0, 0, 0); };
    TLEDClock clock;
    EXPECT_EQ(clock.Text().left(8), "12:00:00");
    EXPECT_EQ(clock.LastTime(), 0.0);
}

struct TextCase {
    QLocale locale;
    QTime time;
    QString text;
};

const QLocale UnitedStates(QLocale::English, QLocale::UnitedStates);

TEST_F(LedClock, TextFollowsTheLocalesLongTimeFormat)
{
    // The am and pm texts are taken from the locale, since their spelling may differ between Qt
    // versions. The case with 999 milliseconds checks that the time is cut and not rounded up to
    // 11:00:00.
    const TextCase cases[] = {
        {UnitedStates, QTime(9, 5, 3), " 9:05:03 " + UnitedStates.amText()},
        {UnitedStates, QTime(21, 5, 3), " 9:05:03 " + UnitedStates.pmText()},
        {UnitedStates, QTime(10, 59, 59, 999), "10:59:59 " + UnitedStates.amText()},
        {QLocale::c(), QTime(9, 5, 3), "09:05:03"},
        {QLocale(QLocale::German, QLocale::Germany), QTime(23, 0, 1), "23:00:01"},
    };
    for (const TextCase& c : cases) {
        // The locale must be in place before the clock is built. For 9:05:03 the constructor has
        // already shown that second, so the tick leaves the text alone and the constructor's own
        // formatting is what gets compared.
        QLocale::setDefault(c.locale);
        TLEDClock clock;
        clock.TimerTick(c.time);
        EXPECT_EQ(clock.Text(), c.text) << c.locale.name().toStdString();
    }
}

TEST_F(LedClock, TimeZoneIsLeftOutOfTheFormat)
{
    // Each pair is a format and what must remain of it. The zone goes together with the space or
    // brackets around it, while a t inside quotes, as in 'at', is plain text and stays. A doubled
    // quote inside quoted text doesn't end it.
    const std::pair<const char*, const char*> formats[] = {
        {"h:mm:ss AP t", "h:mm:ss AP"},
        {"HH:mm:ss t", "HH:mm:ss"},
        {"t HH:mm:ss", "HH:mm:ss"},
        {"H:mm:ss (t)", "H:mm:ss"},
        {"H:mm:ss tttt 'Uhr'", "H:mm:ss 'Uhr'"},
        {"h 'at' mm t", "h 'at' mm"},
        {"h 'o''clock' t", "h 'o''clock'"},
        {"H:mm:ss", "H:mm:ss"},
    };
    for (const auto& [format, expected] : formats)
        EXPECT_EQ(WithoutTimeZone(format), expected) << format;
}

TEST_F(LedClock, SecondsFallOffWithoutShowSeconds)
{
    // Ground and lit colour are the gadget's defaults here; just the unlit colour is set, so that
    // unlit segments can be told from the ground.
    const Scheme colours{"main window", clBlack, clLime, RGB(0, 0, 160)};
    TLEDClock clock;
    clock.SetUnlitColor(colours.unlit);
    clock.SetSegmentSize(5);
    const std::string Nine = "1 2 6 7 8 13 14", Zero = "1 2 5 6 9 10 13 14", Five = "1 2 7 8 13 14",
                      Three = "1 6 7 8 13 14";
    // One entry per cell of " 9:05:03": the padding space is a blank cell, and the am text lies
    // beyond the eighth cell.
    const std::string withSeconds[] = {"", Nine, ":", Zero, Five, ":", Zero, Three};
    QImage image = Picture(clock);
    for (int cell = 0; cell < 8; ++cell)
        ExpectCell(image, 5, cell, 0, withSeconds[cell], colours);

    const QString text = clock.Text();
    // Hiding the seconds cuts the number of cells and not the text: the full text stays, and the
    // five cells show its first five characters, " 9:05".
    clock.SetShowSeconds(false);
    EXPECT_EQ(clock.Text(), text);
    EXPECT_EQ(clock.Digits(), 5);
    EXPECT_EQ(clock.width(), 5 * 17 * 4);
    image = Picture(clock);
    for (int cell = 0; cell < 5; ++cell)
        ExpectCell(image, 5, cell, 0, withSeconds[cell], colours);

    clock.SetShowSeconds(true);
    EXPECT_EQ(clock.Digits(), 8);
}

TEST_F(LedClock, MainWindowClock)
{
    QWidget panel;
    TLEDClock* clock = new TLEDClock(&panel);
    // The size is that of five cells at segment size 2, 5 * 17 = 85. It is set before the
    // properties, which must leave it as it is in the end.
    clock->setGeometry(504, 4, 85, 30);
    // setProperty returns false for a name that isn't a declared property, so a misspelt or
    // missing one stops the test here.
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"BackColor", clBtnFace},
             {"UnlitColor", clBtnFace},
             {"LitColor", clBlack},
             {"SegmentSize", 2},
             {"Interval", 60000},
             {"ShowSeconds", false}})
        ASSERT_TRUE(clock->setProperty(name, value)) << name;
    EXPECT_EQ(clock->geometry(), QRect(504, 4, 85, 30));
    EXPECT_EQ(clock->Digits(), 5);
    EXPECT_EQ(clock->Timer()->Interval(), 60000);

    // Rgb() reads just the low three bytes of a colour, so the system colour is first resolved
    // through the clock's palette into a plain RGB value.
    const TColor face = RGB(clock->palette().color(QPalette::Button).red(),
                            clock->palette().color(QPalette::Button).green(),
                            clock->palette().color(QPalette::Button).blue());
    const Scheme colours{"button face", face, clBlack, face};
    const std::string cells[] = {"", "1 2 6 7 8 13 14", ":", "1 2 5 6 9 10 13 14", "1 2 7 8 13 14"};
    const QImage image = Picture(*clock);
    for (int cell = 0; cell < 5; ++cell)
        ExpectCell(image, 2, cell, 0, cells[cell], colours);
}

TEST_F(LedClock, TicksRaiseOnTimerAndChangeTheTextOnlyForANewSecond)
{
    TLEDClock clock;
    QSignalSpy ticks(&clock, &TLEDClock::OnTimer);
    // The marker is a text no clock would write, so it survives only if the tick doesn't set the
    // text again.
    clock.SetText("marker");
    clock.TimerTick(QTime(9, 5, 3, 999)); // the same second
    EXPECT_EQ(clock.Text(), "marker");
    EXPECT_EQ(ticks.count(), 1);
    clock.TimerTick(QTime(9, 5, 4));
    EXPECT_EQ(clock.Text().left(8), " 9:05:04");
    EXPECT_EQ(ticks.count(), 2);
}

// Kept outside the test because a lambda that becomes a plain function pointer can't capture a
// local variable.
int timeReads = 0;

TEST_F(LedClock, TimerTicksTheClock)
{
    // Each reading of the time is one second later than the one before.
    timeReads = 0;
    // The remainder keeps the seconds valid for QTime however often the clock ticks.
    TLEDClock::CurrentTime = [] { return QTime(9, 5, ++timeReads % 60); };
    TLEDClock clock;
    EXPECT_EQ(timeReads, 1);
    QSignalSpy ticks(&clock, &TLEDClock::OnTimer);
    clock.SetInterval(10);
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_GE(timeReads, 2);
    // The expected text is built from the number of readings, so it holds however many ticks came
    // before the wait ended: after two readings it is " 9:05:02".
    EXPECT_EQ(clock.Text().left(8), QString(" 9:05:%1").arg(timeReads % 60, 2, 10, QChar('0')));
}

TEST_F(LedClock, DisabledClockDoesNotTick)
{
    TLEDClock clock;
    clock.SetInterval(10);
    QSignalSpy ticks(&clock, &TLEDClock::OnTimer);
    clock.SetEnabled(false);
    EXPECT_FALSE(clock.Enabled());
    EXPECT_FALSE(clock.isEnabled());
    EXPECT_FALSE(clock.Timer()->IsRunning());
    // At an interval of 10 ms a running timer would have ticked several times by now, so a count
    // of zero means something.
    RunEventsFor(100);
    EXPECT_EQ(ticks.count(), 0);

    clock.setEnabled(true); // the control's own flag, however it is set
    EXPECT_TRUE(clock.Enabled());
    EXPECT_TRUE(ticks.wait(2000));

    // A disabled parent leaves the clock's own flag, and its timer, alone.
    QWidget panel;
    TLEDClock* inPanel = new TLEDClock(&panel);
    panel.setEnabled(false);
    // isEnabled() of a Qt widget also turns false with its parent; Enabled() must not.
    EXPECT_TRUE(inPanel->Enabled());
    EXPECT_TRUE(inPanel->Timer()->IsRunning());
}

TEST_F(LedClock, IntervalGoesToTheTimer)
{
    TLEDClock clock;
    clock.SetInterval(60000);
    EXPECT_EQ(clock.Interval(), 60000);
    EXPECT_EQ(clock.Timer()->Interval(), 60000);
    EXPECT_TRUE(clock.Timer()->IsRunning());
    // An interval of zero stops the timer, although the clock itself is still enabled.
    clock.SetInterval(0);
    EXPECT_FALSE(clock.Timer()->IsRunning());
}

} // namespace
