/*
 * Shows the connection status and widens the box to fit its two lines. The constructor records the
 * form's geometry, and fitToTexts works from that record each time, so widths do not add up over
 * calls and a shorter text shrinks the box again.
 */
#include "Dialog.h"

#include "DialogFrame.h"
#include "app/Irc.h"

#include <algorithm>

TCommonDlg* CommonDlg = nullptr;

TCommonDlg::TCommonDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    binder.BindEventProperties();
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    designSize = size();
    designLines[0] = Label1->geometry();
    designLines[1] = Label2->geometry();
    designBevel = Bevel1->geometry();
    designButton = CancelBtn->geometry();
}

void TCommonDlg::ShowStatus(const QString& text)
{
    Label1->setText(text);
    fitToTexts();
}

void TCommonDlg::fitToTexts()
{
    QLabel* const lines[] = {Label1, Label2};
    // Each line keeps at least the margin the design gives the first one.
    const int margin = designLines[0].x();
    int widths[2];
    int widest = 0;
    for (int i = 0; i < 2; ++i) {
        // A pixel each side: a bold face's last stroke may reach beyond its advance.
        const int needed = lines[i]->fontMetrics().horizontalAdvance(lines[i]->text()) + 2;
        widths[i] = std::max(designLines[i].width(), needed);
        widest = std::max(widest, widths[i] + 2 * margin);
    }
    const int boxWidth = std::max(designSize.width(), widest);
    const int extra = boxWidth - designSize.width();
    for (int i = 0; i < 2; ++i) {
        const QRect design = designLines[i];
        // With a design width of 300, a margin of 10 and a text needing 340, the box becomes 360
        // and extra is 60. The widened line starts at 10, while a line that kept its width moves
        // right by 30.
        const int left = widths[i] == design.width() ? design.x() + extra / 2 : (boxWidth - widths[i]) / 2;
        lines[i]->setGeometry(left, design.y(), widths[i], design.height());
    }
    Bevel1->setGeometry(designBevel.adjusted(0, 0, extra, 0));
    CancelBtn->setGeometry(designButton.translated(extra / 2, 0));
    if (boxWidth == width())
        return;
    const int centre = geometry().center().x();
    setFixedWidth(boxWidth);
    // Growing from 300 to 360 shifts the centre right by 30, so the box moves left by 30.
    move(x() + centre - geometry().center().x(), y());
}

void TCommonDlg::CancelBtnClick(QObject*)
{
    hide();
    IRCForm->Disconnect1Click();
}

void TCommonDlg::reject()
{
    // Going through the button runs its click handler, which hides the box and disconnects.
    CancelBtn->click();
}
