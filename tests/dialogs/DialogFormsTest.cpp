// The dialog forms as the user sees them: captions, sizes, frames, the
// place and caption of every control, fonts, tab order, and the handlers
// of their own buttons.
#include "tests/e2e/AppSession.h"

#include "dialogs/Debug.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "dialogs/Whois.h"
#include "platform/Binder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// Compares the dialogs, once a live application session has created them, with tables of literal
// values for size, frame, place, caption and font, and then drives some of them by key and mouse.
// The tables refer to forms and controls by object name: dialogNamed turns a form name into one of
// the global dialog pointers, findChild finds the control below it, and captionOf reads its text.
// Those globals are used while a session exists, which is why the fixture holds one as a member.
// The binding test at the end is a plain TEST with a session of its own, because its message
// handler must be in place before the forms are created.
class DialogForms : public testing::Test {
protected:
    e2e::AppSession app;
};

// Reads the global pointers anew on every call and returns the first dialog whose object name
// matches, or null for an unknown name. The pointers are dereferenced while searching, so a
// session must already have created the dialogs.
QDialog* dialogNamed(const QString& name)
{
    // The casts give the braced list one element type; without them the range-for could not deduce
    // it from five different classes.
    for (QDialog* dialog : {static_cast<QDialog*>(ConnectDlg), static_cast<QDialog*>(CommonDlg),
                            static_cast<QDialog*>(WhoisBox), static_cast<QDialog*>(ServerBox),
                            static_cast<QDialog*>(DebugBox)})
        if (dialog->objectName() == name)
            return dialog;
    return nullptr;
}

// Tries the widget kinds in turn. Check boxes and push buttons are both caught by QAbstractButton,
// and a control of none of these kinds, such as a frame, yields an empty string. An empty caption
// in a table therefore means "no text" for an edit field and "nothing to read" for a frame.
QString captionOf(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return {};
}

struct FormCase {
    const char* form;
    const char* caption;
    // Compared with QWidget::size(), which leaves out the title bar and border of the window
    // system.
    int width, height;
    bool stayOnTop;
    bool closeBox;
};

TEST_F(DialogForms, CaptionSizeAndFrame)
{
    // TDebugBox is the one row with both flags reversed: it does not stay on top and it has a
    // close button.
    const FormCase cases[] = {
        {"TConnectDlg", "Connect IRC Server", 317, 180, true, false},
        {"TCommonDlg", "Status", 211, 140, true, false},
        {"TWhoisBox", "Who Is", 428, 341, true, false},
        {"TServerBox", "Information", 551, 316, true, false},
        {"TDebugBox", "Debug", 676, 431, false, true},
    };
    for (const FormCase& c : cases) {
        // The rows share the same EXPECT lines, so a failure could not be told apart without the
        // form's name in its message.
        SCOPED_TRACE(c.form);
        QDialog* dialog = dialogNamed(QString::fromLatin1(c.form));
        // ASSERT leaves the whole test, not just this row, so an unknown form name stops here
        // instead of being dereferenced below.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dialog->size(), QSize(c.width, c.height));
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "the user cannot resize it";
        EXPECT_EQ(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.stayOnTop);
        EXPECT_EQ(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint), c.closeBox);
        EXPECT_FALSE(dialog->isVisible()) << "created hidden";
    }
}

struct ControlCase {
    const char* form;
    const char* control;
    // QWidget geometry counts from the parent widget's corner, so a control nested in a panel has
    // its place given relative to that panel, not to the dialog.
    int left, top, width, height;
    const char* caption;
};

