// The viewer's message dispatcher: listeners registered by 64-bit message type.
// The viewer registers and unregisters listeners here; whoever posts a message
// walks `listeners` itself. A delivery counts itself in `dispatchDepth`, so an
// unregistration while one runs only nulls the entry and leaves the removal of
// dead entries (`compactionPending`) to the outermost delivery, which takes
// `listenerLock` while it rebuilds the map. The data members and their order
// are the layout posters rely on.
#pragma once

#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace KVXApplicationFramework {
class KVXAppMessage;
} // namespace KVXApplicationFramework

// What a listener may hand back; the dispatcher deletes it at once.
class MessageResult {
public:
    virtual ~MessageResult() = default;
};

class MessageListener {
public:
    virtual ~MessageListener() = default;
    // The message is valid only during the call. The result, if any, is deleted by the caller.
    virtual MessageResult* handleMessage(KVXApplicationFramework::KVXAppMessage* message) = 0;
};

class ListenerLock {
public:
    ListenerLock() { InitializeCriticalSection(&section_); }
    ~ListenerLock() { DeleteCriticalSection(&section_); }
    ListenerLock(const ListenerLock&) = delete;
    ListenerLock& operator=(const ListenerLock&) = delete;

    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

class MessageDispatcher {
public:
    // Entries of one type stay in registration order: a new one goes after the others of its key.
    void registerListener(unsigned long long type, MessageListener* listener)
    {
        const std::lock_guard guard(listenerLock);
        listeners.insert({type, listener});
    }

    // Removes the first entry of (type, listener); while a delivery runs the entry is only nulled.
    void unregisterListener(unsigned long long type, MessageListener* listener)
    {
        if (!listener) {
            return;
        }
        const std::lock_guard guard(listenerLock);
        const auto [first, last] = listeners.equal_range(type);
        const auto entry = std::find_if(first, last, [listener](const auto& e) { return e.second == listener; });
        if (entry == last) {
            return;
        }
        if (dispatchDepth != 0) {
            entry->second = nullptr;
            compactionPending = true;
        } else {
            listeners.erase(entry);
        }
    }

    std::multimap<unsigned long long, MessageListener*> listeners;
    bool compactionPending = false;
    int volatile dispatchDepth = 0;
    ListenerLock listenerLock;
};
