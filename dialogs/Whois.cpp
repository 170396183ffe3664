#include "Whois.h"

#include "DialogFrame.h"
#include "platform/Binder.h"

TWhoisBox* WhoisBox = nullptr;

TWhoisBox::TWhoisBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    TBinder::Attach(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
}

void TWhoisBox::OKButtonClick(QObject*)
{
    hide();
}