TEST_F(DialogForms, EveryControlInItsPlaceWithItsCaption)
{
    const ControlCase cases[] = {
        {"TConnectDlg", "Bevel1", 8, 4, 301, 125, ""},
        {"TConnectDlg", "Label1", 16, 24, 77, 16, "IRC Server"},
        {"TConnectDlg", "HostNameEdit", 112, 20, 129, 20, ""},
        {"TConnectDlg", "PortEdit", 248, 20, 49, 24, "6667"},
        {"TConnectDlg", "Label3", 16, 60, 73, 16, "Nice Name"},
        {"TConnectDlg", "NickNameEdit", 112, 52, 129, 24, ""},
        {"TConnectDlg", "Label4", 16, 96, 73, 16, "Real Name"},
        {"TConnectDlg", "RealNameEdit", 112, 88, 189, 24, ""},
        {"TConnectDlg", "OKBtn", 68, 140, 77, 27, "OK"},
        {"TConnectDlg", "CancelBtn", 184, 140, 77, 27, "Cancel"},
        {"TCommonDlg", "Bevel1", 8, 8, 193, 85, ""},
        {"TCommonDlg", "Label1", 32, 24, 145, 20, "Server Connected"},
        {"TCommonDlg", "Label2", 37, 52, 139, 20, "Login in progress"},
        {"TCommonDlg", "CancelBtn", 68, 100, 77, 27, "Abort"},
        {"TWhoisBox", "Panel1", 8, 8, 409, 289, ""},
        {"TWhoisBox", "Label1", 16, 16, 63, 13, "Nick Name"},
        {"TWhoisBox", "Edit1", 88, 12, 177, 24, ""},
        {"TWhoisBox", "Label2", 16, 44, 63, 13, "Real Name"},
        {"TWhoisBox", "Edit2", 88, 44, 177, 24, ""},
        {"TWhoisBox", "Label3", 16, 72, 28, 13, "From"},
        {"TWhoisBox", "Edit3", 16, 92, 377, 24, ""},
        {"TWhoisBox", "Label4", 16, 124, 41, 16, "Status"},
        {"TWhoisBox", "Edit4", 16, 144, 249, 25, ""},
        {"TWhoisBox", "CheckBox1", 284, 148, 97, 17, "Operator"},
        {"TWhoisBox", "Label9", 16, 180, 105, 16, "Channels joined"},
        {"TWhoisBox", "Edit5", 16, 200, 377, 24, ""},
        {"TWhoisBox", "Label5", 16, 236, 70, 16, "IRC Server"},
        {"TWhoisBox", "Edit6", 16, 252, 377, 24, ""},
        {"TWhoisBox", "OKButton", 187, 306, 77, 27, "OK"},
        {"TServerBox", "Panel1", 4, 4, 541, 273, ""},
        {"TServerBox", "BigText1", 4, 4, 533, 265, ""},
        {"TServerBox", "OKButton", 235, 282, 77, 27, "OK"},
        {"TDebugBox", "Panel1", 8, 8, 661, 385, ""},
        {"TDebugBox", "BigText1", 12, 12, 641, 329, ""},
        {"TDebugBox", "Edit1", 12, 352, 637, 25, ""},
        {"TDebugBox", "OKButton", 299, 398, 98, 27, "OK"},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(std::string(c.form) + "." + c.control);
        QDialog* dialog = dialogNamed(QString::fromLatin1(c.form));
        ASSERT_NE(dialog, nullptr);
        // The search is recursive, so controls inside a panel are found too. It starts at the
        // row's dialog because names such as Label1 and OKButton occur in several forms.
        auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), QRect(c.left, c.top, c.width, c.height));
        EXPECT_EQ(captionOf(control), QString::fromLatin1(c.caption));
    }
}

struct FontCase {
    const char* form;
    const char* control;
    const char* family;
    int pointSize;
    bool bold, italic;
    // True asks for a navy text colour. False does not mean that another colour is checked: that
    // happens for line edits alone.
    bool navy;
};

