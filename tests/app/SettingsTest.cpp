/*
 * Tests how personal values, server list and options travel between the settings file and the
 * dialogs. A test writes the file and calls FormActivate itself, then compares the fields, or it
 * clicks OK or Cancel and compares the file's bytes. The first activation does one-time work on
 * top of the reading that later ones repeat, so the file has to be in place before that call.
 * Failures come out in two ways: activation throws an Exception, while OK reports in an error box
 * that the fixture records.
 */
#include "FormFixture.h"

#include "dialogs/Ircconn.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "tests/support/CaseNames.h"
#include "tests/support/NotAFile.h"

#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

using SettingsTest = FormsTest;

// Seeding numbers these names from 1 in this order, so irc.efnet.org is entry 1 and localhost is
// entry 12.
const QStringList defaultServerList{
    "irc.efnet.org", "irc.undernet.org", "irc.dal.net",     "irc.quakenet.org", "irc.rizon.net", "irc.oftc.net",
    "open.ircnet.net", "irc.esper.net",  "irc.libera.chat", "irc.hackint.org",  "irc.gimp.org",  "localhost",
};

// Lists are compared by position, so this order has to stay the same as in defaultFields and in
// the list typed by the OK test.
QStringList personalFields()
{
    return {SetupDlg->tRealName->text(), SetupDlg->tNickName->text(), SetupDlg->tNickName2->text(),
            SetupDlg->tServerName->text(), SetupDlg->tChannel->text()};
}

const QStringList defaultFields{"Your Name", "NickName1", "NickName2", "irc.libera.chat", "#chat"};

TEST_F(SettingsTest, FirstStartWithoutAFile)
{
    IRCForm->FormActivate();

    EXPECT_EQ(personalFields(), defaultFields);
    EXPECT_EQ(settingsBytes(), seededServers) << "the twelve entries and no Personal section";

    // The one-time work of the first activation.
    EXPECT_TRUE(FormInitialised);
    EXPECT_EQ(CurrentNick, "NickName1");
    EXPECT_EQ(IRCForm->PNickName->text(), QStringLiteral("NickName1"));
    EXPECT_FALSE(ListingChannels);
    EXPECT_EQ(ConnectDlg->RealNameEdit->text(), QStringLiteral("Your Name"));
    EXPECT_EQ(ConnectDlg->NickNameEdit->text(), QStringLiteral("NickName1"));
    EXPECT_EQ(ConnectDlg->HostNameEdit->currentText(), QStringLiteral("irc.libera.chat"));
    EXPECT_EQ(itemsOf(ConnectDlg->HostNameEdit), defaultServerList);
    EXPECT_EQ(IRCForm->SelChanList->currentText(), QStringLiteral("#chat"));
    EXPECT_EQ(itemsOf(IRCForm->FaceCB),
              QStringList({":)", ":(", ":>", ":<", ":P", ":{", ":}", ":->", ":-<", ":-)", ":-(", ":*", ":|", ":\\",
                           "8)", "8(", "8>", "8<", "8P", "8{", "8}", "8->", "8-<", "8-)", "8-(", "8*", "8|", "8\\"}));
    EXPECT_EQ(IRCForm->FaceCB->currentText(), QStringLiteral(":)"));
    EXPECT_TRUE(ConnectDlg->isVisible());
    EXPECT_EQ(TApplication::Instance()->HintPause(), 5000);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SettingsTest, LaterActivationsOnlyRereadThePersonalValues)
{
    IRCForm->FormActivate();
    // The first activation opened this dialog. Hidden here, it would be visible at the end only if
    // the second activation repeated the one-time work.
    ConnectDlg->hide();
    writeSettings(seededServers + "[Personal]\nNickName=changed\nDefaultServer=irc.other.example\n");

    IRCForm->FormActivate();
    EXPECT_EQ(SetupDlg->tNickName->text(), QStringLiteral("changed"));
    EXPECT_EQ(SetupDlg->tServerName->text(), QStringLiteral("irc.other.example"));
    // The copies made at the first activation stay until the next start.
    EXPECT_EQ(CurrentNick, "NickName1");
    EXPECT_EQ(IRCForm->PNickName->text(), QStringLiteral("NickName1"));
    EXPECT_EQ(ConnectDlg->HostNameEdit->currentText(), QStringLiteral("irc.libera.chat"));
    EXPECT_EQ(ConnectDlg->HostNameEdit->count(), 12);
    EXPECT_EQ(IRCForm->FaceCB->count(), 28);
    EXPECT_FALSE(ConnectDlg->isVisible());
}

