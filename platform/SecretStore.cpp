#include "SecretStore.h"

#include <qt6keychain/keychain.h>

namespace {

// The name the program's secrets are filed under in the store.
const QString Service = QStringLiteral("chatova");

TSecretAnswer answerOf(const QKeychain::Job& job)
{
    TSecretAnswer answer;
    switch (job.error()) {
    case QKeychain::NoError:
        answer.status = TSecretStatus::Done;
        if (const auto* read = qobject_cast<const QKeychain::ReadPasswordJob*>(&job))
            answer.value = read->textData();
        break;
    case QKeychain::EntryNotFound:
        answer.status = TSecretStatus::NotFound;
        break;
    default:
        answer.status = TSecretStatus::Unavailable;
        answer.error = job.errorString();
        break;
    }
    return answer;
}

// Runs the job; it deletes itself once it has finished.
void run(QKeychain::Job* job, const QString& key, QObject* context, TSecretDone done)
{
    // Never the unencrypted file QtKeychain could fall back to: where no
    // store runs, the caller decides with the user.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done)](QKeychain::Job* finished) { done(answerOf(*finished)); });
    job->start();
}

} // namespace

void ReadSecret(const QString& key, QObject* context, TSecretDone done)
{
    run(new QKeychain::ReadPasswordJob(Service), key, context, std::move(done));
}

void WriteSecret(const QString& key, const QString& value, QObject* context, TSecretDone done)
{
    auto* job = new QKeychain::WritePasswordJob(Service);
    job->setTextData(value);
    run(job, key, context, std::move(done));
}

void DeleteSecret(const QString& key, QObject* context, TSecretDone done)
{
    run(new QKeychain::DeletePasswordJob(Service), key, context, std::move(done));
}