TEST_F(DialogForms, Fonts)
{
    const FontCase cases[] = {
        {"TConnectDlg", "OKBtn", "MS Sans Serif", 8, true, false, false},
        {"TConnectDlg", "Label1", "Arial", 10, true, true, true},
        {"TConnectDlg", "Label3", "Arial", 10, true, true, true},
        {"TConnectDlg", "Label4", "Arial", 10, true, true, true},
        {"TConnectDlg", "HostNameEdit", "Arial", 10, true, false, false},
        {"TConnectDlg", "PortEdit", "Arial", 10, true, false, false},
        {"TConnectDlg", "NickNameEdit", "Arial", 10, true, false, false},
        {"TConnectDlg", "RealNameEdit", "Arial", 10, true, false, false},
        {"TCommonDlg", "Label1", "MS Sans Serif", 12, true, false, true},
        {"TCommonDlg", "Label2", "MS Sans Serif", 12, true, false, true},
        {"TCommonDlg", "CancelBtn", "MS Sans Serif", 8, true, false, false},
        {"TWhoisBox", "Label1", "MS Sans Serif", 8, true, false, false},
        {"TWhoisBox", "Label4", "System", 10, true, false, false},
        {"TWhoisBox", "Edit1", "System", 10, true, false, false},
        {"TWhoisBox", "OKButton", "MS Sans Serif", 8, true, false, false},
        {"TServerBox", "BigText1", "Courier", 10, false, false, false},
        {"TDebugBox", "BigText1", "Courier", 10, false, false, false},
        {"TDebugBox", "Edit1", "System", 10, true, false, false},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(std::string(c.form) + "." + c.control);
        auto* control = dialogNamed(QString::fromLatin1(c.form))->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        // QFont keeps the family that was asked for, even if no such face is installed. The
        // design's name is therefore checked on this object, and the face really drawn is checked
        // through QFontInfo further down.
        const QFont font = control->font();
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(font.pointSize(), c.pointSize);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        // The face drawn is the installed one the design's face maps to, in
        // the weight of the design's face.
        const QFontInfo drawn(font);
        EXPECT_EQ(drawn.family(), font.family() == "Courier" ? "Liberation Mono" : "Liberation Sans");
        EXPECT_EQ(drawn.bold(), c.bold);
        // Labels in navy, edit fields in black.
        control->ensurePolished();
        // A row that is neither navy nor a line edit gets no colour check, for example the push
        // button OKBtn or the combo box HostNameEdit.
        if (c.navy) {
            EXPECT_EQ(control->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        } else if (qobject_cast<QLineEdit*>(control)) {
            // The Active group is named because a widget's palette otherwise answers for its
            // present state, and NickNameEdit and RealNameEdit are disabled, which would give the
            // greyed colour group.
            EXPECT_EQ(control->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        }
    }
}

} // namespace

namespace {

// Follows Qt's focus chain for a fixed number of steps, starting after the dialog itself, and
// notes the widgets that Tab could reach. The chain is a ring, so a generous step count comes
// round again and repeats names; unnamed widgets add empty strings. The caller has to clean up
// both.
QStringList focusChain(QWidget* dialog, int steps)
{
    QStringList names;
    QWidget* widget = dialog;
    for (int i = 0; i < steps; ++i) {
        widget = widget->nextInFocusChain();
        // The policy is a bit set, so it is masked rather than compared: StrongFocus (11) contains
        // the TabFocus bit (1) and passes, while ClickFocus (2) does not.
        if (widget->focusPolicy() & Qt::TabFocus && widget->isEnabled() && widget->objectName() != "qt_spinbox_lineedit")
            names << widget->objectName();
    }
    return names;
}

TEST_F(DialogForms, ConnectDialogTabOrderSkipsTheDisplayOnlyFields)
{
    // The combo box's inner line edit follows the combo box itself.
    QStringList chain = focusChain(ConnectDlg, 12);
    chain.removeAll(QString());
    chain.removeAll(QStringLiteral("qt_combobox_lineedit"));
    // Twelve steps may pass the same widget twice. The first occurrence is kept, so the order of
    // the list is still the tab order.
    chain.removeDuplicates();
    // The extra parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    EXPECT_EQ(chain, (QStringList{"HostNameEdit", "PortEdit", "OKBtn", "CancelBtn"}));
    EXPECT_FALSE(ConnectDlg->NickNameEdit->isEnabled());
    EXPECT_FALSE(ConnectDlg->RealNameEdit->isEnabled());
}

TEST_F(DialogForms, ConnectDialogOpensWithOkFocusedAndOkAsDefault)
{
    ConnectDlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ConnectDlg));
    ConnectDlg->activateWindow();
    // focusWidget() is the child that holds the focus within this window, so the check does not
    // depend on the desktop really activating the dialog. Focus may settle through later events,
    // hence the wait.
    EXPECT_TRUE(WaitUntil([] { return ConnectDlg->focusWidget() == ConnectDlg->OKBtn; }, 1000));
    EXPECT_TRUE(ConnectDlg->OKBtn->isDefault());
    ConnectDlg->hide();
}

