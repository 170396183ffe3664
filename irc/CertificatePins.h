#pragma once

#include "platform/IniFile.h"

#include <QString>
#include <cstdint>
#include <string>

// The certificates the user trusts although no authority the system trusts
// vouches for them: one for each server, by host (letter case ignored)
// and port, in a file of the settings folder beside the settings file.
// A later connect passes with that certificate only.
//
// [Pinned]
// irc.example.org:6697=3F:A0:...:9C   the SHA-256 fingerprint (net/ServerTrust.h)
// ::1:7000=...                        an IPv6 address without brackets
//
// Characters a key cannot hold ('=', a leading '[' or ';', blanks, '%')
// are written as %XX.
class TCertificatePins {
public:
    explicit TCertificatePins(const QString& fileName) : file(fileName) {}

    // The file's name in the settings folder.
    static constexpr const char* FileName = "CERTPINS.INI";
    const QString& FilePath() const { return file.FileName(); }

    // The fingerprint trusted for the server; empty when there is none, or
    // when what the file holds for it is not a fingerprint (the user is
    // then asked again).
    std::string Find(const QString& host, uint16_t port) const;
    // Trusts the certificate for the server from now on, in place of any
    // other; raises the file's Exception when it cannot be written.
    void Pin(const QString& host, uint16_t port, const std::string& fingerprint);
    // The server as the file names it: "irc.example.org:6697".
    static QString Key(const QString& host, uint16_t port);

private:
    TIniFile file;
};
