// The "TLS" mark in the server field, on its own: where it sits as the
// window is scaled, what its hint and its box say, and that the server's
// name stays clear of it.
#include "FormFixture.h"

#include "irc/SecureMark.h"

#include <QTest>

namespace {

using SecureMarkTest = FormsTest;

const TServerCertificate Pinned{
    TServerTrust::Pinned, "3F:A0:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:9C",
    "CN=irc.example.org"};

// The mark lies inside the field, at its right end, as high as the text.
void ExpectAtTheFieldsRightEnd(const TSecureMark& mark, const QLabel& field)
{
    EXPECT_EQ(mark.parentWidget(), &field);
    EXPECT_EQ(mark.geometry().right(), field.width() - 1);
    EXPECT_GE(mark.geometry().top(), 0);
    EXPECT_LE(mark.geometry().bottom(), field.height() - 1);
    EXPECT_GE(mark.width(), mark.fontMetrics().horizontalAdvance(QStringLiteral("TLS")));
    EXPECT_EQ(field.contentsRect().right(), mark.geometry().left() - 3) << "the name ends before the mark";
}

TEST_F(SecureMarkTest, HiddenUntilAConnectionIsEncrypted)
{
    EXPECT_TRUE(IRCForm->SecureMark->isHidden());
    EXPECT_EQ(IRCForm->ServerName->contentsRect(), IRCForm->ServerName->rect());
    EXPECT_FALSE(IRCForm->Components().contains(IRCForm->SecureMark)) << "not a control of the form's layout";
}

TEST_F(SecureMarkTest, ShowsTheProtocolIssuerAndFingerprint)
{
    TSecureMark& mark = *IRCForm->SecureMark;
    QLabel& field = *IRCForm->ServerName;
    mark.Show(QStringLiteral("irc.example.org"), "TLSv1.2", Pinned);
    EXPECT_FALSE(mark.isHidden());
    EXPECT_EQ(mark.text(), QStringLiteral("TLS"));
    ExpectAtTheFieldsRightEnd(mark, field);
    const QString details = QStringLiteral("TLS 1.2\nIssuer: CN=irc.example.org\nSHA-256: ")
                            + QString::fromStdString(Pinned.Fingerprint)
                            + QStringLiteral("\nTrusted by you: no known authority vouches for it");
    EXPECT_EQ(mark.toolTip(), details);
    EXPECT_EQ(mark.Details(), details);

    IRCForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(IRCForm));
    IRCForm->TabbedNotebook1->setCurrentWidget(IRCForm->ChatPage);
    QTest::mouseClick(&mark, Qt::LeftButton);
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation),
              std::vector<QString>{QStringLiteral("The connection to irc.example.org is encrypted.\n\n") + details});

    mark.Hide();
    EXPECT_TRUE(mark.isHidden());
    EXPECT_EQ(field.contentsRect(), field.rect()) << "the whole field is the name's again";
}

TEST_F(SecureMarkTest, StaysAtTheRightEndAsTheWindowIsScaled)
{
    TSecureMark& mark = *IRCForm->SecureMark;
    mark.Show(QStringLiteral("irc.example.org"), "TLSv1.3", {TServerTrust::Trusted, Pinned.Fingerprint, "CN=Example CA"});
    IRCForm->FormActivate();
    const int height = mark.height();
    // Scaled while its page is not shown, the field tells its new size as
    // the page shows.
    IRCForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(IRCForm));
    IRCForm->resize(800, 600);
    IRCForm->FormResize();
    IRCForm->TabbedNotebook1->setCurrentWidget(IRCForm->ChatPage);
    ExpectAtTheFieldsRightEnd(mark, *IRCForm->ServerName);
    for (QSize size : {QSize(1280, 480), QSize(900, 960), QSize(640, 480)}) {
        SCOPED_TRACE(testing::PrintToString(size));
        IRCForm->resize(size);
        IRCForm->FormResize();
        ExpectAtTheFieldsRightEnd(mark, *IRCForm->ServerName);
        EXPECT_EQ(mark.height(), height) << "the mark keeps its font's size";
    }
    EXPECT_TRUE(mark.toolTip().endsWith(QStringLiteral("\nVouched for by an authority the system trusts")));
}

} // namespace