// The two halves exclude a plain maximum length on the field, because QLineEdit::setText would cut
// the text to it. A nick of 13 characters set by code must stay whole, while 12 typed letters must
// stop at 9.
TEST_F(DialogForms, NickFieldShowsALongerNickWholeButLimitsTyping)
{
    ConnectDlg->NickNameEdit->setText(QStringLiteral("averylongnick"));
    EXPECT_EQ(ConnectDlg->NickNameEdit->text(), QStringLiteral("averylongnick"));

    ConnectDlg->NickNameEdit->setEnabled(true); // typing needs an enabled field
    ConnectDlg->NickNameEdit->clear();
    QTest::keyClicks(ConnectDlg->NickNameEdit, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(ConnectDlg->NickNameEdit->text(), QStringLiteral("abcdefghi"));
}

TEST_F(DialogForms, TextViewsHaveBothScrollBars)
{
    EXPECT_EQ(ServerBox->BigText1->ScrollBars(), ssBoth);
    EXPECT_EQ(DebugBox->BigText1->ScrollBars(), ssBoth);
}

// The status box grows with its first line, so that no status is cut
// (a centred line too long for its label loses both ends), and comes back
// to its design when the line is short again; it stays centred.
TEST_F(DialogForms, StatusBoxShowsEveryStatusWhole)
{
    CommonDlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(CommonDlg));
    // Taken after the window is exposed, since showing it can move it, and the last comparison
    // covers the position as well as the size.
    const QRect design = CommonDlg->geometry();
    const QRect designLine = CommonDlg->Label1->geometry();
    for (const char* text : {"Connecting .............", "Server Connected", "Secure connection (TLSv1.3)",
                             "Secure connection (TLSv1.3 and a much longer future name)"}) {
        SCOPED_TRACE(text);
        CommonDlg->ShowStatus(QString::fromLatin1(text));

        for (const QLabel* line : {CommonDlg->Label1, CommonDlg->Label2}) {
            EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(line->text()));
            EXPECT_GE(line->x(), CommonDlg->Bevel1->x());
            // QRect::right() is left + width - 1. In the design Bevel1 ends at 8 + 193 - 1 = 200
            // and Label1 at 32 + 145 - 1 = 176, so the line lies inside the frame.
            EXPECT_LE(line->geometry().right(), CommonDlg->Bevel1->geometry().right());
        }
        EXPECT_LE(CommonDlg->Bevel1->geometry().right(), CommonDlg->width());
        EXPECT_GE(CommonDlg->width(), design.width());
        EXPECT_NEAR(CommonDlg->geometry().center().x(), design.center().x(), 1);
        // The tolerance of 1 absorbs integer rounding. In the design the button spans 68 to 144
        // with its centre at 106, while half the dialog's width is 211 / 2 = 105.
        EXPECT_NEAR(CommonDlg->CancelBtn->geometry().center().x(), CommonDlg->width() / 2, 1);
    }

    // After the longest text the short one must restore the exact rectangles, with no tolerance,
    // so that repeated growing and shrinking cannot make the box drift.
    CommonDlg->ShowStatus(QStringLiteral("Server Connected"));
    EXPECT_EQ(CommonDlg->geometry(), design);
    EXPECT_EQ(CommonDlg->Label1->geometry(), designLine);
}