TEST_F(SettingsTest, NothingInEntryOneReseedsTheServerList)
{
    // NOTHING in entry 1 makes the activation write all twelve entries: irc.kept.example in entry
    // 2 is replaced, while 13, a number the seeding does not use, survives.
    writeSettings("[Server]\n1=NOTHING\n2=irc.kept.example\n13=irc.thirteen.example\n");
    IRCForm->FormActivate();
    // Entries 1 and 2 are written where they stand; 3 to 12 follow the
    // section's last entry.
    EXPECT_EQ(settingsBytes(), QByteArray("[Server]\n1=irc.efnet.org\n2=irc.undernet.org\n13=irc.thirteen.example\n"
                                          "3=irc.dal.net\n4=irc.quakenet.org\n5=irc.rizon.net\n6=irc.oftc.net\n"
                                          "7=open.ircnet.net\n8=irc.esper.net\n9=irc.libera.chat\n"
                                          "10=irc.hackint.org\n11=irc.gimp.org\n12=localhost\n"));
    // The drop-down follows the order of the lines in the file, not the entry numbers: 13 stands
    // right after 2, so it comes at index 2 and irc.dal.net, entry 3, moves to index 3.
    QStringList inFileOrder = defaultServerList;
    inFileOrder.insert(2, QStringLiteral("irc.thirteen.example"));
    EXPECT_EQ(itemsOf(ConnectDlg->HostNameEdit), inFileOrder);
}

TEST_F(SettingsTest, HandAddedServerAppearsLastAtTheNextStart)
{
    // The seeded text ends inside the [Server] section, so the appended line becomes its
    // thirteenth entry. Entry 1 holds a real name, so nothing is seeded again.
    writeSettings(seededServers + "13=irc.example.org\n");
    IRCForm->FormActivate();
    QStringList expected = defaultServerList;
    expected.append(QStringLiteral("irc.example.org"));
    EXPECT_EQ(itemsOf(ConnectDlg->HostNameEdit), expected);
}

TEST_F(SettingsTest, UnconfirmedTypingIsReplacedAtTheNextActivation)
{
    writeSettings(seededServers + "[Personal]\nNickName=ada\n");
    IRCForm->FormActivate();
    IRCForm->Preference1Click();
    ASSERT_TRUE(SetupDlg->isVisible());
    SetupDlg->tNickName->selectAll();
    QTest::keyClicks(SetupDlg->tNickName, QStringLiteral("typed"));
    ASSERT_EQ(SetupDlg->tNickName->text(), QStringLiteral("typed"));

    IRCForm->FormActivate(); // the user returns to the main window, dialog still open
    EXPECT_EQ(SetupDlg->tNickName->text(), QStringLiteral("ada"));
    EXPECT_TRUE(SetupDlg->isVisible());
}

