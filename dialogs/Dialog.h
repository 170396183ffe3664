#pragma once

#include "platform/Binder.h"
#include "ui_Dialog.h"

#include <QDialog>

// The status box shown while a connection is set up; Abort hides it and
// ends the attempt.
class TCommonDlg : public QDialog, public Ui::TCommonDlg {
    Q_OBJECT
public:
    explicit TCommonDlg(QWidget* parent = nullptr);
    // The form's event bindings, for the test that every binding resolves.
    const TBinder& Binder() const { return binder; }

    // The first line becomes text; the box grows (never below its design
    // size) so that both lines show whole, and stays centred where it was.
    void ShowStatus(const QString& text);

public slots:
    // Abort: hides the box, then disconnects, which ends the attempt in
    // whatever state it is (connecting, in the TLS handshake, logging in).
    void CancelBtnClick(QObject* Sender = nullptr);

protected:
    // Escape and the window manager's close act as the Abort button.
    void reject() override;

private:
    void fitToTexts();
    // The places of the form, which the texts may only widen.
    QSize designSize;
    QRect designLines[2], designBevel, designButton;
    TBinder binder{this}; // last: destroyed first (platform/Binder.h)
};

extern TCommonDlg* CommonDlg;
