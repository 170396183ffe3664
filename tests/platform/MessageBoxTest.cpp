// The real message box shows its text as typed: markup that a server or
// another user put into it is neither obeyed nor hidden. The real choice
// box is made on purpose: Enter and Escape both cancel it.
#include "platform/ModalBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Seen {
    bool found = false;
    Qt::TextFormat boxFormat = Qt::AutoText;
    QString labelText;
    Qt::TextFormat labelFormat = Qt::AutoText;
};

// Reads the box that is open next and closes it.
void readNextBox(Seen& seen)
{
    // A dialog call blocks in its own event loop, so this zero timer must be queued before the
    // call and fires once that loop runs. The lambda holds a reference to the caller's Seen, which
    // therefore has to outlive the box.
    QTimer::singleShot(0, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible())
                continue;
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            // Without the label, found stays false and the caller's assertion fails, but the box
            // is still closed below so the dialog call can return.
            if (label)
                seen = {true, box->textFormat(), label->text(), label->textFormat()};
            box->accept();
            return;
        }
        ADD_FAILURE() << "no message box open";
    });
}

TEST(MessageBox, MarkupIsShownAsTyped)
{
    const QString text = QStringLiteral("<b>bold</b><img src=x> & <font color=red>SECURITY ALERT</font>");
    for (TMsgDlgType type : {TMsgDlgType::mtError, TMsgDlgType::mtInformation}) {
        Seen seen;
        readNextBox(seen);
        MessageDlg(text, type);
        ASSERT_TRUE(seen.found);
        // The label's text() returns the source string even when it is rendered as rich text, so
        // only the two format checks prove that the tags are not obeyed.
        EXPECT_EQ(seen.boxFormat, Qt::PlainText);
        EXPECT_EQ(seen.labelFormat, Qt::PlainText);
        EXPECT_EQ(seen.labelText, text);
    }
}

// The open message box, or none.
QMessageBox* openBox()
{
    // The list of top-level widgets includes hidden ones, hence the visibility check.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

TEST(MessageBox, AChoiceIsMadeOnlyByItsOwnButton)
{
    const QString accept = QStringLiteral("Trust this certificate for irc.example.org");
    const struct {
        const char* how;
        void (*answer)(QMessageBox& box, QPushButton* accepting);
        bool accepted;
    } cases[] = {
        {"its button", [](QMessageBox&, QPushButton* accepting) { accepting->click(); }, true},
        {"Enter", [](QMessageBox& box, QPushButton*) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox& box, QPushButton*) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"Cancel", [](QMessageBox& box, QPushButton*) { box.button(QMessageBox::Cancel)->click(); }, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.how);
        QString text;
        QStringList buttons;
        bool cancelIsDefault = false;
        // Runs inside ChoiceDlg below and fills the locals by reference, so the checks after that
        // call see what the open box held.
        QTimer::singleShot(0, [&] {
            QMessageBox* box = openBox();
            if (!box) {
                ADD_FAILURE() << "no choice box open";
                return;
            }
            text = box->text();
            QPushButton* accepting = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                buttons.append(button->text());
                if (button->text() == accept)
                    accepting = qobject_cast<QPushButton*>(button);
            }
            // Read before the answer is given, while the box is still open. The Enter case relies
            // on this default, as it sends the key to the box and not to a button.
            cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
            if (!accepting) {
                ADD_FAILURE() << "no button captioned " << accept.toStdString();
                // Closes the box so that ChoiceDlg returns and the test fails instead of hanging.
                box->reject();
                return;
            }
            test.answer(*box, accepting);
        });
        EXPECT_EQ(ChoiceDlg(QStringLiteral("<b>fingerprint</b>"), TMsgDlgType::mtWarning, accept), test.accepted);
        EXPECT_EQ(text, QStringLiteral("<b>fingerprint</b>"));
        // The accepting button and Cancel; a failure lists the captions found.
        EXPECT_EQ(buttons.size(), 2) << buttons.join(u',').toStdString();
        EXPECT_TRUE(cancelIsDefault);
    }
}

} // namespace
