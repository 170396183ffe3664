#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// The conversations' logs on disk: a plain UTF-8 text file for each
// conversation, <folder>/<network>/<conversation>.log (irc/LogNames.h
// makes both names safe), a line for each message, after its local date
// and time ("2026-12-25 14:05:09 <bob> hello"), appended across sessions.
// The folders are the user's alone (0700) and so are the files (0600).
//
// Lines wait in memory and are written together: at the latest a second
// after they came, when a conversation's waiting lines grow past
// WriteAtBytes, when its log closes, and when the logs end (at exit). A
// log's file stays open while it is written to; at most MaxOpenFiles are
// open at once, and the one written to longest ago closes for a new one.
//
// A log that cannot be written (a full disk, a folder that cannot be
// made) loses its waiting lines and says so through `report` once; it is
// said again only after a log has been written since. The conversation
// goes on.
class TConversationLogs {
public:
    static constexpr int WriteIntervalMs = 1000;
    static constexpr qsizetype WriteAtBytes = 64 * 1024;
    static constexpr int MaxOpenFiles = 16;

    using Report = std::function<void(const QString&)>;
    explicit TConversationLogs(Report report);
    // Writes and closes every log, without reporting.
    ~TConversationLogs();
    TConversationLogs(const TConversationLogs&) = delete;
    TConversationLogs& operator=(const TConversationLogs&) = delete;

    // The folder of every log: chatova/logs in the user's data folder
    // ($XDG_DATA_HOME, by default ~/.local/share).
    static QString Folder();

    // Off, every log is written and closed and lines are no longer kept.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled; }

    // A line of the conversation `name` on `network`, stamped now: `write`
    // appends its text (without a line end) to the QByteArray it is given.
    // The first line of a log since it was opened follows a line saying
    // that logging starts.
    template <typename Write>
    void Append(std::string_view network, std::string_view name, Write&& write)
    {
        if (!enabled)
            return;
        TLog& log = startLine(network, name);
        write(log.Waiting);
        endLine(log);
    }
    // Writes the conversation's log, with a line saying that logging
    // ends, and closes it.
    void Close(std::string_view network, std::string_view name);
    void CloseAll();
    // Writes what waits in every log; the files stay open.
    void WriteAll();

    // The files open now.
    int OpenFiles() const;
    // The file of a conversation's log.
    static QString PathOf(std::string_view network, std::string_view name);

private:
    struct TLog {
        QString Path;
        QFile File;
        QByteArray Waiting;
        uint64_t LastWritten = 0;
    };

    TLog& logOf(std::string_view network, std::string_view name);
    TLog& startLine(std::string_view network, std::string_view name);
    void endLine(TLog& log);
    void stamp(QByteArray& to);
    void write(TLog& log);
    bool open(TLog& log);
    void failed(const TLog& log, const QString& why);
    void closeOldest();

    Report report;
    bool enabled = true;
    bool failureSaid = false;
    uint64_t writes = 0;
    // Keyed by network and folded name, each ended by NUL.
    std::map<std::string, std::unique_ptr<TLog>, std::less<>> logs;
    std::string key;
    // The names of the last log written to, as given, and that log: a
    // burst in one conversation looks it up once.
    std::string lastNetwork;
    std::string lastName;
    TLog* last = nullptr;
    QTimer due;
    // The date and time of the second last stamped, written once a second.
    std::time_t stampSecond = -1;
    QByteArray stampText;
};
