/*
 * Exercises the dispatcher's whole life cycle: registering callbacks and receivers by message id,
 * immediate delivery with Send, and queued delivery with Post and DeliverPosted. Handlers append
 * who was called and with what payload to the shared list g_calls, which the tests then compare
 * with the expected sequence. Receivers belong to the dispatcher once registered, so counters in
 * the test record when it deletes them. Several tests change the registrations from inside a
 * handler, which is where the order of deletion and delivery matters most.
 */
#include "Core/MessageDispatcher.h"

#include "Core/MessageReciever.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The callbacks are plain functions with nowhere to keep state, so the record is global. The
// fixture clears it before each test.
std::vector<std::string> g_calls;

// Writes name and payload as one entry, so first with 7 becomes first:7. The payload must hold an
// int, as any_cast does not convert from other types.
void Record(const std::string& who, Containers::Any& data)
{
    g_calls.push_back(who + ":" + std::to_string(Containers::any_cast<int>(data)));
}

void FirstCallback(Containers::Any data)
{
    Record("first", data);
    Containers::any_cast<int>(data) += 100; // its own copy: later handlers must not see this
}

void SecondCallback(Containers::Any data)
{
    Record("second", data);
}

/// Records what it gets and counts its own destruction.
class RecordingReciever : public MessageReciever
{
public:
    // The counter is optional. When given, it must outlive the receiver, which may only be deleted
    // together with the dispatcher.
    RecordingReciever(std::string name, int* destroyed = nullptr) : name_(std::move(name)), destroyed_(destroyed) {}
    ~RecordingReciever() override
    {
        if (destroyed_ != nullptr)
            ++*destroyed_;
    }
    void Receive(Containers::Any data) override { Record(name_, data); }

private:
    std::string name_;
    int* destroyed_;
};

/// Runs an action on every message; the action may touch the dispatcher.
class ActingReciever : public MessageReciever
{
public:
    ActingReciever(std::string name, std::function<void()> action) : name_(std::move(name)), action_(std::move(action)) {}
    void Receive(Containers::Any data) override
    {
        // The call is recorded before the action runs, so the entry is there even if the action
        // removes this receiver, and it precedes the entries of any message the action sends.
        Record(name_, data);
        action_();
    }

private:
    std::string name_;
    std::function<void()> action_;
};

class MessageDispatcherTest : public ::testing::Test
{
protected:
    // The list is shared by all tests in the process, so entries from an earlier test would
    // otherwise spoil the comparisons.
    void SetUp() override { g_calls.clear(); }

    // Receivers still registered at the end of a test count their deletion when the dispatcher
    // goes, so the counters must outlive it: declared before it.
    int destroyed = 0;
    int firstDestroyed = 0;
    int secondDestroyed = 0;
    MessageDispatcher dispatcher;
    // Only the addresses are used, as the owner keys under which receivers are registered and
    // removed.
    int owners[4] = {};
};

TEST_F(MessageDispatcherTest, SendCallsCallbacksInOrderThenReceiversEachWithItsOwnCopy)
{
    // The receiver is registered first and still expected last, so callbacks run before receivers
    // whatever the order of registration.
    dispatcher.RegisterReciever(MessageId::NewState, &owners[0], new RecordingReciever("reciever"));
    dispatcher.RegisterCallback(MessageId::NewState, &FirstCallback);
    dispatcher.RegisterCallback(MessageId::NewState, &SecondCallback);
    // Registered under another id, so a second entry from SecondCallback would mean that ids get
    // mixed up.
    dispatcher.RegisterCallback(MessageId::AddGameObject, &SecondCallback);

    const Message message(MessageId::NewState, Containers::Any(7));
    dispatcher.Send(message);

    // FirstCallback adds 100 to its argument, so a shared payload would show up as 107 in the
    // later entries.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first:7", "second:7", "reciever:7"}));
    EXPECT_EQ(Containers::any_cast<int>(message.data), 7);
}

