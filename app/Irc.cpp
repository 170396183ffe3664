#include "Irc.h"

#include "ConnectionState.h"
#include "Setup.h"
#include "dialogs/Ircconn.h"
#include "irc/AccountSecrets.h"
#include "irc/ChannelActions.h"
#include "irc/Conversations.h"
#include "irc/WaitingEchoes.h"
#include "irc/MessageField.h"
#include "irc/PaneRows.h"
#include "irc/SecureMark.h"
#include "irc/ServerInput.h"
#include "irc/WakeWatch.h"
#include "net/Sockets.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Fonts.h"
#include "platform/Timer.h"
#include "widgets/Balloon.h"
#include "widgets/BigText.h"
#include "widgets/BigTextSearch.h"
#include "widgets/Ledgadgt.h"

#include <QGroupBox>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

TIRCForm* IRCForm = nullptr;

namespace {

// The ending faces offered by the chat input, in their order.
const char* const faces[] = {
    ":)",  ":(", ":>", ":<", ":P",  ":{",  ":}", ":->", ":-<", ":-)", ":-(", ":*", ":|", ":\\",
    "8)",  "8(", "8>", "8<", "8P",  "8{",  "8}", "8->", "8-<", "8-)", "8-(", "8*", "8|", "8\\",
};

// The window's outer size (frame included) when first shown, and the
// smallest it may have: the controls scale with the window while their
// fonts do not, so below it the fields no longer hold their texts and the
// lowest controls go beyond the page.
constexpr QSize designOuterSize(640, 480);
constexpr QSize sizeFloor = designOuterSize;

// Rows of one fixed height, for the list box and the outline tree.
class TItemHeight : public QStyledItemDelegate {
public:
    TItemHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height};
    }

private:
    int height;
};

// A control has a place on the screen; the menu bar and its menus do not
// count as controls, nor do the non-visual components.
QWidget* asControl(QObject* component)
{
    auto* widget = qobject_cast<QWidget*>(component);
    if (!widget || qobject_cast<QMenuBar*>(widget) || qobject_cast<QMenu*>(widget))
        return nullptr;
    return widget;
}

// The reference is kept in 16-bit integers; a size beyond their range is
// held at the nearest value rather than wrapped.
int16_t to16(int value)
{
    return int16_t(std::clamp(value, int(INT16_MIN), int(INT16_MAX)));
}

