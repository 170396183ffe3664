#pragma once

#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

// Binds a form's controls to the form's handlers by the handlers' names.
//
// The form file names each control's handlers in dynamic properties of
// the control, of a menu entry or of the form itself. Events Qt signals:
//   OnClick    = handler(QObject* Sender)   a button or menu entry clicked,
//                                           an item of a combo box chosen,
//                                           an item of a list clicked
//   OnChange   = handler(QObject* Sender)   the text of an editable combo
//                                           box changed
// Events Qt has no signal for:
//   OnActivate = handler(QObject* Sender)   the form became the active window
//   OnResize   = handler(QObject* Sender)   the form changed its size
//   OnDblClick = handler(QObject* Sender)   double click on the control
//   OnKeyDown  = handler(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
// Sender is the control the property is set on. OnKeyDown passes the key
// as a key code (13 for Enter, 27 for Escape, letters and digits as their
// upper-case character codes...); a handler that sets Key to 0 consumes
// the key press.
//
// Signals of non-visual components are bound with BindSignal; the handler
// gets the signal's own arguments.
//
// Handlers are called from inside Qt's widget and signal code, which an
// exception must never unwind through: an exception that leaves a bound
// handler goes to the default error box and the binder returns normally.
//
// Every name that cannot be found is kept in Unresolved(), which tests check.
//
// A form holds its binder as its last member, bound after setupUi, and
// gives it out through Binder(): the last member is destroyed first, so the
// binder is gone before the form's own members and its controls are, and no
// handler runs on a form being taken apart.

// The key code OnKeyDown handlers get for Enter (Return and the keypad's
// Enter alike).
constexpr int EnterKeyCode = 13;

class TBinder : public QObject {
    Q_OBJECT
public:
    explicit TBinder(QObject* form);
    ~TBinder() override;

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
    // A signal connected to a handler; its index in signalBindings is the
    // relay's slot the signal is connected to.
    struct SignalBinding {
        QObject* control; // passed as Sender; null passes the signal's arguments
        int method;
    };
    class Relay;

    void bindProperty(QObject* control, const char* property);
    void bindSignalProperty(QObject* control, const char* property);
    void connectToHandler(QObject* sender, int signal, QObject* control, int method);
    // Calls the form's handler; an exception goes to the default error box.
    void invoke(int method, void** args);
    void relayed(int binding, void** args);

    QObject* form;
    QHash<QObject*, QList<Binding>> bindings; // by the object that receives the event
    QList<SignalBinding> signalBindings;
    QStringList unresolved;
    std::unique_ptr<Relay> relay; // last: disconnected before the rest goes
};
