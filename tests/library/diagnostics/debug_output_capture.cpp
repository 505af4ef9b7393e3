/*
 * Implements DiagnosticsCapture on Windows by acting as the receiver of OutputDebugStringA's
 * protocol. The constructor creates the named mutex, the shared buffer and the two auto-reset
 * events, plus an unnamed manual-reset quit event, then starts a reader thread. The thread appends
 * each text to a string under a lock. stop signals quit, joins the thread, closes the handles and
 * returns the text.
 */
#include "diagnostics_capture.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace halvorne::test {

// A debugger-output monitor of our own: OutputDebugStringA hands each text to whoever holds
// the named buffer and events below, one text at a time, waiting for "buffer ready" first.
struct DiagnosticsCapture::Channel {
    // Size of both the mapping and the view; a text can be at most this minus the leading process
    // id.
    static constexpr DWORD bufferSize = 4096;

    HANDLE mutex = nullptr;
    HANDLE mapping = nullptr;
    HANDLE bufferReady = nullptr;
    HANDLE dataReady = nullptr;
    HANDLE quit = nullptr;
    const char* view = nullptr;
    std::thread reader;
    std::mutex textLock;
    std::string text;

    // The buffer holds the writer's process id, then the NUL-terminated text.
    void readUntilQuit() {
        // dataReady comes first, so WAIT_OBJECT_0 means a text arrived; quit or a failed wait ends
        // the loop.
        const HANDLE waits[] = {dataReady, quit};
        // Writers wait for this event before writing, so it is set once before the first wait.
        SetEvent(bufferReady);
        while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
            const char* message = view + sizeof(DWORD);
            {
                std::lock_guard<std::mutex> guard(textLock);
                // strnlen is bounded by the rest of the buffer, so a text without a terminator
                // stops at the buffer's end, at most 4092 bytes.
                text.append(message, strnlen(message, bufferSize - sizeof(DWORD)));
            }
            // Set only after the text is copied out, since the next writer overwrites the buffer.
            SetEvent(bufferReady);
        }
    }

    void close() {
        if (view != nullptr) {
            UnmapViewOfFile(view);
            view = nullptr;
        }
        // Handles are closed in reverse order of creation, and each is nulled so a second close
        // does nothing.
        for (HANDLE* handle : {&quit, &dataReady, &bufferReady, &mapping, &mutex}) {
            if (*handle != nullptr) {
                CloseHandle(*handle);
                *handle = nullptr;
            }
        }
    }
};

DiagnosticsCapture::DiagnosticsCapture() : channel_(std::make_unique<Channel>()) {
    Channel& c = *channel_;
    c.mutex = CreateMutexW(nullptr, FALSE, L"DBWinMutex");
    c.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   Channel::bufferSize, L"DBWIN_BUFFER");
    c.bufferReady = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
    c.dataReady = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
    // Manual reset keeps quit signalled once set, so the reader sees it even if it was not waiting
    // at that moment.
    c.quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (c.mapping != nullptr) {
        c.view = static_cast<const char*>(
            MapViewOfFile(c.mapping, FILE_MAP_READ, 0, 0, Channel::bufferSize));
    }
    // A partial setup closes whatever did open and throws before the thread starts, so no reader
    // runs on missing handles.
    if (c.mutex == nullptr || c.view == nullptr || c.bufferReady == nullptr ||
        c.dataReady == nullptr || c.quit == nullptr) {
        c.close();
        throw std::runtime_error("cannot set up a debugger-output monitor");
    }
    // Captures a reference to the Channel owned by channel_, which stays valid until stop has
    // joined the thread.
    c.reader = std::thread([&c] { c.readUntilQuit(); });
}

// Stopping here joins the reader before the Channel it uses is freed.
DiagnosticsCapture::~DiagnosticsCapture() { stop(); }

std::string DiagnosticsCapture::stop() {
    Channel& c = *channel_;
    // The reader is joinable only until the first stop; later calls just return the text collected
    // so far.
    if (c.reader.joinable()) {
        SetEvent(c.quit);
        c.reader.join();
        c.close();
    }
    std::lock_guard<std::mutex> guard(c.textLock);
    return c.text;
}

}  // namespace halvorne::test