// value × size ÷ reference, truncated toward zero. Formed in 64 bits so
// that a window wider than 32767 pixels cannot overflow the product; for
// every realistic size this is the 32-bit result.
int scaled(int16_t value, int size, int16_t reference)
{
    const int64_t result = int64_t(value) * size / reference;
    return int(std::clamp<int64_t>(result, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

} // namespace

TIRCForm::TIRCForm(QWidget* parent) : QMainWindow(parent), serverInput(std::make_unique<TServerInput>())
{
    Q_INIT_RESOURCE(Irc);
    setupUi(this);

    // What the form file cannot say: the panes' pixel-high font, the tab
    // font of the notebook, fixed row heights, the clock's settings and the
    // status panel's colour.
    QFont pane(QStringLiteral("Courier"));
    pane.setPixelSize(13);
    BigText1->SetFont(pane);
    BigText1->SetForeColor(clBlack);
    BigText1->SetScrollBars(TBigText::ssBoth);
    BigText2->SetFont(pane);
    BigText2->SetScrollBars(TBigText::ssBoth);
    // The panes wrap their lines to their width, again at every resize.
    BigText1->SetWordWrap(true);
    PaneLook.Times = TimesByDefault;
    BigText1->SetWrapIndent(DialogWrapIndent(PaneLook));
    BigText2->SetWordWrap(true);
    BigText2->SetWrapIndent(SystemWrapIndent);
    for (TBigText* pane : {BigText1, BigText2}) {
        pane->SetLinkHandler([this](const QUrl& link) { return JoinServerLink(*this, link); });
        new TBigTextSearch(pane);
    }
    TabbedNotebook1->tabBar()->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    ApplyDesignFaces(this);
    // Captions beside radio buttons and check boxes start where they did on
    // the desktop the places were made for; the wider default gap cuts
    // "Selected". Set once the fonts are final: a style sheet's controls no
    // longer follow font changes of the window.
    setStyleSheet(QStringLiteral("QRadioButton, QCheckBox { spacing: 3px; }"));
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new TItemHeight(16, ListBox1));
    Outline1->setUniformRowHeights(true);
    Outline1->setItemDelegate(new TItemHeight(16, Outline1));
    const QRect clockPlace = LEDClock1->geometry();
    LEDClock1->SetBackColor(clBtnFace);
    LEDClock1->SetUnlitColor(clBtnFace);
    LEDClock1->SetLitColor(clBlack);
    LEDClock1->SetSegmentSize(2);
    // Ticks twice a second, so the minute shown changes within a second of
    // the real one; a tick in the same second repaints nothing.
    LEDClock1->SetInterval(500);
    LEDClock1->SetShowSeconds(false);
    LEDClock1->setGeometry(clockPlace); // the form's place wins over the clock's own size
    // A topic longer than its line is read by scrolling it, and can be
    // copied; only the server changes it.
    TopicLine->setEnabled(true);
    TopicLine->setReadOnly(true);
    // The status panel is a button-face panel, the ground the clock shares.
    Panel1->setBackgroundRole(QPalette::Button);
    Panel1->setAutoFillBackground(true);

    // Beside the server's name while the connection is encrypted.
    SecureMark = new TSecureMark(ServerName);

    ClientSocket1 = new TClientSocket(this);
    ClientSocket1->setObjectName(QStringLiteral("ClientSocket1"));
    ClientSocket1->SetTimeOut(30); // seconds a connect may take
    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->SetInterval(0);
    // Until the first activation reads the settings file.
    Reconnect1->setChecked(ReconnectByDefault);
    ReconnectTimer = new QTimer(this);
    ReconnectTimer->setObjectName(QStringLiteral("ReconnectTimer"));
    ReconnectTimer->setSingleShot(true);
    // A coarse timer may run out a twentieth early; the wait is a minimum.
    ReconnectTimer->setTimerType(Qt::PreciseTimer);
    connect(ReconnectTimer, &QTimer::timeout, this, &TIRCForm::ReconnectNow);
    SecretFetch = new TSecretFetch(this);
    CapTimer = new QTimer(this);
    CapTimer->setObjectName(QStringLiteral("CapTimer"));
    CapTimer->setSingleShot(true);
    connect(CapTimer, &QTimer::timeout, this, &TIRCForm::CapTimerTimer);
    SendQueueTimer = new QTimer(this);
    SendQueueTimer->setObjectName(QStringLiteral("SendQueueTimer"));
    SendQueueTimer->setSingleShot(true);
    SendQueueTimer->setTimerType(Qt::PreciseTimer);
    connect(SendQueueTimer, &QTimer::timeout, this, &TIRCForm::SendWaitingLines);
    WakeWatch = new TWakeWatch(this);
    connect(WakeWatch, &TWakeWatch::Woke, this, &TIRCForm::MachineWoke);
    WakeWatch->Start(ConnectionTimes.WakeLook, ConnectionTimes.Check);
    BalloonHint1 = new TBalloonHint(this);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    BalloonHint1->SetActive(true);
    BalloonHint1->SetMaxWidth(-4);
    BalloonHint1->SetPosition(bpAboveRight);
    BalloonHint1->SetShadowDepth(8);
    BalloonHint1->SetShape(bsRoundRect);

    binder.BindEventProperties();
    binder.BindSignal(ClientSocket1, "OnConnect", "ClientSocket1Connect");
    binder.BindSignal(ClientSocket1, "OnRead", "ClientSocket1Read");
    binder.BindSignal(ClientSocket1, "OnTimeOut", "ClientSocket1TimeOut");
    binder.BindSignal(ClientSocket1, "OnDisconnect", "ClientSocket1Disconnect");
    binder.BindSignal(ClientSocket1, "OnConnectFailed", "ClientSocket1ConnectFailed");
    binder.BindSignal(Timer1, "OnTimer", "Timer1Timer");
    conversations = std::make_unique<TConversations>(*this);
    waitingEchoes = std::make_unique<TWaitingEchoes>(*this);
    InstallConversationKeys(*this);
    InstallMessageField(*this);

    collectComponents();

    // Centred on the screen when first shown; the frame is added once the
    // window system has put one around the window (fitOuterSize).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
}

bool TIRCForm::event(QEvent* event)
{
    if (event->type() == QEvent::Move && !outerSizeFitted)
        fitOuterSize();
    return QMainWindow::event(event);
}

void TIRCForm::closeEvent(QCloseEvent* event)
{
    // However the window is closed, the server hears the program leave;
    // the window goes first, so the wait for the server is not seen.
    hide();
    SayGoodbye();
    QMainWindow::closeEvent(event);
}

// The form's size is the window's outer size. The frame's size is known only
// once the window system has framed the shown window, which it reports with
// a move; the client area then gets what the frame leaves of the outer size,
// and the window is centred again, frame included.
void TIRCForm::fitOuterSize()
{
    const QSize frame = frameGeometry().size() - size();
    if (frame.isNull())
        return;
    outerSizeFitted = true;
    setMinimumSize(sizeFloor - frame); // the frame is known now
    if (size() != designOuterSize)
        return; // resized before the frame came: the user's size stays
    // A reference recorded before the frame came stands for the outer design
    // size, so the fitting resize keeps every control at its place.
    if (DesignWidth > 0 && DesignHeight > 0) {
        DesignWidth = int16_t(designOuterSize.width());
        DesignHeight = int16_t(designOuterSize.height());
    }
    resize(designOuterSize - frame);
    if (const QScreen* screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, designOuterSize, screen->availableGeometry())
                 .topLeft());
}

