#pragma once

#include "Core/Vector3d.h"
#include "Objects/ObjectManager.h"
#include "ScriptBinding/ScriptEntryPoint.h"
#include "ScriptBinding/SignatureText.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ComponentBinding
{

/// What a target takes besides its component: a member function's parameters, or an adaptor's
/// after its first (the component).
template<class Target>
struct TargetTraits : PythonFunctionBind::SignatureTraits<Target>
{
};

template<class R, class C, class... Args>
struct TargetTraits<R (*)(C&, Args...)>
{
    using Result = R;
    using Parameters = std::tuple<Args...>;
};

/// What scripts pass for one engine parameter: a vector as its three floats, anything else as itself.
template<class P>
struct ScriptParameters
{
    using Types = std::tuple<P>;
};

template<>
struct ScriptParameters<const Vector3d&>
{
    using Types = std::tuple<float, float, float>;
};

template<class Parameters>
struct Flatten;

template<class... P>
struct Flatten<std::tuple<P...>>
{
    using Types = decltype(std::tuple_cat(std::declval<typename ScriptParameters<P>::Types>()...));
    /// Where each engine parameter's script values start.
    static constexpr std::array<std::size_t, sizeof...(P) + 1> OFFSETS = []
    {
        std::array<std::size_t, sizeof...(P) + 1> at{};
        [[maybe_unused]] std::size_t k = 0;
        ((at[k + 1] = at[k] + std::tuple_size_v<typename ScriptParameters<P>::Types>, ++k), ...);
        return at;
    }();
};

/// Engine parameter P from the script values that start at Offset.
template<class P, std::size_t Offset, class Values>
auto Take(const Values& values)
{
    if constexpr (std::is_same_v<P, const Vector3d&>)
        return Vector3d{std::get<Offset>(values), std::get<Offset + 1>(values), std::get<Offset + 2>(values)};
    else
        return std::get<Offset>(values);
}

template<class Component, auto Target, class Result, class Parameters, class ScriptTypes, auto... Miss>
struct Entry;

template<class Component, auto Target, class Result, class... P, class... S, auto... Miss>
struct Entry<Component, Target, Result, std::tuple<P...>, std::tuple<S...>, Miss...>
{
    static_assert(sizeof...(Miss) <= 1, "one value for a miss at most");

    /// The script function itself: the first Component of the live object with that id, or the miss.
    static Result Call(int id, S... values)
    {
        Component* component = FindObjectComponent<Component>(id);
        if constexpr (std::is_void_v<Result>)
        {
            if (component != nullptr)
                Forward(*component, std::tuple<S...>{values...}, std::index_sequence_for<P...>());
        }
        else
        {
            if (component == nullptr)
                return Result{Miss()...};
            return Forward(*component, std::tuple<S...>{values...}, std::index_sequence_for<P...>());
        }
    }

private:
    // Called directly, not through std::invoke, so that the member is inlined as a hand-written call is.
    template<std::size_t... K>
    [[gnu::always_inline]] static Result Forward(Component& component, [[maybe_unused]] const std::tuple<S...>& values,
                                                 std::index_sequence<K...>)
    {
        using Offsets = Flatten<std::tuple<P...>>;
        if constexpr (std::is_member_function_pointer_v<decltype(Target)>)
            return (component.*Target)(Take<P, Offsets::OFFSETS[K]>(values)...);
        else
            return Target(component, Take<P, Offsets::OFFSETS[K]>(values)...);
    }
};

template<class Component, auto Target, auto... Miss>
using EntryOf = Entry<Component, Target, std::decay_t<typename TargetTraits<decltype(Target)>::Result>,
                      typename TargetTraits<decltype(Target)>::Parameters,
                      typename Flatten<typename TargetTraits<decltype(Target)>::Parameters>::Types, Miss...>;

template<auto Getter>
using ObjectOf = typename PythonFunctionBind::SignatureTraits<decltype(Getter)>::Object;

} // namespace ComponentBinding

/// One coordinate of the vector that Getter gives; Part is &Vector3d::x, y or z (x is red).
template<auto Getter, float Vector3d::*Part>
float VectorPart(ComponentBinding::ObjectOf<Getter>& component)
{
    return (component.*Getter)().*Part;
}

/// The coordinate of the vector that Getter gives picked by a script's index: 0 x (red), 1 y, 2 z;
/// any other index gives 0.
template<auto Getter>
float VectorPartAt(ComponentBinding::ObjectOf<Getter>& component, int index)
{
    const Vector3d& vector = (component.*Getter)();
    switch (index)
    {
    case 0:
        return vector.x;
    case 1:
        return vector.y;
    case 2:
        return vector.z;
    default:
        return 0.0f;
    }
}

/// Miss values for BindComponentFunction. They are functions because clang before 18 (the fuzz
/// build's) takes no float or class values as template arguments.
constexpr float MinusOne()
{
    return -1.0f;
}
constexpr Vector3d MinusOnes()
{
    return Vector3d{-1.0f, -1.0f, -1.0f};
}

/// Registers Module.Function as a free script function of an object id on the object's first
/// Component: it calls Target (a member function of the component, or an adaptor taking the
/// component first) with the script's arguments, a vector parameter read as three floats. A negative
/// id, one past the objects, a deleted object or one without the component is a miss: nothing is
/// called and the result is what Miss (a function) gives when one is named, else zero (false for bool).
template<ScriptName Module, ScriptName Function, class Component, auto Target, auto... Miss>
void BindComponentFunction()
{
    BindScriptFunction<Module, Function>(&ComponentBinding::EntryOf<Component, Target, Miss...>::Call);
}
