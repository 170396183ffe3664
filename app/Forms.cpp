/*
 * Builds and tears down the program's forms through their global pointers; all of them must exist
 * before the main window is activated, because its activation fills fields of SetupDlg and
 * ConnectDlg.
 */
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
#include "net/Sockets.h"
#include "platform/Application.h"
#include "widgets/Balloon.h"
#include "widgets/BigTextAccessible.h"

template <typename Form>
static void create(Form*& global)
{
    global = new Form;
    // Without an application object the form is still created, just not registered.
    if (auto* app = TApplication::Instance())
        app->AddForm(global);
}

void StartUp(TApplication& application)
{
    SocketsModuleStart();
    BalloonModuleStart();
    application.SetTitle(QStringLiteral("Chatova 1.0"));
    CreateForms();
}

void CreateForms()
{
    InstallBigTextAccessibility();
    create(IRCForm);
    create(ConnectDlg);
    create(WhoisBox);
    create(ServerBox);
    create(UserModeBox);
    create(ChannelModeBox);
    create(DebugBox);
    create(CommonDlg);
    create(SetupDlg);
}

template <typename Form>
static void destroy(Form*& form)
{
    delete form;
    // Cleared so that a second DestroyForms deletes null, which does nothing, and CreateForms can
    // fill the pointer again.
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
