/*
 * Runs a widget program around one main form and turns exceptions from event handlers into error
 * boxes. New forms are registered through AddForm; Run shows the main form and enters Qt's loop.
 * Events then pass through notify, which ends the loop once the main form accepts its close.
 */
#include "Application.h"

#include "Exception.h"
#include "Fonts.h"
#include "Hints.h"
#include "ModalBox.h"

#include <QEvent>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The main form alone decides when the program ends.
    setQuitOnLastWindowClosed(false);
    RegisterFontSubstitutions();
    hints = std::make_unique<THints>(*this);
    hints->SetEnabled(showHint);
}

// The hint window goes while the application object still exists.
TApplication::~TApplication() = default;

TApplication* TApplication::Instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::SetShowHint(bool on)
{
    showHint = on;
    hints->SetEnabled(on);
}

void TApplication::SetMainForm(QWidget* form)
{
    // Later calls change nothing while the main form lives. The pointer reads null once that form
    // is destroyed, and the next form registered then takes the role.
    if (!mainForm)
        mainForm = form;
}

void TApplication::AddForm(QWidget* form)
{
    forms.removeIf([](const QPointer<QWidget>& gone) { return gone.isNull(); });
    forms.append(form);
    SetMainForm(form);
}

QList<QWidget*> TApplication::Forms() const
{
    QList<QWidget*> live;
    for (const QPointer<QWidget>& form : forms)
        if (form)
            live.append(form);
    return live;
}

int TApplication::Run()
{
    if (mainForm) {
        mainForm->show();
        // Without a window manager nothing else would make it the active window.
        mainForm->activateWindow();
    }
    exec();
    return 0;
}

void TApplication::ShowException(const std::exception& error)
{
    if (auto* own = dynamic_cast<const Exception*>(&error))
        MessageDlg(own->Message, TMsgDlgType::mtError);
    else
        MessageDlg(QString::fromUtf8(error.what()), TMsgDlgType::mtError);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Decided before delivery, because a handler may delete the form, and mainForm would then read
    // null.
    const bool closing = event->type() == QEvent::Close && receiver == mainForm.data();
    bool result = false;
    try {
        result = QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        return true;
    }
    if (closing && event->isAccepted())
        quit();
    return result;
}