TEST_F(MessageDispatcherTest, IdWithNoHandlerReachesNobody)
{
    dispatcher.RegisterCallback(MessageId::NewState, &SecondCallback);
    dispatcher.Send(Message(MessageId::DeleteGameObject, Containers::Any(1)));
    dispatcher.Post(Message(MessageId::DeleteGameObject, Containers::Any(2)));
    // The posted message has to go through the queue before the check, since Post alone would not
    // call a handler in any case.
    dispatcher.DeliverPosted();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageDispatcherTest, IdsOutsideTheRangeAreIgnored)
{
    // The values -1 and MESSAGE_ID_COUNT lie just outside the valid range, and the two extremes
    // catch index arithmetic that would overflow.
    for (int id : {-1, MESSAGE_ID_COUNT, 1000, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(id);
        g_calls.clear();
        destroyed = 0;
        dispatcher.RegisterCallback(id, &SecondCallback);
        // Ownership passes with the call even when the id is refused, so the caller must not use
        // or delete the receiver afterwards.
        dispatcher.RegisterReciever(id, &owners[0], new RecordingReciever("reciever", &destroyed));
        EXPECT_EQ(destroyed, 1) << "a refused receiver is deleted, not leaked";
        dispatcher.Send(Message(id, Containers::Any(1)));
        dispatcher.Post(Message(id, Containers::Any(2)));
        dispatcher.DeliverPosted();
        dispatcher.RemoveReciever(id, &owners[0]);
        EXPECT_TRUE(g_calls.empty());
    }
    // The valid ids at the ends of the range still work.
    dispatcher.RegisterCallback(0, &SecondCallback);
    dispatcher.RegisterCallback(MESSAGE_ID_COUNT - 1, &SecondCallback);
    dispatcher.Send(Message(0, Containers::Any(3)));
    dispatcher.Send(Message(MESSAGE_ID_COUNT - 1, Containers::Any(4)));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"second:3", "second:4"}));
}

TEST_F(MessageDispatcherTest, DuplicateRecieverIsDeletedAndTheFirstStays)
{
    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[0], new RecordingReciever("first", &firstDestroyed));
    // The same id and the same owner make this a duplicate. The new receiver is deleted during the
    // call, and the one already registered is kept.
    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[0], new RecordingReciever("second", &secondDestroyed));
    EXPECT_EQ(firstDestroyed, 0);
    EXPECT_EQ(secondDestroyed, 1);

    dispatcher.Send(Message(MessageId::RemoveEffect, Containers::Any(5)));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first:5"}));
}

TEST_F(MessageDispatcherTest, RemovedRecieverIsDeletedAndAFreshOneAtTheSameOwnerReceives)
{
    // Two owners share the id, so removing one must leave the other in place.
    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[0], new RecordingReciever("old", &destroyed));
    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[1], new RecordingReciever("other"));
    dispatcher.RemoveReciever(MessageId::RemoveEffect, &owners[0]);
    EXPECT_EQ(destroyed, 1);
    dispatcher.RemoveReciever(MessageId::RemoveEffect, &owners[0]); // already gone: nothing happens
    dispatcher.RemoveReciever(MessageId::InputUpdate, &owners[1]);  // other id: keeps it

    dispatcher.Send(Message(MessageId::RemoveEffect, Containers::Any(1)));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"other:1"}));

    g_calls.clear();
    // This takes away the last receiver of the id, so the next registration has to work from an
    // emptied entry and with an owner key that was used before.
    dispatcher.RemoveReciever(MessageId::RemoveEffect, &owners[1]);
    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[0], new RecordingReciever("new"));
    dispatcher.Send(Message(MessageId::RemoveEffect, Containers::Any(2)));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"new:2"}));
}

