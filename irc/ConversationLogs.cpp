/*
 * Collects chat lines in memory and appends them in batches to one text file per conversation. For
 * a new line, startLine finds or creates the log and stamps its buffer, the caller adds the text,
 * and endLine either writes the buffer at once or starts the timer that leads to WriteAll. Each
 * path to the disk goes through write, which opens the file on demand and may close another to
 * make room. The logs live in one map, and a shortcut pointer into it must be cleared whenever a
 * log is erased.
 */
#include "ConversationLogs.h"

#include "irc/LogNames.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerFolder = OwnerOnly | QFileDevice::ExeOwner;

// The key of a conversation's log into `key`, whose room is kept from
// one message to the next.
void keyOf(std::string_view network, std::string_view name, std::string& key)
{
    // The NUL after each part keeps pairs apart that would otherwise run together: "ab" with "c"
    // and "a" with "bc". Only A to Z are folded, so the bytes of other UTF-8 letters pass
    // unchanged.
    key.clear();
    for (const std::string_view part : {network, name}) {
        for (const char c : part)
            key += c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
        key += '\0';
    }
}

// Makes the folder and those above it; those it makes are the user's alone.
bool makeFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString above = QFileInfo(path).absolutePath();
    // At the root the parent equals the path itself, which ends the recursion.
    if (above != path && !makeFolder(above))
        return false;
    // The second test accepts a folder that something else made since the first one.
    return QDir().mkdir(path, OwnerFolder) || QFileInfo(path).isDir();
}

} // namespace

TConversationLogs::TConversationLogs(Report report) : report(std::move(report))
{
    // As endLine starts it only when it is idle, the interval runs from the first waiting line,
    // and steady chatter cannot postpone the write.
    due.setSingleShot(true);
    due.setInterval(WriteIntervalMs);
    QObject::connect(&due, &QTimer::timeout, [this] { WriteAll(); });
}

TConversationLogs::~TConversationLogs()
{
    // The window that shows reports is going too.
    report = nullptr;
    CloseAll();
}

QString TConversationLogs::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/chatova/logs");
}

QString TConversationLogs::PathOf(std::string_view network, std::string_view name)
{
    return Folder() + '/' + QString::fromStdString(SafeLogName(network)) + '/' +
           QString::fromStdString(SafeLogName(name, ".log"));
}

void TConversationLogs::SetEnabled(bool on)
{
    if (!on)
        CloseAll();
    enabled = on;
}

void TConversationLogs::stamp(QByteArray& to)
{
    // The coarse clock of the system: it is read for every line.
    const std::time_t now = std::time(nullptr);
    // The text is formatted again only when the second changes; a burst within it reuses the
    // bytes.
    if (now != stampSecond) {
        stampSecond = now;
        stampText = QDateTime::fromSecsSinceEpoch(qint64(now)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")).toUtf8();
    }
    to += stampText;
}

TConversationLogs::TLog& TConversationLogs::logOf(std::string_view network, std::string_view name)
{
    // This compares the spelling exactly. "#Chat" after "#chat" misses here but reaches the same
    // log through the folded key below.
    if (last && network == lastNetwork && name == lastName)
        return *last;
    keyOf(network, name, key);
    auto found = logs.find(key);
    if (found == logs.end()) {
        auto log = std::make_unique<TLog>();
        log->Path = PathOf(network, name);
        stamp(log->Waiting);
        log->Waiting += "--- Logging starts\n";
        found = logs.emplace(key, std::move(log)).first;
    }
    lastNetwork.assign(network);
    lastName.assign(name);
    last = found->second.get();
    return *last;
}

TConversationLogs::TLog& TConversationLogs::startLine(std::string_view network, std::string_view name)
{
    TLog& log = logOf(network, name);
    stamp(log.Waiting);
    return log;
}

void TConversationLogs::endLine(TLog& log)
{
    log.Waiting += '\n';
    // A timer already running is left alone after this write; its tick skips logs with nothing
    // waiting.
    if (log.Waiting.size() >= WriteAtBytes)
        write(log);
    else if (!due.isActive())
        due.start();
}

void TConversationLogs::Close(std::string_view network, std::string_view name)
{
    keyOf(network, name, key);
    const auto found = logs.find(key);
    if (found == logs.end())
        return;
    TLog& log = *found->second;
    stamp(log.Waiting);
    log.Waiting += "--- Logging ends\n";
    write(log);
    // Cleared whichever log it points to, as it may be the one erased next; at worst this costs
    // one lookup.
    last = nullptr;
    logs.erase(found);
}

void TConversationLogs::CloseAll()
{
    while (!logs.empty()) {
        TLog& log = *logs.begin()->second;
        stamp(log.Waiting);
        log.Waiting += "--- Logging ends\n";
        write(log);
        logs.erase(logs.begin());
    }
    last = nullptr;
    due.stop();
}

void TConversationLogs::WriteAll()
{
    for (auto& [key, log] : logs)
        if (!log->Waiting.isEmpty())
            write(*log);
    due.stop();
}

int TConversationLogs::OpenFiles() const
{
    return int(std::count_if(logs.begin(), logs.end(), [](const auto& entry) { return entry.second->File.isOpen(); }));
}

void TConversationLogs::closeOldest()
{
    TLog* oldest = nullptr;
    for (auto& [key, log] : logs)
        if (log->File.isOpen() && (!oldest || log->LastWritten < oldest->LastWritten))
            oldest = log.get();
    if (oldest) {
        // This goes no deeper: the file is open, so open returns before it could call closeOldest
        // again.
        if (!oldest->Waiting.isEmpty())
            write(*oldest);
        oldest->File.close();
    }
}

bool TConversationLogs::open(TLog& log)
{
    if (log.File.isOpen())
        return true;
    if (!makeFolder(QFileInfo(log.Path).absolutePath())) {
        failed(log, QStringLiteral("its folder cannot be made"));
        return false;
    }
    // The log's own file is still closed here, so with 16 open one goes and the new one makes 16
    // again.
    if (OpenFiles() >= MaxOpenFiles)
        closeOldest();
    log.File.setFileName(log.Path);
    // Unbuffered, so that a full disk shows in the result of the write itself and not at some
    // later flush.
    if (!log.File.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, OwnerOnly)) {
        failed(log, log.File.errorString());
        return false;
    }
    return true;
}

void TConversationLogs::write(TLog& log)
{
    // Emptied before anything can fail, so the buffer does not grow while the disk refuses it.
    const QByteArray lines = std::exchange(log.Waiting, QByteArray());
    if (!open(log))
        return;
    // A short write counts as a failure too. Closing the file makes the next write open it afresh.
    if (log.File.write(lines) != lines.size()) {
        failed(log, log.File.errorString());
        log.File.close();
        return;
    }
    // A running count instead of a clock, so that two writes in the same second still have an
    // order for closeOldest.
    log.LastWritten = ++writes;
    failureSaid = false;
}

void TConversationLogs::failed(const TLog& log, const QString& why)
{
    if (failureSaid)
        return;
    // Set before the call, so a failure met while reporting is not reported in turn.
    failureSaid = true;
    if (report)
        report(QStringLiteral("*** The conversation logs cannot be written (%1: %2); the conversation goes on "
                              "without them")
                   .arg(QDir::toNativeSeparators(log.Path), why));
}
