/*
 * Turns handler names stored on a form's controls into calls of the form's methods by their
 * meta-object index. BindEventProperties sorts the properties by name: some become entries in
 * bindings, served by the event filter, others connections to slots of the relay, which BindSignal
 * uses too. When an event or signal arrives, eventFilter or relayed supplies the arguments as Qt's
 * metacall expects, and both paths end in invoke. Names are resolved only while binding, so
 * controls and properties must exist by then.
 */
#include "Binder.h"

#include "Application.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMetaMethod>

#include <algorithm>
#include <exception>

namespace {

// Events that arrive as Qt events, caught by the binder's event filter.
struct EventKind {
    const char* property;
    QEvent::Type type;
    const char* parameters; // of the handler
};

// The parameters text is appended to the handler's name to look it up, so it must spell the types
// that eventFilter packs for that event.
constexpr EventKind eventKinds[] = {
    {"OnActivate", QEvent::WindowActivate, "(QObject*)"},
    {"OnResize", QEvent::Resize, "(QObject*)"},
    {"OnDblClick", QEvent::MouseButtonDblClick, "(QObject*)"},
    {"OnKeyDown", QEvent::KeyPress, "(QObject*,int&,Qt::KeyboardModifiers)"},
};

// Events Qt signals: the signal of the first class the control inherits.
// Their handlers take (QObject* Sender).
struct SignalKind {
    const char* property;
    const char* className;
    const char* signal;
};

// The first row whose property matches and whose class the control inherits wins. OnClick on a
// QComboBox passes over the QAction and QAbstractButton rows and takes activated(int).
constexpr SignalKind signalKinds[] = {
    {"OnClick", "QAction", "triggered(bool)"},
    {"OnClick", "QAbstractButton", "clicked(bool)"},
    {"OnClick", "QComboBox", "activated(int)"},
    {"OnClick", "QListWidget", "itemClicked(QListWidgetItem*)"},
    {"OnChange", "QComboBox", "editTextChanged(QString)"},
};

const EventKind* eventKind(const char* property)
{
    const auto* kind = std::find_if(std::begin(eventKinds), std::end(eventKinds), [&](const EventKind& k) {
        return qstrcmp(k.property, property) == 0;
    });
    return kind == std::end(eventKinds) ? nullptr : kind;
}

bool isSignalProperty(const char* property)
{
    return std::any_of(std::begin(signalKinds), std::end(signalKinds), [&](const SignalKind& k) {
        return qstrcmp(k.property, property) == 0;
    });
}

QString describe(const QObject* control, const char* event, const QString& handler)
{
    return QStringLiteral("%1.%2 = %3").arg(control->objectName(), QLatin1String(event), handler);
}

} // namespace

// The receiver of every bound signal. Each binding is one slot of its own
// that the meta-object does not list: a signal connected to slot N calls
// the binder with binding N and the signal's arguments.
class TBinder::Relay final : public QObject {
public:
    explicit Relay(TBinder* binder) : binder(binder) {}

    // Numbers begin after QObject's own methods, as Relay declares no meta-object of its own. With
    // n methods in QObject, binding 2 is slot n + 2.
    static int SlotOf(int binding) { return QObject::staticMetaObject.methodCount() + binding; }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        // QObject handles its own methods and returns a negative number; otherwise it subtracts
        // their count, so slot n + 2 comes back as binding 2.
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        binder->relayed(id, args);
        return -1;
    }

private:
    TBinder* binder;
};

TBinder::TBinder(QObject* form) : form(form), relay(std::make_unique<Relay>(this)) {}

TBinder::~TBinder() = default;

void TBinder::BindEventProperties()
{
    // The form itself comes first, then its descendants at any depth. Bindings are appended
    // without looking for earlier ones, so a second call would make handlers run twice.
    QList<QObject*> objects{form};
    objects += form->findChildren<QObject*>();
    for (QObject* object : objects) {
        for (const QByteArray& name : object->dynamicPropertyNames()) {
            if (!name.startsWith("On"))
                continue;
            if (eventKind(name.constData()))
                bindProperty(object, name.constData());
            else if (isSignalProperty(name.constData()))
                bindSignalProperty(object, name.constData());
            else // an event the binder does not know is a binding lost
                unresolved.append(describe(object, name.constData(), object->property(name.constData()).toString()));
        }
    }
}

void TBinder::bindProperty(QObject* control, const char* property)
{
    const QString handler = control->property(property).toString();
    if (handler.isEmpty())
        return;
    const EventKind* kind = eventKind(property);
    const QByteArray signature = QMetaObject::normalizedSignature((handler.toUtf8() + kind->parameters).constData());
    // Signatures are compared as text, hence the normalized spelling above. Only methods the
    // meta-object knows, such as slots, can be found.
    const int method = form->metaObject()->indexOfMethod(signature.constData());
    if (method < 0) {
        unresolved.append(describe(control, property, handler));
        return;
    }
    // Mouse presses of scrolling controls arrive at their viewport.
    QObject* receiver = control;
    // Only the receiver changes; the binding keeps the control, so the handler still gets the
    // control as Sender and not its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control); area && kind->type == QEvent::MouseButtonDblClick)
        receiver = area->viewport();
    // This test must come before the append, because bindings[receiver] creates the entry and the
    // filter would then never be installed.
    if (!bindings.contains(receiver))
        receiver->installEventFilter(this);
    bindings[receiver].append({kind->type, control, method});
}

