#include "Binder.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMetaMethod>

#include <algorithm>

namespace {

struct EventKind {
    const char* property;
    QEvent::Type type;
    const char* parameters; // of the handler
};

constexpr EventKind eventKinds[] = {
    {"OnActivate", QEvent::WindowActivate, "(QObject*)"},
    {"OnResize", QEvent::Resize, "(QObject*)"},
    {"OnDblClick", QEvent::MouseButtonDblClick, "(QObject*)"},
    {"OnKeyDown", QEvent::KeyPress, "(QObject*,int&,Qt::KeyboardModifiers)"},
};

QString describe(const QObject* control, const char* event, const QString& handler)
{
    return QStringLiteral("%1.%2 = %3").arg(control->objectName(), QLatin1String(event), handler);
}

} // namespace

TBinder::TBinder(QObject* form) : form(form) {}

void TBinder::BindEventProperties()
{
    QList<QObject*> objects{form};
    objects += form->findChildren<QObject*>();
    for (QObject* object : objects)
        for (const EventKind& kind : eventKinds)
            bindProperty(object, kind.property);
}

void TBinder::bindProperty(QObject* control, const char* property)
{
    const QString handler = control->property(property).toString();
    if (handler.isEmpty())
        return;
    const EventKind* kind = std::find_if(std::begin(eventKinds), std::end(eventKinds), [&](const EventKind& k) {
        return qstrcmp(k.property, property) == 0;
    });
    const QByteArray signature = QMetaObject::normalizedSignature((handler.toUtf8() + kind->parameters).constData());
    const int method = form->metaObject()->indexOfMethod(signature.constData());
    if (method < 0) {
        unresolved.append(describe(control, property, handler));
        return;
    }
    // Mouse presses of scrolling controls arrive at their viewport.
    QObject* receiver = control;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control); area && kind->type == QEvent::MouseButtonDblClick)
        receiver = area->viewport();
    if (!bindings.contains(receiver))
        receiver->installEventFilter(this);
    bindings[receiver].append({kind->type, control, method});
}

void TBinder::BindSignal(QObject* sender, const char* signal, const char* handler)
{
    const QMetaObject* senderMeta = sender->metaObject();
    const QMetaObject* formMeta = form->metaObject();
    for (int s = 0; s < senderMeta->methodCount(); ++s) {
        const QMetaMethod signalMethod = senderMeta->method(s);
        if (signalMethod.methodType() != QMetaMethod::Signal || signalMethod.name() != signal)
            continue;
        for (int h = 0; h < formMeta->methodCount(); ++h) {
            const QMetaMethod handlerMethod = formMeta->method(h);
            if (handlerMethod.name() == handler && QMetaObject::checkConnectArgs(signalMethod, handlerMethod)
                && connect(sender, signalMethod, form, handlerMethod))
                return;
        }
    }
    unresolved.append(describe(sender, signal, QString::fromLatin1(handler)));
}

int TBinder::KeyCode(int qtKey)
{
    static const QHash<int, int> codes{
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},   {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
        {Qt::Key_Pause, 19},    {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},    {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},       {Qt::Key_Right, 39},   {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},
    };
    if (const auto code = codes.constFind(qtKey); code != codes.constEnd())
        return *code;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same codes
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
            QMetaObject::metacall(form, QMetaObject::InvokeMetaMethod, binding.method, args);
            if (key == 0 && pressed != 0)
                return true; // the handler consumed the key
        } else {
            void* args[] = {nullptr, &sender};
            QMetaObject::metacall(form, QMetaObject::InvokeMetaMethod, binding.method, args);
        }
    }
    return false;
}
