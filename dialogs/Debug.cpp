#include "Debug.h"

#include "DialogFrame.h"
#include "app/Irc.h"
#include "platform/Binder.h"

#include <QStyle>

TDebugBox* DebugBox = nullptr;

TDebugBox::TDebugBox(QWidget* parent) : QDialog(parent), binder(std::make_unique<TBinder>(this))
{
    setupUi(this);
    BigText1->SetScrollBars(ssBoth);
    OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SetupDialogFrame(this, TDialogFrame::SystemMenu, false);
    binder->BindEventProperties();
}

// The binder goes before the controls (members before the base), so no
// handler runs on a box that is being taken apart.
TDebugBox::~TDebugBox() = default;

void TDebugBox::OKButtonClick(QObject*)
{
    hide();
}

void TDebugBox::Edit1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key != EnterKeyCode)
        return;
    IRCForm->AnalystUserInput(ShortString::fromQString(Edit1->text()));
    Edit1->clear();
    Key = 0;
}
