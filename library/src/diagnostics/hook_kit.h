#pragma once

namespace halvorne::hookkit {

// The library's own stand-in for an API-hooking kit: it can only be started, stopped and
// asked for the name of a status. It never creates, enables or queues a hook.
enum Status : int {
    Ok = 0,
    AlreadyInitialized = 1,
    NotInitialized = 2,
};

// Ok, or AlreadyInitialized when the kit is running (whoever in the process started it).
Status initialize() noexcept;
// Ok, or NotInitialized when the kit is not running.
Status uninitialize() noexcept;
// A static name for any status value, never null.
const char* statusName(int status) noexcept;

}  // namespace halvorne::hookkit