// The binder goes first (the last member), then the other members; the
// socket, the timers and the balloon hint go with the controls, as children
// of the window.
TIRCForm::~TIRCForm() = default;

void TIRCForm::collectComponents()
{
    // Controls: the notebook, then the controls of each page, each
    // container followed by the controls inside it.
    const std::function<void(QWidget*)> addControlsOf = [&](QWidget* parent) {
        for (QObject* child : parent->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (!control)
                continue;
            components.append(control);
            if (qobject_cast<QGroupBox*>(control) || control->metaObject() == &QFrame::staticMetaObject)
                addControlsOf(control);
        }
    };
    components.append(TabbedNotebook1);
    for (int page = 0; page < TabbedNotebook1->count(); ++page)
        addControlsOf(TabbedNotebook1->widget(page));

    // The menu bar, then each menu followed by its entries.
    const std::function<void(QWidget*)> addEntriesOf = [&](QWidget* menu) {
        for (QAction* entry : menu->actions()) {
            if (QMenu* submenu = QMenu::menuInAction(entry)) {
                components.append(submenu);
                addEntriesOf(submenu);
            } else {
                components.append(entry);
            }
        }
    };
    components.append(MainMenu1);
    addEntriesOf(MainMenu1);

    components += {ClientSocket1, Timer1, BalloonHint1};
}