TEST_F(SettingsTest, CancelWritesNothingAndKeepsTheTypedText)
{
    IRCForm->FormActivate();
    // Taken after the activation, which itself writes the server list; an earlier copy would
    // differ from the file for that reason alone.
    const QByteArray before = settingsBytes();
    IRCForm->Preference1Click();
    SetupDlg->tRealName->setText(QStringLiteral("Not Saved"));
    QTest::mouseClick(SetupDlg->CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(SetupDlg->isVisible());
    EXPECT_EQ(settingsBytes(), before);
    // The typed text outlives Cancel only until an activation reads the file again.
    EXPECT_EQ(SetupDlg->tRealName->text(), QStringLiteral("Not Saved"));
}

TEST_F(SettingsTest, OkWritesTheFivePersonalValuesInOrder)
{
    IRCForm->FormActivate();
    IRCForm->Preference1Click();
    const QStringList typed{"Ada Lovelace", "ada", "ada_", "irc.oftc.net", "#lovelace"};
    QLineEdit* fields[] = {SetupDlg->tRealName, SetupDlg->tNickName, SetupDlg->tNickName2, SetupDlg->tServerName,
                           SetupDlg->tChannel};
    for (int i = 0; i < 5; ++i)
        fields[i]->setText(typed[i]);
    QTest::mouseClick(SetupDlg->OKBtn, Qt::LeftButton);

    EXPECT_FALSE(SetupDlg->isVisible());
    // The new section goes to the end of the file after a blank line, and the server entries
    // before it keep every byte.
    EXPECT_EQ(settingsBytes(), seededServers + "\n[Personal]\nRealName=Ada Lovelace\nNickName=ada\nNickName2=ada_\n"
                                               "DefaultServer=irc.oftc.net\nDefaultChannel=#lovelace\n");
    // This activation loads the fields from the file again, so the comparison covers reading back
    // and not just text left in the dialog.
    IRCForm->FormActivate();
    EXPECT_EQ(personalFields(), typed);
}

TEST_F(SettingsTest, NickLongerThanNineCharactersIsUsedWhole)
{
    writeSettings(seededServers + "[Personal]\nNickName=VeryLongNick42\n");
    IRCForm->FormActivate();
    // The nick has 14 characters. A plain maxLength of nine on the QLineEdit would cut text set by
    // the program as well as typed text, so it would shorten this one on loading.
    EXPECT_EQ(SetupDlg->tNickName->text(), QStringLiteral("VeryLongNick42"));
    EXPECT_EQ(CurrentNick, "VeryLongNick42");
    EXPECT_EQ(IRCForm->PNickName->text(), QStringLiteral("VeryLongNick42"));
}

TEST_F(SettingsTest, TypingIntoTheNickFieldsStopsAtNine)
{
    IRCForm->FormActivate();
    for (QLineEdit* field : {SetupDlg->tNickName, SetupDlg->tNickName2}) {
        field->clear();
        // Twelve letters are typed; the first nine, a to i, stay and the last three are dropped.
        QTest::keyClicks(field, QStringLiteral("abcdefghijkl"));
        EXPECT_EQ(field->text(), QStringLiteral("abcdefghi")) << field->objectName().toStdString();
    }
    SetupDlg->tRealName->clear();
    QTest::keyClicks(SetupDlg->tRealName, QStringLiteral("Augusta Ada King"));
    EXPECT_EQ(SetupDlg->tRealName->text(), QStringLiteral("Augusta Ada King"));
}

TEST_F(SettingsTest, MalformedFilesGiveTheDefaults)
{
    QByteArray junk;
    // 151 is odd, so every run of 256 steps gives each byte value once, and 2048 bytes hold all of
    // them eight times, nulls, line ends and brackets included. The sequence starts 7, 158, 53 and
    // is the same on every run.
    for (int i = 0; i < 2048; ++i)
        junk += char((i * 151 + 7) % 256);
    // Raw bytes, a section header missing either bracket, and a header line and a key of over
    // 100000 bytes. No value in them may reach a field.
    const QByteArray files[] = {
        junk,
        "[Personal\nNickName=no closing bracket\n",
        "Personal]\nNickName=no opening bracket\n",
        "[Personal]" + QByteArray(100000, 'p') + "\n" + QByteArray(100000, 'n') + "=x\n",
    };
    // Every activation reads the file again.
    for (const QByteArray& contents : files) {
        // This replaces the whole file, the list seeded in the round before included. Only the
        // first round is a first activation, yet each must seed again, so seeding is not part of
        // the one-time work.
        writeSettings(contents);
        IRCForm->FormActivate();
        EXPECT_EQ(personalFields(), defaultFields) << contents.left(30).toHex().constData();
        EXPECT_TRUE(settingsBytes().contains("\n12=localhost\n")) << "the server list seeded";
    }
}

TEST_F(SettingsTest, ValueLongerThan255BytesIsCut)
{
    // 300 bytes are written and 255 arrive. The text is ASCII, so bytes and characters count the
    // same.
    writeSettings(seededServers + "[Personal]\nRealName=" + QByteArray(300, 'r') + "\n");
    IRCForm->FormActivate();
    EXPECT_EQ(SetupDlg->tRealName->text(), QString(255, 'r'));
    EXPECT_EQ(ConnectDlg->RealNameEdit->text(), QString(255, 'r'));
}

TEST_F(SettingsTest, ByteOrderMarkBeforeTheFirstSectionIsIgnoredAndKept)
{
    writeSettings("\xEF\xBB\xBF[Personal]\nRealName=Ada Lovelace\nNickName=ada\n\n" + seededServers);
    IRCForm->FormActivate();
    EXPECT_EQ(SetupDlg->tRealName->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(SetupDlg->tNickName->text(), QStringLiteral("ada"));
    EXPECT_EQ(itemsOf(ConnectDlg->HostNameEdit), defaultServerList);

    IRCForm->Preference1Click();
    QTest::mouseClick(SetupDlg->OKBtn, Qt::LeftButton);
    EXPECT_TRUE(settingsBytes().startsWith("\xEF\xBB\xBF[Personal]\nRealName=Ada Lovelace\nNickName=ada\n"));
    // Had the mark been taken as part of the header, the section would not have been found and OK
    // would have added a second one.
    EXPECT_EQ(settingsBytes().count("[Personal]"), 1);
}

// A settings file in place that cannot be read.
class UnreadableSettingsTest : public FormsTest {
protected:
    QString saying() const
    {
        return QStringLiteral("Cannot read the settings file ") + QDir::toNativeSeparators(settingsPath());
    }
    // The first activation names the file and goes on with the defaults.
    void expectNamedAtActivation()
    {
        // The exception must come after the activation's work: the checks behind the try block
        // want the defaults in place and the connect dialog open. ADD_FAILURE does not return, so
        // they run even if nothing was thrown.
        try {
            IRCForm->FormActivate();
            ADD_FAILURE() << "the activation should have said that the file cannot be read";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.Message.startsWith(saying())) << error.what();
        }
        EXPECT_EQ(personalFields(), defaultFields);
        EXPECT_TRUE(ConnectDlg->isVisible());
    }
    // The defaults are never written over it, not even by OK.
    void expectOkRefused()
    {
        // The activations before this were called directly and threw to the test, so the one box
        // expected here is the one from the OK button.
        IRCForm->Preference1Click();
        QTest::mouseClick(SetupDlg->OKBtn, Qt::LeftButton);
        const std::vector<QString> errors = boxes.messages(TMsgDlgType::mtError);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith(saying())) << errors[0].toStdString();
    }
};

