#include "Setup.h"

TSetupDlg* SetupDlg = nullptr;

TSetupDlg::TSetupDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Preference"));
}
