#include "Server.h"

#include "DialogFrame.h"
#include "platform/Binder.h"

TServerBox* ServerBox = nullptr;

TServerBox::TServerBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    TBinder::Attach(this);
    BigText1->SetScrollBars(ssBoth);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    OKButton->setFocus();
}

void TServerBox::OKButtonClick(QObject*)
{
    hide();
}
