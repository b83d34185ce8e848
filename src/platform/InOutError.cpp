/*
 * Builds the exception for a failed file step: named causes get fixed wording, while Other leaves
 * the switch and puts the number in the text, as in "I/O error 5". ErrorCode carries the number in
 * either case.
 */
#include "platform/InOutError.h"

namespace velkaron {

EInOutError InOutError(TFileFault fault, int errorCode) {
    switch (fault) {
        case TFileFault::NotFound:
            return EInOutError("File not found", errorCode);
        case TFileFault::AccessDenied:
            return EInOutError("File access denied", errorCode);
        case TFileFault::TooManyOpenFiles:
            return EInOutError("Too many open files", errorCode);
        case TFileFault::DiskFull:
            return EInOutError("Disk full", errorCode);
        case TFileFault::InvalidName:
            return EInOutError("Invalid filename", errorCode);
        case TFileFault::Other:
            break;
    }
    return EInOutError("I/O error " + std::to_string(errorCode), errorCode);
}

}  // namespace velkaron
