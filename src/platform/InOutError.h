// The error a failed file step raises, and the words its message uses for the cause.
#pragma once

#include <stdexcept>
#include <string>

namespace velkaron {

// A file step that failed; the message names the cause ("File access denied", "Disk full", ...).
class EInOutError : public std::runtime_error {
public:
    EInOutError(const std::string& message, int errorCode) : std::runtime_error(message), ErrorCode(errorCode) {}
    int ErrorCode;  // the system's own number: errno, or GetLastError on Windows
};

// The causes the error box names in words. Each system maps its own error numbers onto them.
enum class TFileFault { Other, NotFound, AccessDenied, TooManyOpenFiles, DiskFull, InvalidName };

// The error for a cause; Other reads "I/O error N" with the system's number.
EInOutError InOutError(TFileFault fault, int errorCode);

}  // namespace velkaron
