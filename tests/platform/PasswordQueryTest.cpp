// The real input boxes: a password box masks what is typed, an ordinary
// one shows it, and both hand back what was typed on OK.
#include "platform/ModalBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Seen {
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    bool found = false;
};

// Types into the box that is open next, notes how its field echoes, and
// presses OK.
void typeIntoNextBox(Seen& seen, const QString& text)
{
    QTimer::singleShot(0, [&seen, text] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QInputDialog*>(window);
            if (!box || !box->isVisible())
                continue;
            seen = {box->textEchoMode(), true};
            auto* field = box->findChild<QLineEdit*>();
            field->clear();
            QTest::keyClicks(field, text);
            box->accept();
            return;
        }
        ADD_FAILURE() << "no input box open";
    });
}

TEST(PasswordQuery, MasksWhatIsTyped)
{
    Seen seen;
    typeIntoNextBox(seen, QStringLiteral("secret"));
    QString value;
    EXPECT_TRUE(PasswordQuery(QStringLiteral("Password"), QString(), value));
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.echo, QLineEdit::Password);
    EXPECT_EQ(value, QStringLiteral("secret"));
}

// A secret is cut at its caller's bound, not at the 255 bytes of other
// input.
TEST(PasswordQuery, CutsAtTheBoundGiven)
{
    for (const int bound : {255, 400}) {
        SCOPED_TRACE(bound);
        Seen seen;
        typeIntoNextBox(seen, QString(350, QLatin1Char('p')));
        QString value;
        EXPECT_TRUE(PasswordQuery(QStringLiteral("Password"), QString(), value, bound));
        EXPECT_EQ(value, QString(std::min(bound, 350), QLatin1Char('p')));
    }
}

TEST(PasswordQuery, OrdinaryInputShowsWhatIsTyped)
{
    Seen seen;
    typeIntoNextBox(seen, QStringLiteral("bob"));
    QString value;
    EXPECT_TRUE(InputQuery(QStringLiteral("Who Is"), QStringLiteral("User's nick name"), value));
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.echo, QLineEdit::Normal);
    EXPECT_EQ(value, QStringLiteral("bob"));
}

} // namespace
