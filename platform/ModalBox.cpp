#include "ModalBox.h"

#include "Application.h"
#include "ShortString.h"

#include <QApplication>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    return type == TMsgDlgType::mtError     ? QMessageBox::Critical
           : type == TMsgDlgType::mtWarning ? QMessageBox::Warning
                                            : QMessageBox::Information;
}

class QtResponder : public ModalResponder {
public:
    void Message(TMsgDlgType type, const QString& text) override
    {
        QMessageBox box(iconOf(type), TApplication::Instance() ? TApplication::Instance()->Title() : QString(), text, QMessageBox::Ok);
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
    bool Choice(TMsgDlgType type, const QString& text, const QString& accept) override
    {
        const std::unique_ptr<QMessageBox> box = MakeChoiceBox(type, text, accept);
        box->exec();
        return box->clickedButton() && box->buttonRole(box->clickedButton()) == QMessageBox::AcceptRole;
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
        const std::unique_ptr<QInputDialog> box = MakeInputBox(caption, prompt, value, echo == QLineEdit::Password);
        if (box->exec() != QDialog::Accepted)
            return false;
        // A secret is cut by its caller, to its own bound.
        value = echo == QLineEdit::Password ? box->textValue()
                                            : QString::fromUtf8(Utf8Cut(box->textValue().toUtf8(), ShortString::MaxLength));
        return true;
    }
};

// The window manager writes the caption in a bold face of about the
// box's size, and cuts it short where the frame is too narrow for it.
QFontMetrics titleMetrics(const QWidget& box)
{
    QFont title = box.font();
    title.setBold(true);
    return QFontMetrics(title);
}

QtResponder qtResponder;
ModalResponder* current = &qtResponder;

} // namespace

int TitleBarButtonsWidth(const QFontMetrics& title)
{
    // An icon, minimise, maximise and close, each a square a little
    // higher than the text, and the gaps at the ends.
    return 4 * (title.height() + 6) + 2 * title.height();
}

std::unique_ptr<QInputDialog> MakeInputBox(const QString& caption, const QString& prompt, const QString& value,
                                           bool masked)
{
    auto box = std::make_unique<QInputDialog>(QApplication::activeWindow());
    box->setWindowTitle(caption);
    box->setLabelText(prompt);
    box->setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    box->setTextValue(value);
    box->adjustSize();
    box->layout()->activate(); // the controls get their places at this size

    // Qt sizes the box to its prompt; the caption and the value are ours to fit.
    const QFontMetrics title = titleMetrics(*box);
    int width = std::max(box->width(), title.horizontalAdvance(caption) + TitleBarButtonsWidth(title));
    if (const auto* field = box->findChild<QLineEdit*>()) {
        const QChar mask(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field));
        const QString shown = masked ? QString(value.size(), mask) : value;
        // The field's frame and margins are what the box has around it now.
        const int around = box->width() - field->width();
        const QFontMetrics text = field->fontMetrics();
        width = std::max(width, text.horizontalAdvance(shown) + 2 * text.averageCharWidth() + around);
    }
    if (const QScreen* screen = box->screen())
        width = std::min(width, screen->availableGeometry().width());
    box->resize(width, box->height());
    return box;
}

std::unique_ptr<QMessageBox> MakeChoiceBox(TMsgDlgType type, const QString& text, const QString& accept)
{
    auto box = std::make_unique<QMessageBox>(
        iconOf(type), TApplication::Instance() ? TApplication::Instance()->Title() : QString(), text);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setTextFormat(Qt::PlainText);
    // A fingerprint in the text can be copied to compare it.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addButton(accept, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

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

bool ChoiceDlg(const QString& text, TMsgDlgType type, const QString& accept)
{
    return current->Choice(type, text, accept);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return current->Input(caption, prompt, value);
}

bool PasswordQuery(const QString& caption, const QString& prompt, QString& value, int maxBytes)
{
    if (!current->MaskedInput(caption, prompt, value))
        return false;
    value = QString::fromUtf8(Utf8Cut(value.toUtf8(), maxBytes));
    return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& preset)
{
    QString value = preset;
    return InputQuery(caption, prompt, value) ? value : preset;
}