// The click goes through the button's own handler. Showing the box again must find the same text
// and tick, so neither hiding nor showing may reset the fields.
TEST_F(DialogForms, WhoisOkHidesTheBoxAndKeepsItsContent)
{
    WhoisBox->show();
    WhoisBox->Edit1->setText(QStringLiteral("bob"));
    WhoisBox->CheckBox1->setChecked(true);
    QTest::mouseClick(WhoisBox->OKButton, Qt::LeftButton);
    EXPECT_FALSE(WhoisBox->isVisible());
    WhoisBox->show();
    EXPECT_EQ(WhoisBox->Edit1->text(), QStringLiteral("bob"));
    EXPECT_TRUE(WhoisBox->CheckBox1->isChecked());
    WhoisBox->hide();
}

} // namespace

namespace {

// Lives outside the test because a Qt message handler is a plain function pointer and cannot carry
// captured state.
QStringList capturedWarnings;

// Keeps warnings and critical messages and drops the other types. Nothing is passed on to the
// previous handler, so Qt's messages are not printed while this one is installed.
void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        capturedWarnings << message;
}

// Every binding in the dialogs' form files names a handler that exists:
// a misspelt name is reported by the dialog's binder, and a connection
// that fails makes Qt warn while the forms are created.
TEST(DialogBindings, EveryBindingResolves)
{
    // dialog, control, event, handler
    using Binding = std::array<QString, 4>;
    // Must stay sorted by dialog, control, event and handler, because the arrays compare element
    // by element and the collected list is sorted before the comparison. TCommonDlg comes before
    // TConnectDlg since "m" is less than "n".
    const std::vector<Binding> expected = {
        {"TCommonDlg", "CancelBtn", "OnClick", "CancelBtnClick"},
        {"TConnectDlg", "CancelBtn", "OnClick", "CancelBtnClick"},
        {"TConnectDlg", "OKBtn", "OnClick", "OKBtnClick"},
        {"TDebugBox", "Edit1", "OnKeyDown", "Edit1KeyDown"},
        {"TDebugBox", "OKButton", "OnClick", "OKButtonClick"},
        {"TServerBox", "OKButton", "OnClick", "OKButtonClick"},
        {"TWhoisBox", "OKButton", "OnClick", "OKButtonClick"},
    };
    capturedWarnings.clear();
    // Installed before the session starts, as failed connections are reported while the forms are
    // being created.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    {
        // The enclosing block ends the session before the old handler returns, so messages from
        // tearing down the forms are collected too.
        e2e::AppSession app;
        std::vector<Binding> found;
        const std::pair<QDialog*, const TBinder*> dialogs[] = {
            {ConnectDlg, &ConnectDlg->Binder()}, {CommonDlg, &CommonDlg->Binder()}, {WhoisBox, &WhoisBox->Binder()},
            {ServerBox, &ServerBox->Binder()},   {DebugBox, &DebugBox->Binder()},
        };
        for (const auto& [dialog, binder] : dialogs) {
            // findChildren visits descendants at any depth but not the dialog itself, so the
            // expected table holds bindings of controls. A binding is a dynamic property whose
            // name starts with "On" and whose value is the handler's name.
            for (QObject* object : dialog->findChildren<QObject*>())
                for (const QByteArray& name : object->dynamicPropertyNames())
                    if (name.startsWith("On"))
                        found.push_back({dialog->objectName(), object->objectName(), QString::fromLatin1(name),
                                         object->property(name.constData()).toString()});
            EXPECT_TRUE(binder->Unresolved().isEmpty())
                << dialog->objectName().toStdString() << ": " << binder->Unresolved().join(", ").toStdString();
        }
        // The order found follows the object tree, which may change without any binding changing.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
    qInstallMessageHandler(previous);
    QStringList connectFailures;
    // Other warnings, which may have nothing to do with bindings, are left out; only those that
    // mention QObject::connect fail the test.
    for (const QString& warning : capturedWarnings)
        if (warning.contains(QStringLiteral("QObject::connect")))
            connectFailures << warning;
    EXPECT_TRUE(connectFailures.isEmpty()) << connectFailures.join('\n').toStdString();
}

} // namespace
