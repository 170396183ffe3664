// The real message box shows its text as typed: markup that a server or
// another user put into it is neither obeyed nor hidden.
#include "platform/ModalBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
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
    QTimer::singleShot(0, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible())
                continue;
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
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
        EXPECT_EQ(seen.boxFormat, Qt::PlainText);
        EXPECT_EQ(seen.labelFormat, Qt::PlainText);
        EXPECT_EQ(seen.labelText, text);
    }
}

} // namespace
