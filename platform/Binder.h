#pragma once

#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

// Binds a form's controls to the form's handlers by the handlers' names.
//
// Events Qt has no signal for are named in dynamic properties that the
// form file sets on a control or on the form itself:
//   OnActivate = handler(QObject* Sender)   the form became the active window
//   OnResize   = handler(QObject* Sender)   the form changed its size
//   OnDblClick = handler(QObject* Sender)   double click on the control
//   OnKeyDown  = handler(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
// OnKeyDown passes the key as a key code (13 for Enter, 27 for Escape,
// letters and digits as their upper-case character codes...); a handler
// that sets Key to 0 consumes the key press.
//
// Signals of non-visual components are bound with BindSignal. Every name
// that cannot be found is kept in Unresolved(), which tests check.
class TBinder : public QObject {
    Q_OBJECT
public:
    explicit TBinder(QObject* form);

    // Reads the event properties of the form and of all its descendants.
    void BindEventProperties();
    // Connects the sender's signal, found by name, to the form's handler.
    void BindSignal(QObject* sender, const char* signal, const char* handler);

    // "Edit2.OnKeyDown = Edit2KeyDown" for each binding that failed.
    QStringList Unresolved() const { return unresolved; }

    // The key code a key press is passed to OnKeyDown handlers with.
    static int KeyCode(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QEvent::Type type;
        QObject* control; // passed as Sender
        int method;       // index of the handler in the form's meta-object
    };
    void bindProperty(QObject* control, const char* property);

    QObject* form;
    QHash<QObject*, QList<Binding>> bindings; // by the object that receives the event
    QStringList unresolved;
};