void TBinder::bindSignalProperty(QObject* control, const char* property)
{
    const QString handler = control->property(property).toString();
    const auto* kind = std::find_if(std::begin(signalKinds), std::end(signalKinds), [&](const SignalKind& k) {
        return qstrcmp(k.property, property) == 0 && control->inherits(k.className);
    });
    const int signal = kind == std::end(signalKinds) ? -1 : control->metaObject()->indexOfSignal(kind->signal);
    const QByteArray signature = QMetaObject::normalizedSignature((handler.toUtf8() + "(QObject*)").constData());
    const int method = form->metaObject()->indexOfMethod(signature.constData());
    if (signal < 0 || method < 0) {
        unresolved.append(describe(control, property, handler));
        return;
    }
    connectToHandler(control, signal, control, method);
}

void TBinder::BindSignal(QObject* sender, const char* signal, const char* handler)
{
    const QMetaObject* senderMeta = sender->metaObject();
    const QMetaObject* formMeta = form->metaObject();
    for (int s = 0; s < senderMeta->methodCount(); ++s) {
        const QMetaMethod signalMethod = senderMeta->method(s);
        // A signal with default arguments is connected by its full form.
        if (signalMethod.methodType() != QMetaMethod::Signal || signalMethod.name() != signal
            || (signalMethod.attributes() & QMetaMethod::Cloned))
            continue;
        for (int h = 0; h < formMeta->methodCount(); ++h) {
            const QMetaMethod handlerMethod = formMeta->method(h);
            // Overloads are tried in index order until a pair fits. The handler may take fewer
            // arguments than the signal, but those it takes must match from the first on.
            if (handlerMethod.name() == handler && QMetaObject::checkConnectArgs(signalMethod, handlerMethod)) {
                connectToHandler(sender, s, nullptr, h);
                return;
            }
        }
    }
    unresolved.append(describe(sender, signal, QString::fromLatin1(handler)));
}

void TBinder::connectToHandler(QObject* sender, int signal, QObject* control, int method)
{
    // The append comes first so that the new binding's index is size - 1: the third binding gets
    // index 2. Entries are never removed or reordered, which keeps the slot numbers of existing
    // connections valid.
    signalBindings.append({control, method});
    QMetaObject::connect(sender, signal, relay.get(), Relay::SlotOf(int(signalBindings.size()) - 1));
}

void TBinder::relayed(int binding, void** args)
{
    if (binding >= signalBindings.size())
        return;
    const SignalBinding& bound = signalBindings[binding];
    if (!bound.control) {
        invoke(bound.method, args);
        return;
    }
    QObject* sender = bound.control;
    // Metacall arguments are pointers to the values, after a first place for the return value,
    // null here as no result is wanted. The signal's own arguments, such as the bool of clicked,
    // are dropped.
    void* handlerArgs[] = {nullptr, &sender};
    invoke(bound.method, handlerArgs);
}

void TBinder::invoke(int method, void** args)
{
    try {
        QMetaObject::metacall(form, QMetaObject::InvokeMetaMethod, method, args);
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
}

int TBinder::KeyCode(int qtKey)
{
    static const QHash<int, int> codes{
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},  {Qt::Key_Return, EnterKeyCode},
        {Qt::Key_Enter, EnterKeyCode}, {Qt::Key_Shift, 16},   {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
        {Qt::Key_Pause, 19},    {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},    {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},       {Qt::Key_Right, 39},   {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},
    };
    // Qt reports Shift+Tab as Key_Backtab, which shares code 9 with Tab, so a handler tells them
    // apart by the Shift modifier.
    if (const auto code = codes.constFind(qtKey); code != codes.constEnd())
        return *code;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same codes
    // F1 to F24 become 112 to 135: F5 is 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    return qtKey;
}

bool TBinder::eventFilter(QObject* watched, QEvent* event)
{
    const auto found = bindings.constFind(watched);
    if (found == bindings.constEnd())
        return false;
    for (const Binding& binding : *found) {
        if (binding.type != event->type())
            continue;
        QObject* sender = binding.control;
        if (binding.type == QEvent::KeyPress) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int pressed = KeyCode(keyEvent->key());
            int key = pressed;
            Qt::KeyboardModifiers shift = keyEvent->modifiers();
            void* args[] = {nullptr, &sender, &key, &shift};
            invoke(binding.method, args);
            // Returning true ends the event here: later bindings of this object do not run and the
            // control never sees the key. A key whose code was 0 from the start does not count as
            // consumed.
            if (key == 0 && pressed != 0)
                return true; // the handler consumed the key
        } else {
            void* args[] = {nullptr, &sender};
            invoke(binding.method, args);
        }
    }
    return false;
}
