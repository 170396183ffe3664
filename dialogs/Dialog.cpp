#include "Dialog.h"

#include "DialogFrame.h"
#include "app/Irc.h"
#include "platform/Binder.h"

TCommonDlg* CommonDlg = nullptr;

TCommonDlg::TCommonDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    TBinder::Attach(this);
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