// A link that leads to itself, which binds the superuser too.
TEST_F(UnreadableSettingsTest, UnreadableFileIsNamedOnceAndNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(configHome() + QStringLiteral("/chatova")));
    // The link's target is its own path, so following it never ends and opening it fails with
    // ELOOP, whatever rights the user has.
    ASSERT_TRUE(QFile::link(settingsPath(), settingsPath()));
    expectNamedAtActivation();
    EXPECT_NO_THROW(IRCForm->FormActivate()) << "said once";
    expectOkRefused();
    // isSymLink looks at the link itself without following it, so a save that had put a regular
    // file in its place would show here.
    EXPECT_TRUE(QFileInfo(settingsPath()).isSymLink());
}

// Something that is not a settings file in the file's place: the program
// starts at once (a FIFO without a writer blocks no open, a link to an
// endless device and a huge file are not read), names it in the error box
// and never writes over it.
class NotAFileSettingsTest : public UnreadableSettingsTest, public testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFileSettingsTest, IsNamedAtStartAndNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(configHome() + QStringLiteral("/chatova")));
    ASSERT_TRUE(GetParam().make(settingsPath()));
    expectNamedAtActivation();
    expectOkRefused();
    // Each kind brings its own check, because reading the path back could block on a FIFO or never
    // end on an endless device.
    EXPECT_TRUE(GetParam().untouched(settingsPath()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileSettingsTest, testing::ValuesIn(NotAFileKinds), CaseName);

// A folder whose name is taken by a file cannot be created, whoever runs
// the tests.
class UnwritableSettingsTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        QFile blocker(configHome() + QStringLiteral("/chatova"));
        // Opening for writing creates an empty file with the name the settings folder needs. It
        // stays there when blocker closes at the end of the scope.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    bool namesTheFile(const Exception& error) const
    {
        return error.Message.contains(QDir::toNativeSeparators(settingsPath()));
    }
};

