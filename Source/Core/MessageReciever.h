#pragma once

#include "Core/Any.h"

#include <utility>

/// A handler object registered with the dispatcher for one id and one owner.
/// The dispatcher owns it once registered.
class MessageReciever
{
public:
    virtual ~MessageReciever() = default;
    /// Gets its own copy of the payload; the base only lets it go.
    virtual void Receive(Containers::Any data) { (void)data; }
};

/// Forwards every message to a member function of its owner. The member takes
/// the payload by value or by const reference.
template<class C, auto Member>
class MemberMessageReciever : public MessageReciever
{
public:
    explicit MemberMessageReciever(C* owner) : owner_(owner) {}

    void Receive(Containers::Any data) override { (owner_->*Member)(std::move(data)); }

private:
    C* owner_;
};