TEST_F(MessageDispatcherTest, RecieverRemovedDuringDeliveryIsNotCalled)
{
    // Each removes the other, so whichever the table yields first must be the only one called.
    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[0], new ActingReciever("a", [&] {
                                    dispatcher.RemoveReciever(MessageId::RemoveEffect, &owners[1]);
                                }));
    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[1], new ActingReciever("b", [&] {
                                    dispatcher.RemoveReciever(MessageId::RemoveEffect, &owners[0]);
                                }));
    // An uninvolved third receiver shows that a removal in the middle of a delivery does not cut
    // the delivery short.
    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[2], new RecordingReciever("c", &destroyed));

    dispatcher.Send(Message(MessageId::RemoveEffect, Containers::Any(1)));
    // The calls are counted and not compared as a sequence because the order among receivers of
    // one id is left open.
    const int calledAB = static_cast<int>(std::count(g_calls.begin(), g_calls.end(), "a:1") +
                                          std::count(g_calls.begin(), g_calls.end(), "b:1"));
    EXPECT_EQ(calledAB, 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c:1"), 1);

    g_calls.clear();
    // The survivor runs its action again and tries to remove a receiver that is already gone,
    // which must do nothing.
    dispatcher.Send(Message(MessageId::RemoveEffect, Containers::Any(2)));
    EXPECT_EQ(g_calls.size(), 2u) << "one of a and b is left, and c";
    EXPECT_EQ(destroyed, 0);
}

TEST_F(MessageDispatcherTest, RecieverMayRemoveItselfAndOthersMayBeAddedDuringDelivery)
{
    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[0], new ActingReciever("self", [&] {
                                    dispatcher.RemoveReciever(MessageId::RemoveEffect, &owners[0]);
                                    // The action still reads its own captures here, after removing
                                    // the receiver that holds them. The dispatcher must therefore
                                    // keep a removed receiver alive until its Receive has
                                    // returned.
                                    dispatcher.RegisterReciever(MessageId::RemoveEffect, &owners[3],
                                                                new RecordingReciever("added"));
                                }));
    dispatcher.Send(Message(MessageId::RemoveEffect, Containers::Any(1)));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"self:1"})) << "a receiver added during delivery waits";

    g_calls.clear();
    dispatcher.Send(Message(MessageId::RemoveEffect, Containers::Any(2)));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"added:2"}));
}

TEST_F(MessageDispatcherTest, HandlerMaySendAnotherMessage)
{
    dispatcher.RegisterReciever(MessageId::InputUpdate, &owners[0], new ActingReciever("outer", [&] {
                                    // A nested Send runs to its end before the outer one
                                    // continues, so the state the dispatcher keeps for a delivery
                                    // must survive a second delivery inside it.
                                    dispatcher.Send(Message(MessageId::MouseUpdate, Containers::Any(9)));
                                }));
    // The owner is the same as for the outer receiver but the id is not, so this is no duplicate:
    // an owner may have one receiver for each id.
    dispatcher.RegisterReciever(MessageId::MouseUpdate, &owners[0], new RecordingReciever("inner"));
    dispatcher.RegisterReciever(MessageId::MouseUpdate, &owners[1], new RecordingReciever("inner2"));
    dispatcher.Send(Message(MessageId::InputUpdate, Containers::Any(1)));
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0], "outer:1");
    // Both receivers must be called once, in either order.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "inner:9"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "inner2:9"), 1);
}

TEST_F(MessageDispatcherTest, PostedMessagesWaitAndArriveInPostedOrder)
{
    dispatcher.RegisterCallback(MessageId::DeleteGameObject, &SecondCallback);
    dispatcher.RegisterCallback(MessageId::NewState, &FirstCallback);
    {
        // The inner block destroys the original message before delivery, so the queue must not
        // refer back to it.
        Message message(MessageId::DeleteGameObject, Containers::Any(1));
        dispatcher.Post(message);
        Containers::any_cast<int>(message.data) = 50; // the queue holds its own copy
    }
    dispatcher.Post(Message(MessageId::NewState, Containers::Any(2)));
    dispatcher.Post(Message(MessageId::DeleteGameObject, Containers::Any(3)));
    EXPECT_TRUE(g_calls.empty());

    dispatcher.DeliverPosted();
    // Messages arrive in the order they were posted and are not grouped by id: the NewState
    // message stays between the two for DeleteGameObject.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"second:1", "first:2", "second:3"}));

    g_calls.clear();
    dispatcher.DeliverPosted();
    EXPECT_TRUE(g_calls.empty()) << "delivered messages leave the queue";
}

