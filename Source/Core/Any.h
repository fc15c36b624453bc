#pragma once

#include "Core/String.h"
#include "Core/TypeName.h"

#include <type_traits>
#include <typeinfo>

namespace Containers
{

/// Holds one copyable value and remembers its type; read back only as that exact type. Every copy owns
/// its own holder.
class Any
{
public:
    /// Thrown by any_cast when the requested type is not exactly the held one.
    class bad_conversion
    {
    public:
        /// The held type is void for an empty Any.
        bad_conversion(const std::type_info& requested, const std::type_info& held)
            : message(String("Attempt to convert type ") + ReadableTypeName(requested) + String(" to type ") +
                      ReadableTypeName(held) + String(" failed."))
        {
        }
        const char* Message() const { return SafeCStr(message); }

        String message;
    };

    Any() = default;
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Any>>>
    Any(const T& value) : content_(new holder<std::decay_t<const T>>(value))
    {
    }
    Any(const Any& other) : content_(other.content_ != nullptr ? other.content_->clone() : nullptr) {}
    Any(Any&& other) noexcept : content_(other.content_) { other.content_ = nullptr; }
    ~Any() { delete content_; }

    /// An empty source leaves this Any unchanged: assignment never empties an Any.
    Any& operator=(const Any& other)
    {
        if (other.content_ != nullptr)
        {
            // Clone first: the source may be this very Any.
            placeholder* copy = other.content_->clone();
            delete content_;
            content_ = copy;
        }
        return *this;
    }
    Any& operator=(Any&& other) noexcept
    {
        if (other.content_ != nullptr && &other != this)
        {
            delete content_;
            content_ = other.content_;
            other.content_ = nullptr;
        }
        return *this;
    }

    bool Empty() const { return content_ == nullptr; }
    /// The held type; void when empty.
    const std::type_info& Type() const { return content_ != nullptr ? content_->type() : typeid(void); }

private:
    template <class T>
    friend T& any_cast(Any& any);
    template <class T>
    friend const T& any_cast(const Any& any);

    class placeholder
    {
    public:
        virtual ~placeholder() = default;
        virtual const std::type_info& type() const = 0;
        virtual placeholder* clone() const = 0;
    };

    template <class T>
    class holder : public placeholder
    {
    public:
        explicit holder(const T& value) : held(value) {}
        const std::type_info& type() const override { return typeid(T); }
        placeholder* clone() const override { return new holder(held); }

        T held;
    };

    placeholder* content_ = nullptr;
};

/// The held value when it is exactly a T (a const T reads the same holder); otherwise throws
/// Any::bad_conversion.
template <class T>
T& any_cast(Any& any)
{
    static_assert(!std::is_reference_v<T>, "any_cast returns a reference already");
    if (any.content_ == nullptr || any.content_->type() != typeid(T))
    {
        throw Any::bad_conversion(typeid(T), any.Type());
    }
    return static_cast<Any::holder<std::remove_cv_t<T>>*>(any.content_)->held;
}

template <class T>
const T& any_cast(const Any& any)
{
    static_assert(!std::is_reference_v<T>, "any_cast returns a reference already");
    if (any.content_ == nullptr || any.content_->type() != typeid(T))
    {
        throw Any::bad_conversion(typeid(T), any.Type());
    }
    return static_cast<const Any::holder<std::remove_cv_t<T>>*>(any.content_)->held;
}

} // namespace Containers
