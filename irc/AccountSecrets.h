#pragma once

#include "irc/AccountSettings.h"
#include "platform/SecretStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

// The passwords of the account settings that the settings file does not
// hold, fetched when the user connects and before anything is sent, so that
// the login never waits for them: the secret store is asked for those it
// keeps, each answer within ConnectionTimes.SecretAnswer (the window stays
// live meanwhile, the status box shows it and Abort ends it), and the user
// is asked for the account's password where neither the file nor the store
// gives it. Where no store runs, the user may keep the typed password in
// the settings file; nothing else is written. The passwords fetched go to
// AccountSecrets (app/ConnectionState.h) for the connection and its
// reconnects.
class TSecretFetch : public QObject {
    Q_OBJECT
public:
    explicit TSecretFetch(QObject* parent);

    // Fetches what `account` needs, then calls `ready`; where the user
    // cancels a password box, calls `cancelled` instead. With nothing to
    // fetch, `ready` runs before Start returns. A fetch under way is
    // abandoned.
    void Start(const TAccountSettings& account, std::function<void()> ready, std::function<void()> cancelled);
    // Abandons the fetch under way: neither of its calls follows.
    void Cancel();
    bool Running() const { return running; }

private:
    void next();
    void read(TAccountSecret secret);
    void answered(TAccountSecret secret, TSecretStatus status, const QString& value, const QString& error);
    void ask(TAccountSecret secret, const QString& why, bool storeMissing);
    void got(TAccountSecret secret, const QString& value);

    TAccountSettings account;
    std::function<void()> ready;
    std::function<void()> cancelled;
    // The secrets still to fetch, in order: the account's password first.
    std::vector<TAccountSecret> due;
    // Each fetch and each read of the store has its number; an answer of
    // an abandoned one finds another number and is dropped.
    unsigned fetchNumber = 0;
    unsigned readNumber = 0;
    QTimer answerTimer;
    // Why the store gave nothing in this fetch: the next password is asked
    // for at once instead of waiting for the store again.
    QString storeTrouble;
    bool running = false;
};
