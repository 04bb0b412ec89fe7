// The one result type of operations that can fail (a write, a save, a share, a parse): whether it
// succeeded, the message that says why not, and the cause (the errno of the failed step, where a
// system call failed). What the operation made or learnt is the payload `T`, whose fields the
// outcome carries as its own; some operations fill them on failure too (a save names the files it
// still holds). It throws nothing and logs nothing: the caller decides what to tell.
#pragma once

#include <string>

namespace platform {

struct NoPayload {};

template <class T = NoPayload>
struct Outcome : T {
    bool ok = false;
    std::string error;  // the message, empty when ok
    int errorCode = 0;  // the cause: errno of the failed step, 0 when ok or when no call failed
    explicit operator bool() const { return ok; }

    static Outcome Success() {
        Outcome out;
        out.ok = true;
        return out;
    }
    static Outcome Failure(std::string message, int cause = 0) {
        Outcome out;
        out.error = std::move(message);
        out.errorCode = cause;
        return out;
    }
};

}  // namespace platform
