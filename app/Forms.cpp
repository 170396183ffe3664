#include "Forms.h"

#include "Irc.h"
#include "Setup.h"
#include "dialogs/Chanmode.h"
#include "dialogs/Debug.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "dialogs/Usermode.h"
#include "dialogs/Whois.h"
#include "platform/Application.h"

void CreateForms()
{
    IRCForm = new TIRCForm;
    if (auto* app = TApplication::Instance())
        app->SetMainForm(IRCForm);
    ConnectDlg = new TConnectDlg;
    WhoisBox = new TWhoisBox;
    ServerBox = new TServerBox;
    UserModeBox = new TUserModeBox;
    ChannelModeBox = new TChannelModeBox;
    DebugBox = new TDebugBox;
    CommonDlg = new TCommonDlg;
    SetupDlg = new TSetupDlg;
}

template <typename Form>
static void destroy(Form*& form)
{
    delete form;
    form = nullptr;
}

void DestroyForms()
{
    destroy(SetupDlg);
    destroy(CommonDlg);
    destroy(DebugBox);
    destroy(ChannelModeBox);
    destroy(UserModeBox);
    destroy(ServerBox);
    destroy(WhoisBox);
    destroy(ConnectDlg);
    destroy(IRCForm);
}