TEST_F(UnwritableSettingsTest, SeedingFailureIsRaisedOnceAndTheFirstActivationStillRuns)
{
    try {
        IRCForm->FormActivate();
        ADD_FAILURE() << "the seeding write should have failed";
    } catch (const Exception& error) {
        EXPECT_TRUE(namesTheFile(error)) << error.what();
    }
    EXPECT_TRUE(FormInitialised);
    EXPECT_EQ(personalFields(), defaultFields);
    EXPECT_TRUE(ConnectDlg->isVisible());
    // The one-time work recorded the design size too, so later resizing has its reference despite
    // the error.
    EXPECT_EQ(DesignWidth, IRCForm->width());

    // Closing the error box activates the window again: no second box.
    EXPECT_NO_THROW(IRCForm->FormActivate());
}

// The error reaches the default error box from the handler itself: it
// must not unwind through the button's signal code (which leaks the click).
TEST_F(UnwritableSettingsTest, OkShowsAnErrorNamingTheFileAndStaysOpen)
{
    try {
        IRCForm->FormActivate();
    } catch (const Exception&) {
    }
    IRCForm->Preference1Click();
    SetupDlg->tNickName->setText(QStringLiteral("ada"));
    // Drops what was recorded so far, so that the single box counted below comes from the click.
    boxes.boxes.clear();
    QTest::mouseClick(SetupDlg->OKBtn, Qt::LeftButton);

    const std::vector<QString> errors = boxes.messages(TMsgDlgType::mtError);
    ASSERT_EQ(errors.size(), 1u) << "the write should have failed";
    EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(settingsPath()))) << errors[0].toStdString();
    EXPECT_TRUE(SetupDlg->isVisible());
    EXPECT_EQ(SetupDlg->tNickName->text(), QStringLiteral("ada"));
}

// A failure half-way through OK keeps the values written before it: here
// the file size limit (which binds the superuser too) lets RealName in and
// stops NickName.
TEST_F(SettingsTest, ValuesWrittenBeforeAFailedWriteRemain)
{
    IRCForm->FormActivate();
    IRCForm->Preference1Click();
    SetupDlg->tRealName->setText(QStringLiteral("Ada"));
    SetupDlg->tNickName->setText(QStringLiteral("ada"));
    // The file's size once RealName alone is in: the seeded list plus 25 bytes for the blank line,
    // the header, the RealName line and their line ends. The minus 1 takes off the terminating
    // null that sizeof counts.
    const qsizetype withRealName = settingsBytes().size() + qsizetype(sizeof("\n[Personal]\nRealName=Ada\n") - 1);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with EFBIG, which the program can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // This leaves room for four more bytes, while NickName=ada with its line end needs thirteen.
    // Only the soft limit is lowered, so it can be raised again without privileges.
    limit.rlim_cur = rlim_t(withRealName + 4);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    QTest::mouseClick(SetupDlg->OKBtn, Qt::LeftButton);
    // Restored before the results are asserted: the limit holds for the whole process, and a
    // failed ASSERT_EQ would otherwise leave it on for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    const std::vector<QString> errors = boxes.messages(TMsgDlgType::mtError);
    ASSERT_EQ(errors.size(), 1u);
    const QString& message = errors[0];
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(settingsPath()))) << message.toStdString();
    // No piece of the NickName line may be left behind, though four bytes of it would have fitted.
    EXPECT_EQ(settingsBytes(), seededServers + "\n[Personal]\nRealName=Ada\n");
    EXPECT_TRUE(SetupDlg->isVisible());
}

