// The preference dialog's Account page: the login chosen enables the
// fields it uses, what is confirmed with OK is what the file holds and
// what the page shows again, and the passwords are never shown or
// written there.
#include "FormFixture.h"

#include "tests/support/CaseNames.h"
#include "tests/support/NoSessionBus.h"
#include "tests/support/Wait.h"

#include <QFileDialog>
#include <QTest>
#include <QTimer>

namespace {

using AccountPageTest = FormsTest;

// The file's Account section, up to the next section.
QByteArray accountSection(const QByteArray& file)
{
    const qsizetype start = file.indexOf("[Account]");
    if (start < 0)
        return {};
    const qsizetype next = file.indexOf("\n[", start);
    return file.mid(start, next < 0 ? -1 : next + 1 - start).trimmed() + '\n';
}

struct EnabledCase {
    const char* name;
    int login; // the entry of the login list
    bool account, certificate, onFailure;
};

const EnabledCase enabledCases[] = {
    {"None", 0, false, false, false},
    {"PLAIN", 1, true, false, true},
    {"EXTERNAL", 2, false, true, true},
};

class AccountPageEnabledTest : public FormsTest, public testing::WithParamInterface<EnabledCase> {};

TEST_P(AccountPageEnabledTest, TheLoginChosenEnablesItsFields)
{
    const EnabledCase& c = GetParam();
    IRCForm->FormActivate();
    IRCForm->Preference1Click();
    SetupDlg->TabbedNotebook1->setCurrentWidget(SetupDlg->AccountPage);
    // Chosen with the keys from the other end of the list, as the user does.
    QComboBox* login = SetupDlg->tMechanism;
    login->setCurrentIndex(c.login == 0 ? 2 : 0);
    SetupDlg->tMechanismClick();
    login->setFocus();
    for (int i = login->currentIndex(); i != c.login; i += c.login > i ? 1 : -1)
        QTest::keyClick(login, c.login > i ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(login->currentIndex(), c.login);

    for (QWidget* field : std::initializer_list<QWidget*>{SetupDlg->tAccountName, SetupDlg->tPassword})
        EXPECT_EQ(field->isEnabled(), c.account) << field->objectName().toStdString();
    for (QWidget* field : std::initializer_list<QWidget*>{SetupDlg->tCertificate, SetupDlg->CertificateBtn,
                                                          SetupDlg->tKey, SetupDlg->KeyBtn})
        EXPECT_EQ(field->isEnabled(), c.certificate) << field->objectName().toStdString();
    EXPECT_EQ(SetupDlg->tOnFailure->isEnabled(), c.onFailure);
    // The server's password is not the account's.
    EXPECT_TRUE(SetupDlg->tServerPassword->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Logins, AccountPageEnabledTest, testing::ValuesIn(enabledCases), CaseName);

struct SavedCase {
    const char* name;
    int login;
    const char* account;
    const char* certificate;
    const char* key;
    int onFailure;
    QByteArray section; // the file's Account section after OK
};

const SavedCase savedCases[] = {
    {"PLAIN that disconnects", 1, "ann", "", "", 1, "[Account]\nName=ann\nOnFailure=disconnect\n"},
    {"EXTERNAL with its key", 2, "", "/home/ann/ann.pem", "/home/ann/ann.key", 0,
     "[Account]\nMechanism=EXTERNAL\nCertificate=/home/ann/ann.pem\nKey=/home/ann/ann.key\n"},
    {"None keeps the account without logging in", 0, "ann", "", "", 0, "[Account]\nName=ann\nMechanism=NONE\n"},
};

class AccountPageSavedTest : public FormsTest, public testing::WithParamInterface<SavedCase> {};

TEST_P(AccountPageSavedTest, OkWritesThePageAndTheNextActivationShowsItAgain)
{
    const SavedCase& c = GetParam();
    IRCForm->FormActivate();
    IRCForm->Preference1Click();
    SetupDlg->tMechanism->setCurrentIndex(c.login);
    SetupDlg->tAccountName->setText(QString::fromUtf8(c.account));
    SetupDlg->tCertificate->setText(QString::fromUtf8(c.certificate));
    SetupDlg->tKey->setText(QString::fromUtf8(c.key));
    SetupDlg->tOnFailure->setCurrentIndex(c.onFailure);
    QTest::mouseClick(SetupDlg->AccountOKBtn, Qt::LeftButton);
    EXPECT_FALSE(SetupDlg->isVisible());
    EXPECT_EQ(accountSection(settingsBytes()), c.section);

    // Typed over and not confirmed: the next activation shows the file's.
    SetupDlg->tAccountName->setText(QStringLiteral("typed"));
    SetupDlg->tMechanism->setCurrentIndex(c.login == 1 ? 2 : 1);
    SetupDlg->tOnFailure->setCurrentIndex(1 - c.onFailure);
    IRCForm->FormActivate();
    EXPECT_EQ(SetupDlg->tMechanism->currentIndex(), c.login);
    EXPECT_EQ(SetupDlg->tAccountName->text(), QString::fromUtf8(c.account));
    EXPECT_EQ(SetupDlg->tCertificate->text(), QString::fromUtf8(c.certificate));
    EXPECT_EQ(SetupDlg->tKey->text(), QString::fromUtf8(c.key));
    EXPECT_EQ(SetupDlg->tOnFailure->currentIndex(), c.onFailure);
    EXPECT_EQ(SetupDlg->tAccountName->isEnabled(), c.login == 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Pages, AccountPageSavedTest, testing::ValuesIn(savedCases), CaseName);

// A password kept in the file by the user's earlier choice is not shown;
// emptying its field forgets it with its comment, and the rest of the
// file stays as it was.
TEST_F(AccountPageTest, EmptyingAPasswordFieldForgetsThePassword)
{
    const QByteArray account = "[Account]\nName=ann\n; kept here in the clear\nPassword=old secret\n"
                               "ServerPasswordKept=keyring\n";
    const QByteArray personal = "[Personal]\nRealName=Ann\n";
    const NoSessionBus noBus; // the user's own store is never touched
    writeSettings(seededServers + "\n" + account + "\n" + personal);
    IRCForm->FormActivate();
    EXPECT_TRUE(SetupDlg->tPassword->text().isEmpty());
    EXPECT_EQ(SetupDlg->tPassword->placeholderText(), QStringLiteral("kept in the settings file"));
    EXPECT_EQ(SetupDlg->tServerPassword->placeholderText(), QStringLiteral("kept in the desktop's secret store"));
    EXPECT_EQ(SetupDlg->tMechanism->currentIndex(), 1);

    // Untouched, OK leaves both where they are.
    SetupDlg->OKBtnClick();
    EXPECT_EQ(accountSection(settingsBytes()), account);

    IRCForm->FormActivate();
    QTest::keyClicks(SetupDlg->tPassword, QStringLiteral("x"));
    QTest::keyClick(SetupDlg->tPassword, Qt::Key_Backspace);
    SetupDlg->OKBtnClick();
    EXPECT_TRUE(WaitUntil([] { return !SetupDlg->SavingSecrets(); }));
    EXPECT_EQ(accountSection(settingsBytes()), "[Account]\nName=ann\nServerPasswordKept=keyring\n");
    EXPECT_TRUE(settingsBytes().startsWith(seededServers + "\n[Account]")) << "the rest stays in its place";
    IRCForm->FormActivate();
    EXPECT_TRUE(SetupDlg->tPassword->placeholderText().isEmpty());
}

// "..." opens a chooser in the folder of the file named now; the file
// chosen fills the field, a cancelled chooser leaves it.
TEST_F(AccountPageTest, TheChoosersFillTheirFields)
{
    const QString folder = configHome();
    for (const QString& name : {QStringLiteral("ann.pem"), QStringLiteral("ann.key")}) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    IRCForm->FormActivate();
    IRCForm->Preference1Click();
    SetupDlg->tMechanism->setCurrentIndex(2);
    SetupDlg->tMechanismClick();
    SetupDlg->tCertificate->setText(folder + QStringLiteral("/none-yet.pem"));

    struct Choice {
        QPushButton* button;
        QLineEdit* field;
        const char* file; // nullptr: cancelled
    };
    const Choice choices[] = {{SetupDlg->CertificateBtn, SetupDlg->tCertificate, "ann.pem"},
                              {SetupDlg->KeyBtn, SetupDlg->tKey, "ann.key"},
                              {SetupDlg->KeyBtn, SetupDlg->tKey, nullptr}};
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.file ? choice.file : "cancelled");
        const QString before = choice.field->text();
        QString shownFolder;
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            shownFolder = chooser->directory().absolutePath();
            if (!choice.file) {
                chooser->reject();
                return;
            }
            chooser->selectFile(folder + QLatin1Char('/') + QString::fromLatin1(choice.file));
            static_cast<QDialog*>(chooser)->accept();
        });
        QTest::mouseClick(choice.button, Qt::LeftButton);
        if (choice.field == SetupDlg->tCertificate) {
            EXPECT_EQ(shownFolder, folder);
        }
        EXPECT_EQ(choice.field->text(),
                  choice.file ? folder + QLatin1Char('/') + QString::fromLatin1(choice.file) : before);
    }
}

} // namespace
