// The queue of host messages: posted from any thread, drained by the frame.
#include "platform/host_messages.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/log.h"

// Carries messages from posting threads to the game, which takes them in batches with Drain. Each
// queue's state sits in a shared Impl, listed while its game is live, so PostToGame can reach the
// newest game and a poster may still hold a queue that is just ending. RemoveGame takes the queue
// off the list, closes it, then logs what was left. Each Impl has its own mutex, apart from the
// one of the list, and the two are not held together.
struct HostMessageQueue::Impl {
    std::mutex mutex;
    std::vector<Message> pending;
    bool closed = false;  // its game has ended: nothing more is taken
};

// The queues of the live Worlds, newest last, for PostToGame.
struct HostMessageQueue::Games {
    std::mutex mutex;
    std::vector<std::shared_ptr<Impl>> live;
};

HostMessageQueue::Games& HostMessageQueue::LiveGames() {
    static Games g;
    return g;
}

HostMessageQueue::HostMessageQueue() : impl_(std::make_shared<Impl>()) {}

bool HostMessageQueue::Post(std::string object, std::string method, std::string text) {
    return PostTo(*impl_, std::move(object), std::move(method), std::move(text));
}

bool HostMessageQueue::PostToGame(std::string object, std::string method, std::string text) {
    std::shared_ptr<Impl> queue;
    {
        Games& g = LiveGames();
        std::lock_guard lock(g.mutex);
        // Copying the shared pointer keeps the queue alive after the list is unlocked, even if its
        // game is removed meanwhile.
        if (!g.live.empty()) queue = g.live.back();
    }
    if (!queue) {
        Log::Error("host message " + method.substr(0, 64) + " to " + object.substr(0, 64) +
                   " dropped: no game is running");
        return false;
    }
    return PostTo(*queue, std::move(object), std::move(method), std::move(text));
}

void HostMessageQueue::AddGame(const HostMessageQueue& queue) {
    Games& g = LiveGames();
    std::lock_guard lock(g.mutex);
    g.live.push_back(queue.impl_);
}

void HostMessageQueue::RemoveGame(const HostMessageQueue& queue) {
    {
        Games& g = LiveGames();
        std::lock_guard lock(g.mutex);
        std::erase(g.live, queue.impl_);
    }
    // A poster that found this queue before it left the list is refused from
    // now on; what was taken and never delivered is counted in the log.
    std::vector<Message> lost;
    {
        std::lock_guard lock(queue.impl_->mutex);
        queue.impl_->closed = true;
        // Closing and emptying happen under one lock, so a message is either in this batch or
        // refused by PostTo; none can slip in between.
        lost = std::exchange(queue.impl_->pending, {});
    }
    if (lost.empty()) return;
    std::string which;
    constexpr std::size_t kNamed = 8;
    for (std::size_t i = 0; i < lost.size() && i < kNamed; ++i)
        which +=
            (i ? ", " : "") + lost[i].method.substr(0, 64) + " to " + lost[i].object.substr(0, 64);
    if (lost.size() > kNamed) which += ", ...";
    Log::Error(std::to_string(lost.size()) + " host message" + (lost.size() == 1 ? "" : "s") +
               " taken but never delivered: the game ended before its next frame (" + which + ")");
}

bool HostMessageQueue::PostTo(Impl& queue, std::string object, std::string method, std::string text) {
    // Checked before locking, as it needs no shared state. Names are cut to 64 characters in the
    // log because they may be the oversized part.
    if (text.size() > kMaxTextBytes || object.size() > kMaxNameBytes ||
        method.size() > kMaxNameBytes) {
        Log::Error("host message " + method.substr(0, 64) + " to " + object.substr(0, 64) +
                   " dropped: oversized (" + std::to_string(text.size()) + " bytes)");
        return false;
    }
    std::lock_guard lock(queue.mutex);
    if (queue.closed) {
        Log::Error("host message " + method.substr(0, 64) + " to " + object.substr(0, 64) +
                   " dropped: no game is running");
        return false;
    }
    // Bounds the memory used when messages come in faster than the frame drains them.
    if (queue.pending.size() >= kMaxPending) {
        Log::Error("host message " + method + " to " + object + " dropped: queue full");
        return false;
    }
    queue.pending.push_back({std::move(object), std::move(method), std::move(text)});
    return true;
}

// Hands over the whole batch in posting order and leaves an empty list. The lock ends with the
// call, so handlers may post again; such messages wait for the next Drain.
std::vector<HostMessageQueue::Message> HostMessageQueue::Drain() {
    std::lock_guard lock(impl_->mutex);
    return std::exchange(impl_->pending, {});
}