// IRC Server > Reconnect automatically: on unless the settings file says
// otherwise, and kept there when the user toggles it.
struct ReconnectSettingCase {
    const char* name;
    // Empty means that the test writes no file at all.
    QByteArray file;
    bool checked;
};

// Without the key the setting is on. Section and key are matched without regard to case, as the
// last row shows by turning it off.
const ReconnectSettingCase reconnectSettingCases[] = {
    {"no file", {}, true},
    {"no key", "[Connection]\n", true},
    {"on", "[Connection]\nReconnect=1\n", true},
    {"off", "[Connection]\nReconnect=0\n", false},
    {"key in another case", "[connection]\nreconnect=0\n", false},
};

class ReconnectSetting : public FormsTest, public testing::WithParamInterface<ReconnectSettingCase> {};

TEST_P(ReconnectSetting, TheFirstActivationReadsIt)
{
    if (!GetParam().file.isEmpty())
        writeSettings(GetParam().file);
    ReconnectByDefault = true; // the program's own default, not the tests'
    IRCForm->FormActivate();
    EXPECT_TRUE(IRCForm->Reconnect1->isCheckable());
    EXPECT_EQ(IRCForm->Reconnect1->isChecked(), GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(Files, ReconnectSetting, testing::ValuesIn(reconnectSettingCases), CaseName);

struct PaneLookCase {
    const char* name;
    QByteArray file;
    // What PaneLook must hold after the activation. A key missing from the file leaves its own
    // value at true, so either can be off by itself.
    bool colours;
    bool times;
};

// Drawing the formatting codes and the times of conversation lines are on
// unless the file turns them off.
const PaneLookCase paneLookCases[] = {
    {"no file", "", true, true},
    {"both on", "[Display]\nColours=1\nTimes=1\n", true, true},
    {"colours off", "[Display]\nColours=0\n", false, true},
    {"times off", "[Display]\nTimes=0\n", true, false},
    {"keys in another case", "[display]\ncolours=0\ntimes=0\n", false, false},
};

class PaneLookSetting : public FormsTest, public testing::WithParamInterface<PaneLookCase> {};

TEST_P(PaneLookSetting, TheFirstActivationReadsIt)
{
    if (!GetParam().file.isEmpty())
        writeSettings(GetParam().file);
    TimesByDefault = true; // the program's own default, not the tests'
    IRCForm->FormActivate();
    EXPECT_EQ(IRCForm->PaneLook.Colours, GetParam().colours);
    EXPECT_EQ(IRCForm->PaneLook.Times, GetParam().times);
}

INSTANTIATE_TEST_SUITE_P(Files, PaneLookSetting, testing::ValuesIn(paneLookCases), CaseName);

TEST_F(SettingsTest, ReconnectAutomaticallyIsKeptWhenToggled)
{
    ReconnectByDefault = true;
    IRCForm->FormActivate();
    ASSERT_TRUE(IRCForm->Reconnect1->isChecked());
    // Triggering the action flips its check mark and saves it at once; no OK is needed.
    IRCForm->Reconnect1->trigger();
    EXPECT_FALSE(IRCForm->Reconnect1->isChecked());
    EXPECT_TRUE(settingsBytes().endsWith("\n[Connection]\nReconnect=0\n")) << settingsBytes().toStdString();
    EXPECT_FALSE(ReadReconnectSetting(SettingsFile()));
    IRCForm->Reconnect1->trigger();
    // The line is changed where it stands: an added one would leave Reconnect=0 between the header
    // and this ending.
    EXPECT_TRUE(settingsBytes().endsWith("\n[Connection]\nReconnect=1\n")) << settingsBytes().toStdString();
    EXPECT_TRUE(ReadReconnectSetting(SettingsFile()));
}

} // namespace
