#include "Dialog.h"

#include "DialogFrame.h"
#include "app/Irc.h"

TCommonDlg* CommonDlg = nullptr;

TCommonDlg::TCommonDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    binder.BindEventProperties();
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
}

void TCommonDlg::CancelBtnClick(QObject*)
{
    hide();
    IRCForm->Disconnect1Click();
}

void TCommonDlg::reject()
{
    CancelBtn->click();
}
