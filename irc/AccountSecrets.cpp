/*
 * Collects the passwords a connection needs, one at a time, into the shared AccountSecrets. Start
 * fills the queue `due`, and next() hands its front either to read(), which asks the secret store,
 * or to ask(), which opens a box. Both paths end in got(), which stores the value, drops the front
 * and calls next() again until the queue is empty and `ready` runs. Answers come through the event
 * loop, so two counters tell a current one from an abandoned one.
 */
#include "AccountSecrets.h"

#include "app/ConnectionState.h"
#include "app/Setup.h"
#include "platform/Exception.h"
#include "platform/ModalBox.h"

namespace {

QString& slotOf(TAccountSecret secret)
{
    std::optional<QString>& slot =
        secret == TAccountSecret::Password ? AccountSecrets.Password : AccountSecrets.ServerPassword;
    // An engaged slot replaces the file's value in ReadAccountSettings, even when the text put
    // into it is empty.
    if (!slot)
        slot.emplace();
    return *slot;
}

QString promptOf(TAccountSecret secret, const TAccountSettings& account)
{
    return secret == TAccountSecret::Password ? QStringLiteral("Password of the account %1:").arg(account.Shown())
                                              : QStringLiteral("Password of the server (PASS):");
}

} // namespace

TSecretFetch::TSecretFetch(QObject* parent) : QObject(parent)
{
    answerTimer.setSingleShot(true);
    // The timer runs only while a read of due.front() is pending, so the queue cannot be empty
    // here.
    connect(&answerTimer, &QTimer::timeout, this, [this] {
        // The store's late answer is dropped: the user is asked instead.
        ++readNumber;
        storeTrouble = QStringLiteral("The desktop's secret store did not answer within %1 s.")
                           .arg(ConnectionTimes.SecretAnswer / 1000.0);
        ask(due.front(), storeTrouble, true);
    });
}

void TSecretFetch::Start(const TAccountSettings& settings, std::function<void()> whenReady,
                         std::function<void()> whenCancelled)
{
    Cancel();
    account = settings;
    ready = std::move(whenReady);
    cancelled = std::move(whenCancelled);
    due.clear();
    storeTrouble.clear();
    // Place None is queued as well as Keyring: a PLAIN login without any kept password has to ask
    // for it. The server password below is optional, so None there means nothing to fetch.
    if (account.NeedsPassword() && account.PasswordPlace != TSecretPlace::File)
        due.push_back(TAccountSecret::Password);
    if (account.ServerPasswordPlace == TSecretPlace::Keyring)
        due.push_back(TAccountSecret::ServerPassword);
    // Set before next(), which may finish at once and clear it again.
    running = true;
    next();
}

void TSecretFetch::Cancel()
{
    // Two counters, because a box still open compares fetchNumber while a store answer on its way
    // compares readNumber.
    ++fetchNumber;
    ++readNumber;
    answerTimer.stop();
    running = false;
}

void TSecretFetch::next()
{
    if (due.empty()) {
        running = false;
        ready();
        return;
    }
    const TAccountSecret secret = due.front();
    const TSecretPlace place =
        secret == TAccountSecret::Password ? account.PasswordPlace : account.ServerPasswordPlace;
    if (place == TSecretPlace::Keyring && storeTrouble.isEmpty())
        read(secret);
    else if (place == TSecretPlace::Keyring)
        ask(secret, storeTrouble, true);
    else
        ask(secret, QStringLiteral("No password is kept for the account %1.").arg(account.Shown()), false);
}

void TSecretFetch::read(TAccountSecret secret)
{
    const unsigned number = ++readNumber;
    // Started before the read, so that an answer arriving inside ReadSecret already finds the
    // timer to stop.
    answerTimer.start(ConnectionTimes.SecretAnswer);
    ReadSecret(SecretStoreKey(secret), this, [this, secret, number](const TSecretAnswer& answer) {
        if (number != readNumber)
            return;
        answerTimer.stop();
        answered(secret, answer.status, answer.value, answer.error);
    });
}

void TSecretFetch::answered(TAccountSecret secret, TSecretStatus status, const QString& value, const QString& error)
{
    switch (status) {
    case TSecretStatus::Done:
        got(secret, value);
        return;
    // storeTrouble stays empty here: the store works, so the next password is still looked up in
    // it.
    case TSecretStatus::NotFound:
        ask(secret, QStringLiteral("The desktop's secret store holds no such password."), false);
        return;
    case TSecretStatus::Unavailable:
        storeTrouble = error.isEmpty() ? QStringLiteral("No secret store is available.")
                                       : QStringLiteral("No secret store is available (%1).").arg(error);
        ask(secret, storeTrouble, true);
        return;
    }
}

void TSecretFetch::ask(TAccountSecret secret, const QString& why, bool storeMissing)
{
    // The boxes let events run while they are open, so the number is compared again after each of
    // them.
    const unsigned number = fetchNumber;
    QString value;
    const bool given = PasswordQuery(QStringLiteral("Password"), why + QStringLiteral("\n\n") + promptOf(secret, account),
                                     value, MaxSecretBytes);
    // Abort, or another connect, while the box was open.
    if (number != fetchNumber)
        return;
    if (!given) {
        Cancel();
        cancelled();
        return;
    }
    if (storeMissing &&
        QuestionDlg(QStringLiteral("No secret store is available to keep the password in. Keep it in the settings "
                                   "file?\n\nIt is kept there in the clear, in a file only you can read. Otherwise "
                                   "it is asked for at every connect."))) {
        if (number != fetchNumber)
            return;
        try {
            TIniFile settings = SettingsFile();
            KeepSecretInFile(settings, secret, value);
        } catch (const Exception& failure) {
            // The connection goes on with the password all the same.
            MessageDlg(failure.Message, TMsgDlgType::mtError);
        }
    }
    if (number != fetchNumber)
        return;
    got(secret, value);
}

// `secret` must be the front of `due`, since the front is what gets removed.
void TSecretFetch::got(TAccountSecret secret, const QString& value)
{
    slotOf(secret) = value;
    due.erase(due.begin());
    next();
}
