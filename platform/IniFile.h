#pragma once

#include <QString>
#include <QStringList>

// A settings file in INI format, read and written with the profile rules:
// section and key names ignore letter case; a missing file, section or key
// gives the default; values read are at most 255 bytes; a write keeps every
// other line of the file, in its order (and a UTF-8 byte-order mark before
// them), and creates the file (and its folder) when it is missing. Every
// operation opens the file, does its work and releases it again: nothing is
// cached, so hand edits show at once.
class TIniFile {
public:
    explicit TIniFile(QString fileName) : fileName(std::move(fileName)) {}

    static constexpr int DefaultMaxValue = 255;

    const QString& FileName() const { return fileName; }

    // A file that is there but cannot be read gives the default. A value
    // is cut at maxBytes: 255 by the profile rules, more for a value that
    // must not be cut (a password of the account settings).
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue,
                       int maxBytes = DefaultMaxValue) const;
    // Raises Exception, naming the file, when the file cannot be read or
    // cannot be written; the file then keeps its earlier contents. The
    // value is cut at maxBytes, as it is read.
    void WriteString(const QString& section, const QString& key, const QString& value,
                     int maxBytes = DefaultMaxValue);
    // Puts the comment "; " + text on the line above the key, unless it is
    // there already; a key the section does not hold gets none. Comments on
    // the lines right above a key belong to it. Raises as WriteString.
    void WriteComment(const QString& section, const QString& key, const QString& text);
    // Removes the key and its comments; a file without it stays untouched.
    // Raises as WriteString.
    void DeleteKey(const QString& section, const QString& key);
    // Makes the file readable and writable by its owner only, creating it
    // (empty) when it is missing; later writes keep it so. For a file that
    // is to hold a secret: call it before writing the secret. Raises
    // Exception, naming the file, when that fails.
    void RestrictToOwner();
    // The section's entries in file order, each as key + "=" + value.
    QStringList ReadSectionValues(const QString& section) const;

private:
    QString fileName;
};
