#pragma once

#include "Core/HashMap.h"
#include "Core/Message.h"

#include <memory>
#include <vector>

class MessageReciever;

/// A plain handler of one id; it gets its own copy of the payload.
using MessageCallback = void (*)(Containers::Any data);

/// Delivers messages to the callbacks and receivers registered for their id, at once (Send)
/// or after every system has updated in the frame (Post). Owned by the engine; main thread only.
/// Ids outside 0 to MESSAGE_ID_COUNT - 1 are ignored everywhere.
class MessageDispatcher
{
public:
    MessageDispatcher();
    ~MessageDispatcher();
    MessageDispatcher(const MessageDispatcher&) = delete;
    MessageDispatcher& operator=(const MessageDispatcher&) = delete;

    /// Callbacks run in registration order, before any receiver of the same id.
    void RegisterCallback(int id, MessageCallback callback);
    /// Takes ownership of the receiver. One receiver per owner and id: a second one for the
    /// same owner is deleted and the first stays.
    void RegisterReciever(int id, const void* owner, MessageReciever* reciever);
    /// Deletes the owner's receiver of that id. A receiver removed while a message is being
    /// delivered is not called any more by that delivery.
    void RemoveReciever(int id, const void* owner);

    /// Delivers at once; the caller keeps its message.
    void Send(const Message& message);
    /// Queues a copy for DeliverPosted.
    void Post(const Message& message);
    /// Sends every message queued so far, in the order posted. Messages posted meanwhile wait
    /// for the next call. Called by the main loop at the end of each frame.
    void DeliverPosted();

private:
    using RecieverTable = HashMap<const void*, MessageReciever*>;

    bool IsRetired(const MessageReciever* reciever) const;

    std::vector<Message> queue_;
    std::vector<Message> delivering_;
    std::vector<MessageCallback> callbacks_[MESSAGE_ID_COUNT];
    std::unique_ptr<RecieverTable> recievers_[MESSAGE_ID_COUNT];

    // Receivers are walked from a snapshot, one per nesting level of Send, kept for reuse so
    // that a delivery allocates nothing once warm. Receivers removed meanwhile are parked in
    // retired_ until the outermost Send returns, so no snapshot entry dangles.
    std::vector<std::unique_ptr<std::vector<MessageReciever*>>> snapshots_;
    std::vector<std::unique_ptr<MessageReciever>> retired_;
    unsigned sendDepth_ = 0;
    bool deliveringPosted_ = false;
};
