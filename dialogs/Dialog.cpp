#include "Dialog.h"

TCommonDlg* CommonDlg = nullptr;

TCommonDlg::TCommonDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Status"));
}
