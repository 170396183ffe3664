/*
 * Sets up the server text box with both scroll bars; OK only hides it, so its text stays.
 */
#include "Server.h"

#include "DialogFrame.h"

TServerBox* ServerBox = nullptr;

TServerBox::TServerBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    binder.BindEventProperties();
    BigText1->SetScrollBars(ssBoth);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    OKButton->setFocus();
}

void TServerBox::OKButtonClick(QObject*)
{
    hide();
}
