#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The desktop's store of secrets (the Secret Service of GNOME Keyring or
// KWallet), through QtKeychain. Every operation is asynchronous: it
// returns at once and calls `done` from the event loop once the store has
// answered, unless `context` is destroyed first. Operations run one after
// another in the order they were started, so a read that follows a write
// sees it. Secrets are filed under the program's name and a key of the
// caller's choosing; nothing here logs or keeps them.
enum class TSecretStatus {
    Done,        // read: the secret is in `value`; write, delete: done
    NotFound,    // read, delete: the store holds nothing under the key
    Unavailable, // no store runs, or it refused or failed: see `error`
};

struct TSecretAnswer {
    TSecretStatus status = TSecretStatus::Unavailable;
    QString value;
    // The store's own words for what went wrong.
    QString error;
};

using TSecretDone = std::function<void(const TSecretAnswer&)>;

void ReadSecret(const QString& key, QObject* context, TSecretDone done);
void WriteSecret(const QString& key, const QString& value, QObject* context, TSecretDone done);
void DeleteSecret(const QString& key, QObject* context, TSecretDone done);
