// Messages from the host application (an object name, a method and a text),
// queued from any thread and delivered by the frame on the main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Thread-safe queue of messages from the host (object name, method, text).
class HostMessageQueue {
public:
    static constexpr std::size_t kMaxPending = 1024;
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;
    static constexpr std::size_t kMaxNameBytes = 256;  // object and method names
    // From any thread. Returns false (and drops the message) when the queue is
    // full or the message is oversized.
    bool Post(std::string object, std::string method, std::string text);
    // Post to the queue of the running game (the newest live World) from any
    // thread: the host's own threads cannot safely reach World::Current().
    // False, with an error line, when no game is running. A message taken
    // (true) is delivered at that game's next frame; when the game ends
    // first, its end logs one error line that counts the messages it took
    // and never delivered, and it takes no more.
    static bool PostToGame(std::string object, std::string method, std::string text);
    struct Message {
        std::string object, method, text;
    };
    std::vector<Message> Drain();

private:
    friend class World;
    struct Impl;
    static bool PostTo(Impl& queue, std::string object, std::string method, std::string text);
    // The queues of the live Worlds, newest last: PostToGame reaches the
    // newest. A World adds its queue when it is made and takes it out when it
    // ends, whatever the order the Worlds end in.
    static void AddGame(const HostMessageQueue& queue);
    static void RemoveGame(const HostMessageQueue& queue);
    struct Games;
    static Games& LiveGames();
    std::shared_ptr<Impl> impl_;

public:
    HostMessageQueue();
};
