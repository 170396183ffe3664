#pragma once

#include <QString>
#include <exception>
#include <string>

// The program's error model: every failure is an exception carrying a
// message text. Handlers catch nothing; the application object shows any
// exception that leaves a handler in the default error box and goes on.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : Message(std::move(message)), utf8(Message.toStdString()) {}
    const char* what() const noexcept override { return utf8.c_str(); }

    QString Message;

private:
    std::string utf8;
};

// A list index outside the stored range.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// Memory or another resource could not be had.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// A list failed to store or give up an item.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A text that should hold a number does not.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