TEST_F(MessageDispatcherTest, MessagePostedDuringDeliveryWaitsForTheNextPass)
{
    int posted = 0;
    dispatcher.RegisterReciever(MessageId::DeleteGameObject, &owners[0], new ActingReciever("deleter", [&] {
                                    // Only the first delivery posts again. Otherwise each pass
                                    // would leave another message in the queue.
                                    if (posted++ == 0)
                                        dispatcher.Post(Message(MessageId::DeleteGameObject, Containers::Any(2)));
                                }));
    dispatcher.Post(Message(MessageId::DeleteGameObject, Containers::Any(1)));
    dispatcher.DeliverPosted();
    // The message with 2 is already queued here but must not be taken in the same pass. A handler
    // that always posts would otherwise keep DeliverPosted running forever.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"deleter:1"}));

    dispatcher.DeliverPosted();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"deleter:1", "deleter:2"}));
}

TEST_F(MessageDispatcherTest, DestructorDeletesRecieversAndQueuedMessages)
{
    {
        // A local dispatcher in its own block lets the test look at the counter after the
        // destructor has run.
        MessageDispatcher local;
        local.RegisterReciever(MessageId::MouseUpdate, &owners[0], new RecordingReciever("a", &destroyed));
        local.RegisterReciever(MessageId::RemoveEffect, &owners[0], new RecordingReciever("b", &destroyed));
        local.RegisterReciever(MessageId::RemoveEffect, &owners[1], new RecordingReciever("c", &destroyed));
        // The id has two receivers, so a destructor that delivered its queue would leave entries
        // in g_calls.
        local.Post(Message(MessageId::RemoveEffect, Containers::Any(1)));
    }
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(g_calls.empty()) << "queued messages are dropped, not delivered";
}

/// An owner in the manner of the input system: registers itself, removes itself when destroyed.
class Owner
{
public:
    // The owner's address serves both as the registration key and as the object the receiver
    // forwards to, so an Owner must stay at one address while it is registered.
    explicit Owner(MessageDispatcher& dispatcher) : dispatcher_(dispatcher)
    {
        dispatcher_.RegisterReciever(MessageId::InputUpdate, this,
                                     new MemberMessageReciever<Owner, &Owner::Msg_InputUpdate>(this));
        dispatcher_.RegisterReciever(MessageId::MouseUpdate, this,
                                     new MemberMessageReciever<Owner, &Owner::Msg_MouseUpdate>(this));
    }
    // Both ids must be removed, since each holds a receiver that points at this object. A receiver
    // left behind would call into a destroyed owner at the next message.
    ~Owner()
    {
        dispatcher_.RemoveReciever(MessageId::InputUpdate, this);
        dispatcher_.RemoveReciever(MessageId::MouseUpdate, this);
    }
    // The payload must be a long, which is why the test sends 42L and not 42.
    void Msg_InputUpdate(Containers::Any data) { handles.push_back(Containers::any_cast<long>(data)); }
    // Takes the payload by const reference while the other handler takes it by value, so
    // MemberMessageReciever is tried with both signatures.
    void Msg_MouseUpdate(const Containers::Any&) { ++moves; }

    std::vector<long> handles;
    int moves = 0;

private:
    // The destructor still uses the dispatcher, so it must outlive every Owner registered with it.
    MessageDispatcher& dispatcher_;
};

TEST_F(MessageDispatcherTest, MemberRecieverForwardsToItsOwner)
{
    {
        Owner owner(dispatcher);
        dispatcher.Send(Message(MessageId::InputUpdate, Containers::Any(42L)));
        dispatcher.Send(Message(MessageId::MouseUpdate, Containers::Any(0L)));
        dispatcher.Send(Message(MessageId::MouseUpdate, Containers::Any(0L)));
        EXPECT_EQ(owner.handles, (std::vector<long>{42L}));
        EXPECT_EQ(owner.moves, 2);
    }
    // Gone with its owner: a later message reaches nothing (ASan would see a stale receiver).
    dispatcher.Send(Message(MessageId::InputUpdate, Containers::Any(43L)));
}
} // namespace
