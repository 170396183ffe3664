#pragma once

#include <QString>
#include <cstdint>

// The server port as the connect dialog's port field writes it. 6697 (the
// registered port of IRC over TLS) and a port written with one leading "+"
// ("+7000") mean TLS; any other port plain TCP, by default 6667.
constexpr uint16_t PlainPort = 6667;
constexpr uint16_t SecurePort = 6697;

// The port text as a number: a whole number from 0 to 65535, else
// EConvertError "'" + text + "' is not a valid integer value".
uint16_t PortFromText(const QString& text);

// What the port field asks for: the port, and whether over TLS. A field
// that holds no port raises the same conversion error as PortFromText,
// naming the whole field ("'+' is not a valid integer value").
struct TServerPort {
    uint16_t Port;
    bool Secure;
};
TServerPort ServerPortFromText(const QString& text);

// The port field's text for a port: a TLS port other than 6697 carries the
// leading "+".
QString ServerPortText(TServerPort port);