void TIRCForm::FormActivate(QObject*)
{
    TIniFile settings = SettingsFile();
    SetupDlg->tRealName->setText(ReadPersonalSetting(settings, TPersonalSetting::RealName));
    SetupDlg->tNickName->setText(ReadPersonalSetting(settings, TPersonalSetting::NickName));
    SetupDlg->tNickName2->setText(ReadPersonalSetting(settings, TPersonalSetting::NickName2));
    SetupDlg->tServerName->setText(ReadPersonalSetting(settings, TPersonalSetting::DefaultServer));
    SetupDlg->tChannel->setText(ReadPersonalSetting(settings, TPersonalSetting::DefaultChannel));
    SetupDlg->ReadAccountPage(settings);

    // A settings file that cannot be written would fail here at every
    // activation, and closing the error box activates the window again: the
    // failure is raised once, after the rest of the activation has run.
    std::optional<Exception> seedingFailure;
    try {
        SeedServerList(settings);
    } catch (const Exception& error) {
        seedingFailure = error;
    }

    if (!FormInitialised) {
        CurrentNick = ShortString::fromQString(SetupDlg->tNickName->text());
        PNickName->setText(CurrentNick.toQString());
        ListingChannels = false;
        Reconnect1->setChecked(ReadReconnectSetting(settings));
        PaneLook = ReadPaneLook(settings);
        BigText1->SetWrapIndent(DialogWrapIndent(PaneLook));
        KeepLogs1->setChecked(ReadKeepLogsSetting(settings));
        Conversations().Logs().SetEnabled(KeepLogs1->isChecked());
        ConnectDlg->RealNameEdit->setText(SetupDlg->tRealName->text());
        ConnectDlg->NickNameEdit->setText(SetupDlg->tNickName->text());
        SelChanList->setEditText(SetupDlg->tChannel->text());

        // Adding to an empty combo box selects its first entry; no entry is
        // selected here and the texts stay as set.
        QComboBox* servers = ConnectDlg->HostNameEdit;
        servers->clear();
        servers->addItems(ReadServerList(settings));
        servers->setCurrentIndex(-1);
        servers->setEditText(SetupDlg->tServerName->text());
        if (StartServer) {
            servers->setEditText(StartServer->Host);
            ConnectDlg->PortEdit->setText(StartServer->PortText());
        }

        const QString face = FaceCB->currentText();
        for (const char* entry : faces)
            FaceCB->addItem(QString::fromLatin1(entry));
        FaceCB->setCurrentIndex(-1);
        FaceCB->setEditText(face);

        FormInitialised = true;
        ConnectDlg->show();
    }

    DesignWidth = to16(frameGeometry().width());
    DesignHeight = to16(frameGeometry().height());
    if (TApplication* application = TApplication::Instance())
        application->SetHintPause(5000);
    const qsizetype recorded = std::min<qsizetype>(components.size(), qsizetype(DesignLefts.size()));
    for (qsizetype k = 0; k < recorded; ++k) {
        const QWidget* widget = qobject_cast<QWidget*>(components[k]);
        const QRect place = widget ? widget->geometry() : QRect();
        DesignWidths[k] = to16(place.width());
        DesignHeights[k] = to16(place.height());
        DesignTops[k] = to16(place.top());
        DesignLefts[k] = to16(place.left());
    }

    if (seedingFailure && !settingsFailureShown) {
        settingsFailureShown = true;
        throw *seedingFailure;
    }
}

void TIRCForm::FormResize(QObject*)
{
    // Widths and heights are the window's outer ones, frame included.
    const QSize frame = frameGeometry().size() - size();
    const QSize outer = frameGeometry().size();
    // The window manager keeps the user from going below the floor at all.
    setMinimumSize(sizeFloor - frame);
    if (outer.width() < sizeFloor.width() || outer.height() < sizeFloor.height())
        resize(outer.expandedTo(sizeFloor) - frame); // raises a further resize
    // Before the first activation there is no reference to scale from.
    if (DesignWidth <= 0 || DesignHeight <= 0)
        return;
    const int windowWidth = frameGeometry().width();
    const int windowHeight = frameGeometry().height();
    const qsizetype recorded = std::min<qsizetype>(components.size(), qsizetype(DesignLefts.size()));
    for (qsizetype k = 0; k < recorded; ++k) {
        QWidget* control = asControl(components[k]);
        // The notebook fills the client area through its layout.
        if (!control || control == TabbedNotebook1)
            continue;
        control->setGeometry(scaled(DesignLefts[k], windowWidth, DesignWidth),
                             scaled(DesignTops[k], windowHeight, DesignHeight),
                             scaled(DesignWidths[k], windowWidth, DesignWidth),
                             scaled(DesignHeights[k], windowHeight, DesignHeight));
    }
}

void TIRCForm::JoinStartChannel()
{
    if (!StartServer || StartServer->Channel.isEmpty())
        return;
    Topic->setEditText(StartServer->Channel);
    StartServer->Channel.clear(); // once: after a later login the user's choice stands
    JoinButtonClick();
}

void TIRCForm::Preference1Click(QObject*)
{
    SetupDlg->show();
    SetupDlg->raise();
    SetupDlg->activateWindow();
}
