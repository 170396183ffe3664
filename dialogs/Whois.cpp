/*
 * Sets up the user details box; OK only hides it, so its contents stay.
 */
#include "Whois.h"

#include "DialogFrame.h"

TWhoisBox* WhoisBox = nullptr;

TWhoisBox::TWhoisBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    binder.BindEventProperties();
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
}

void TWhoisBox::OKButtonClick(QObject*)
{
    hide();
}
