#include "Dialog.h"

#include "DialogFrame.h"

TCommonDlg* CommonDlg = nullptr;

TCommonDlg::TCommonDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
}
