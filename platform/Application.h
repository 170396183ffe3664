#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <memory>

class THints;

// The application object: title, main form, message loop, hint pause and
// the default error box. Any exception that leaves a handler run from the
// event loop is shown in an error box and the loop goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    static TApplication* Instance();

    // The program's name in its boxes. Kept apart from Qt's display name,
    // which the X11 platform appends to every window's caption.
    QString Title() const { return title; }
    void SetTitle(const QString& text) { title = text; }

    // The first form created becomes the main form; closing it ends the
    // message loop even while other forms are shown.
    QWidget* MainForm() const { return mainForm; }
    void SetMainForm(QWidget* form);
    // Registers a newly created form: the forms are kept in creation order,
    // and the first one becomes the main form.
    void AddForm(QWidget* form);
    // The forms that still exist, in the order they were created.
    QList<QWidget*> Forms() const;

    // How long the pointer must rest on a control before its hint shows.
    int HintPause() const { return hintPause; }
    void SetHintPause(int milliseconds) { hintPause = milliseconds; }
    bool ShowHint() const { return showHint; }
    // Switching hints off destroys the hint window; switching them on
    // creates one of the current hint window class.
    void SetShowHint(bool on);
    // The hint window, its class, the hint colour and cancel-hint
    // (platform/Hints.h).
    THints& Hints() const { return *hints; }

    // Runs the message loop until the main form closes.
    int Run();

    // Shows the default error box for an exception that left a handler.
    static void ShowException(const std::exception& error);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title;
    QPointer<QWidget> mainForm;
    QList<QPointer<QWidget>> forms;
    int hintPause = 500;
    bool showHint = true;
    std::unique_ptr<THints> hints;
};
