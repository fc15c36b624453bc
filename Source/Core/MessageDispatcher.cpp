/*
 * Routes each message by its id: Send runs the callbacks and then the receivers before it returns,
 * while Post queues a copy that DeliverPosted later passes to Send. Handlers may register, remove,
 * send and post during a delivery. sendDepth_ supports this: it picks a separate snapshot for each
 * nested Send, and while it is above 0 removed receivers are parked instead of deleted.
 */
#include "Core/MessageDispatcher.h"

#include "Core/MessageReciever.h"

#include <algorithm>

namespace
{
bool IsValidId(int id)
{
    return id >= 0 && id < MESSAGE_ID_COUNT;
}

// Restores a counter or flag even when a handler throws.
template<class T>
class ScopedValue
{
public:
    ScopedValue(T& target, T value) : target_(target), saved_(target) { target_ = value; }
    ~ScopedValue() { target_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T saved_;
};
} // namespace

MessageDispatcher::MessageDispatcher()
{
    // The deleter makes each table own its receivers, so those still registered are deleted with
    // the dispatcher.
    for (auto& table : recievers_)
        table = std::make_unique<RecieverTable>(&HashPointer, &DeleteNodeValue<const void*, MessageReciever*>);
}

// Defined here because destroying retired_ needs the complete MessageReciever type, which the
// header only declares.
MessageDispatcher::~MessageDispatcher() = default;

void MessageDispatcher::RegisterCallback(int id, MessageCallback callback)
{
    if (!IsValidId(id) || callback == nullptr)
        return;
    callbacks_[id].push_back(callback);
}

void MessageDispatcher::RegisterReciever(int id, const void* owner, MessageReciever* reciever)
{
    // Owned from the start, so a bad id or a refused duplicate deletes the receiver on return.
    std::unique_ptr<MessageReciever> held(reciever);
    if (!IsValidId(id) || held == nullptr)
        return;
    if (recievers_[id]->Insert(owner, held.get()) == 1)
        held.release();
}

void MessageDispatcher::RemoveReciever(int id, const void* owner)
{
    if (!IsValidId(id))
        return;
    RecieverTable::Node* node = recievers_[id]->Find(owner);
    if (node == nullptr)
        return;
    std::unique_ptr<MessageReciever> removed(node->value);
    // Nulled so that the table's deleter, run by Erase, does not delete the receiver that removed
    // now owns.
    node->value = nullptr;
    recievers_[id]->Erase(owner);
    if (sendDepth_ > 0)
        retired_.push_back(std::move(removed));
}

void MessageDispatcher::Send(const Message& message)
{
    const int id = message.id;
    if (!IsValidId(id))
        return;

    // A callback registered by a callback waits for the next message.
    const std::vector<MessageCallback>& callbacks = callbacks_[id];
    const size_t callbackCount = callbacks.size();
    // Walked by index, as a callback that registers another may reallocate the vector.
    for (size_t i = 0; i < callbackCount; ++i)
        callbacks[i](message.data);

    RecieverTable& table = *recievers_[id];
    if (table.Count() == 0)
        return;

    if (sendDepth_ == snapshots_.size())
        snapshots_.push_back(std::make_unique<std::vector<MessageReciever*>>());
    // The reference survives a nested Send that grows snapshots_, because each list is held by
    // pointer.
    std::vector<MessageReciever*>& snapshot = *snapshots_[sendDepth_];
    snapshot.clear();
    for (RecieverTable::Node& node : table)
        snapshot.push_back(node.value);

    {
        ScopedValue<unsigned> depth(sendDepth_, sendDepth_ + 1);
        for (MessageReciever* reciever : snapshot)
        {
            if (!IsRetired(reciever))
                reciever->Receive(message.data);
        }
    }
    if (sendDepth_ == 0)
        retired_.clear();
}

void MessageDispatcher::Post(const Message& message)
{
    if (!IsValidId(message.id))
        return;
    queue_.push_back(message);
}

void MessageDispatcher::DeliverPosted()
{
    // A handler calling this again must not clear or swap the list being walked.
    if (deliveringPosted_ || queue_.empty())
        return;
    // Swapped first: whatever the handlers post now lands in the empty queue for the next frame.
    delivering_.clear();
    // The clear before it drops messages left by a handler that threw, which the swap would
    // otherwise put back into queue_.
    delivering_.swap(queue_);
    {
        ScopedValue<bool> delivering(deliveringPosted_, true);
        for (const Message& message : delivering_)
            Send(message);
    }
    delivering_.clear();
}

bool MessageDispatcher::IsRetired(const MessageReciever* reciever) const
{
    return std::any_of(retired_.begin(), retired_.end(),
                       [reciever](const std::unique_ptr<MessageReciever>& r) { return r.get() == reciever; });
}
