#pragma once

#include "ShortString.h"

#include <QString>
#include <memory>

class QFontMetrics;
class QInputDialog;
class QMessageBox;

// Every message box and input box of the program goes through here. The
// real boxes are Qt's, run as a nested event loop. Tests install a
// responder that records each box and answers it instead.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

class ModalResponder {
public:
    virtual ~ModalResponder() = default;
    virtual void Message(TMsgDlgType type, const QString& text) = 0;
    // Returns whether OK was pressed; value holds the preset text on entry
    // and the edited text on return.
    virtual bool Input(const QString& caption, const QString& prompt, QString& value) = 0;
    // The same for a box whose field shows every typed character masked.
    virtual bool MaskedInput(const QString& caption, const QString& prompt, QString& value)
    {
        return Input(caption, prompt, value);
    }
    // Returns whether Yes was pressed.
    virtual bool Question(const QString& text) = 0;
    // Returns whether the button captioned accept was pressed rather than
    // Cancel; one that shows no such box cancels it.
    virtual bool Choice(TMsgDlgType, const QString&, const QString&) { return false; }
};

// A box with one text and an OK button.
void MessageDlg(const QString& text, TMsgDlgType type);
// A box with a question and the buttons Yes and No; whether Yes was pressed.
bool QuestionDlg(const QString& text);
// A box with a text, a button captioned accept ("Trust this certificate
// for irc.example.org") and Cancel, which is the default (Enter) and what
// Escape presses: a choice that must be made on purpose. Whether accept
// was pressed.
bool ChoiceDlg(const QString& text, TMsgDlgType type, const QString& accept);
// A box with a caption, a prompt and one edit field preset with value;
// the edited text is at most 255 bytes.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// As InputQuery, for a secret: what is typed is shown masked, and cut at
// maxBytes.
bool PasswordQuery(const QString& caption, const QString& prompt, QString& value,
                   int maxBytes = ShortString::MaxLength);
// As InputQuery, but returns the preset value when the box is cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& preset);

// The real input box, not yet shown: Qt's, wide enough that its caption
// shows whole in the window's title bar (beside the frame's buttons), and
// its prompt and value whole in the box.
std::unique_ptr<QInputDialog> MakeInputBox(const QString& caption, const QString& prompt, const QString& value,
                                           bool masked);
// The real choice box, not yet shown: its button that accepts has the
// accept role, Cancel is the default and the escape button.
std::unique_ptr<QMessageBox> MakeChoiceBox(TMsgDlgType type, const QString& text, const QString& accept);
// The room the frame's icon and buttons take in a title bar whose text is
// as high as the font's lines.
int TitleBarButtonsWidth(const QFontMetrics& title);

// Installs a responder in place of the real boxes (nullptr restores them).
void SetModalResponder(ModalResponder* responder);
