#include "ModalBox.h"

#include "Application.h"
#include "ShortString.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

class QtResponder : public ModalResponder {
public:
    void Message(TMsgDlgType type, const QString& text) override
    {
        QMessageBox box(type == TMsgDlgType::mtError     ? QMessageBox::Critical
                        : type == TMsgDlgType::mtWarning ? QMessageBox::Warning
                                                         : QMessageBox::Information,
                        TApplication::Instance() ? TApplication::Instance()->Title() : QString(), text, QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // Boxes show what servers and other users wrote: markup in it is
        // shown as typed, never obeyed (Qt would guess rich text).
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    bool Question(const QString& text) override
    {
        QMessageBox box(QMessageBox::Question,
                        TApplication::Instance() ? TApplication::Instance()->Title() : QString(), text,
                        QMessageBox::Yes | QMessageBox::No);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
    bool Input(const QString& caption, const QString& prompt, QString& value) override
    {
        return input(caption, prompt, value, QLineEdit::Normal);
    }
    bool MaskedInput(const QString& caption, const QString& prompt, QString& value) override
    {
        return input(caption, prompt, value, QLineEdit::Password);
    }

private:
    static bool input(const QString& caption, const QString& prompt, QString& value, QLineEdit::EchoMode echo)
    {
        bool ok = false;
        QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, echo, value, &ok);
        if (ok)
            value = QString::fromUtf8(Utf8Cut(text.toUtf8(), ShortString::MaxLength));
        return ok;
    }
};

QtResponder qtResponder;
ModalResponder* current = &qtResponder;

} // namespace

void SetModalResponder(ModalResponder* responder)
{
    current = responder ? responder : &qtResponder;
}

void MessageDlg(const QString& text, TMsgDlgType type)
{
    current->Message(type, text);
}

bool QuestionDlg(const QString& text)
{
    return current->Question(text);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return current->Input(caption, prompt, value);
}

bool PasswordQuery(const QString& caption, const QString& prompt, QString& value)
{
    return current->MaskedInput(caption, prompt, value);
}

QString InputBox(const QString& caption, const QString& prompt, const QString& preset)
{
    QString value = preset;
    return InputQuery(caption, prompt, value) ? value : preset;
}
