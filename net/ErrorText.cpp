/*
 * Translates POSIX errors into Windows Sockets codes and those codes into text. WinSockError does
 * the first step with a switch of its own; ErrorText and ErrorInWords do the second by looking the
 * code up in one shared table. A refused connect, for example, goes from ECONNREFUSED to 10061 and
 * then to "WSAECONNREFUSED (connection refused)". The table and the switch are separate lists, so
 * a new code has to be added to each one that needs it.
 */
#include "Sockets.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

// The codes the error texts know, with their Windows Sockets names and
// what each means in words. 10013 (WSAEACCES) is deliberately not named,
// but it is said in words.
struct ErrorEntry {
    // The largest code here, 11004, fits well within the 16 bits.
    int16_t code;
    // Empty, not null, for a code without a name: ErrorInWords reads its first character.
    const char* name;
    const char* reason;
};
// The size has to follow the rows: one too many does not compile, while a missing one leaves a
// zeroed entry with code 0 and null texts, which a lookup of 0 would find.
constexpr std::array<ErrorEntry, 50> Errors{{
    {10004, "WSAEINTR", "interrupted"},
    {10009, "WSAEBADF", "bad file descriptor"},
    {10013, "", "permission denied"},
    {10014, "WSAEFAULT", "bad address"},
    {10022, "WSAEINVAL", "invalid argument"},
    {10024, "WSAEMFILE", "too many open files"},
    {10035, "WSAEWOULDBLOCK", "operation would block"},
    {10036, "WSAEINPROGRESS", "operation in progress"},
    {10037, "WSAEALREADY", "operation already in progress"},
    {10038, "WSAENOTSOCK", "not a socket"},
    {10039, "WSAEDESTADDRREQ", "destination address required"},
    {10040, "WSAEMSGSIZE", "message too long"},
    {10041, "WSAEPROTOTYPE", "wrong protocol type for socket"},
    {10042, "WSAENOPROTOOPT", "protocol option not available"},
    {10043, "WSAEPROTONOSUPPORT", "protocol not supported"},
    {10044, "WSAESOCKTNOSUPPORT", "socket type not supported"},
    {10045, "WSAEOPNOTSUPP", "operation not supported"},
    {10046, "WSAEPFNOSUPPORT", "protocol family not supported"},
    {10047, "WSAEAFNOSUPPORT", "address family not supported"},
    {10048, "WSAEADDRINUSE", "address already in use"},
    {10049, "WSAEADDRNOTAVAIL", "address not available"},
    {10050, "WSAENETDOWN", "network is down"},
    {10051, "WSAENETUNREACH", "network unreachable"},
    {10052, "WSAENETRESET", "connection reset by the network"},
    {10053, "WSAECONNABORTED", "connection aborted"},
    {10054, "WSAECONNRESET", "connection reset"},
    {10055, "WSAENOBUFS", "no buffer space available"},
    {10056, "WSAEISCONN", "already connected"},
    {10057, "WSAENOTCONN", "not connected"},
    {10058, "WSAESHUTDOWN", "connection already shut down"},
    {10059, "WSAETOOMANYREFS", "too many references"},
    {10060, "WSAETIMEDOUT", "connection timed out"},
    {10061, "WSAECONNREFUSED", "connection refused"},
    {10062, "WSAELOOP", "too many levels of symbolic links"},
    {10063, "WSAENAMETOOLONG", "name too long"},
    {10064, "WSAEHOSTDOWN", "host is down"},
    {10065, "WSAEHOSTUNREACH", "no route to host"},
    {10066, "WSAENOTEMPTY", "directory not empty"},
    {10067, "WSAEPROCLIM", "too many processes"},
    {10068, "WSAEUSERS", "too many users"},
    {10069, "WSAEDQUOT", "disk quota exceeded"},
    {10070, "WSAESTALE", "stale file handle"},
    {10071, "WSAEREMOTE", "object is remote"},
    {10091, "WSASYSNOTREADY", "network not ready"},
    {10092, "WSAVERNOTSUPPORTED", "version not supported"},
    {10093, "WSANOTINITIALISED", "sockets not started"},
    {11001, "WSAHOST_NOT_FOUND", "host not found"},
    {11002, "WSATRY_AGAIN", "host not found, try again later"},
    {11003, "WSANO_RECOVERY", "name lookup failed"},
    {11004, "WSANO_DATA", "the name has no address"},
}};

// A linear search, so the rows need not stay sorted; the first match counts. The pointer leads
// into the constant table and stays valid for the whole run; null means the code is not listed.
const ErrorEntry* entryOf(int16_t code)
{
    auto found = std::find_if(Errors.begin(), Errors.end(), [code](const ErrorEntry& entry) { return entry.code == code; });
    return found == Errors.end() ? nullptr : &*found;
}

} // namespace

// Empty both for a code not in the table and for 10013, so an empty result does not tell the two
// apart.
ShortString ErrorText(int16_t code)
{
    const ErrorEntry* entry = entryOf(code);
    return entry ? ShortString(entry->name) : ShortString();
}

// Gives some text for every code, 0 included: 0 has no entry and reads as "unknown error".
ShortString ErrorInWords(int16_t code)
{
    const ErrorEntry* entry = entryOf(code);
    if (!entry)
        return "unknown error";
    // Without a name the reason stands alone: 10013 gives "permission denied", with no brackets.
    if (*entry->name == '\0')
        return entry->reason;
    // The first operand is made a ShortString because two plain character pointers cannot be
    // added.
    return ShortString(entry->name) + " (" + entry->reason + ")";
}

// Expects an errno value, not a code already translated. Several errors can share one result, so
// the translation cannot be reversed.
int16_t WinSockError(int posixError)
{
    // A non-blocking connect under way reads as would-block, as it does in
    // Windows Sockets.
    if (posixError == EAGAIN || posixError == EWOULDBLOCK || posixError == EINPROGRESS)
        return 10035;
    // The would-block errors are tested before the switch because EAGAIN and EWOULDBLOCK are the
    // same number on Linux, and a switch cannot hold two equal cases.
    switch (posixError) {
    case 0: return 0;
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES:
    case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    // The limit of the process and that of the whole system both become 10024.
    case EMFILE:
    case ENFILE: return 10024;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS:
    case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    // Sending after the local shutdown and sending to a peer that is gone (EPIPE) read alike.
    case ESHUTDOWN:
    case EPIPE: return 10058;
    case ETOOMANYREFS: return 10059;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case ELOOP: return 10062;
    case ENAMETOOLONG: return 10063;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    case ENOTEMPTY: return 10066;
    case EUSERS: return 10068;
    case EDQUOT: return 10069;
    case ESTALE: return 10070;
    case EREMOTE: return 10071;
    // 10000 has no entry in the table, so an error not listed above ends up as "unknown error" in
    // words and its original number is lost.
    default: return 10000;
    }
}
