#pragma once

#include "Core/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

/// The engine's chained hash table. Iteration order (ascending bucket, then chain order) is fixed by the
/// hash, the growth rule and the insertion order, and callers rely on it: settings categories, message
/// receivers and script modules come out in that order. Owns its nodes; owns its values only when a value
/// deleter is given. Not to be changed while it is being iterated.
template <class K, class V>
class HashMap
{
public:
    struct Node
    {
        V value{};
        K key{};
        int state = 0; ///< 1 holds an entry, 0 an empty bucket node.
        Node* next = nullptr;
    };

    using HashFunction = uint32_t (*)(const K&);
    /// Called exactly once for each entry that leaves the table (erase, Clear or destruction).
    using ValueDeleter = void (*)(Node&);

    template <bool IsConst>
    class Iterator
    {
    public:
        using NodeType = std::conditional_t<IsConst, const Node, Node>;

        NodeType& operator*() const { return *node_; }
        NodeType* operator->() const { return node_; }
        Iterator& operator++()
        {
            node_ = node_->next;
            if (node_ == nullptr)
            {
                ++index_;
                SkipEmpty();
            }
            return *this;
        }
        bool operator==(const Iterator& other) const { return node_ == other.node_ && index_ == other.index_; }

    private:
        friend class HashMap;
        Iterator(NodeType* buckets, unsigned index, unsigned bucketCount)
            : buckets_(buckets), index_(index), bucketCount_(bucketCount)
        {
            SkipEmpty();
        }
        void SkipEmpty()
        {
            while (index_ < bucketCount_ && buckets_[index_].state == 0)
            {
                ++index_;
            }
            node_ = index_ < bucketCount_ ? &buckets_[index_] : nullptr;
        }

        NodeType* node_ = nullptr;
        NodeType* buckets_ = nullptr;
        unsigned index_ = 0;
        unsigned bucketCount_ = 0;
    };

    explicit HashMap(HashFunction hash, ValueDeleter deleter = nullptr) : hash_(hash), deleter_(deleter) {}
    ~HashMap() { Clear(); }

    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;
    HashMap(HashMap&& other) noexcept
        : hash_(other.hash_), deleter_(other.deleter_), buckets_(std::exchange(other.buckets_, nullptr)),
          count_(std::exchange(other.count_, 0)), bucketCount_(std::exchange(other.bucketCount_, 0))
    {
    }
    HashMap& operator=(HashMap&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            hash_ = other.hash_;
            deleter_ = other.deleter_;
            buckets_ = std::exchange(other.buckets_, nullptr);
            count_ = std::exchange(other.count_, 0);
            bucketCount_ = std::exchange(other.bucketCount_, 0);
        }
        return *this;
    }

    /// 1 when inserted; 0 when the key exists, and then the table is unchanged and the value not stored.
    int Insert(const K& key, const V& value)
    {
        const uint32_t hash = hash_(key);
        if (FindHashed(key, hash) != nullptr)
        {
            return 0;
        }
        // The value may live in this table (another entry's value); growing moves it.
        const V held(value);
        if (static_cast<double>(count_) + 1.0 > 0.7 * static_cast<double>(bucketCount_))
        {
            Rehash();
        }
        Node& bucket = buckets_[hash & (bucketCount_ - 1)];
        if (bucket.state == 0)
        {
            bucket.key = key;
            bucket.value = held;
            bucket.state = 1;
        }
        else
        {
            Node* node = new Node{held, key, 1, nullptr};
            Tail(bucket).next = node;
        }
        ++count_;
        return 1;
    }

    /// The entry's node, or null.
    Node* Find(const K& key) const
    {
        if (bucketCount_ == 0)
        {
            return nullptr;
        }
        return FindHashed(key, hash_(key));
    }

    /// Removes the entry (through the value deleter) if there is one; the rest of its chain keeps its order.
    void Erase(const K& key)
    {
        if (bucketCount_ == 0)
        {
            return;
        }
        Node& bucket = buckets_[hash_(key) & (bucketCount_ - 1)];
        if (bucket.state == 0)
        {
            return;
        }
        Node* previous = nullptr;
        for (Node* node = &bucket; node != nullptr; previous = node, node = node->next)
        {
            if (!(node->key == key))
            {
                continue;
            }
            if (deleter_ != nullptr)
            {
                deleter_(*node);
            }
            if (previous != nullptr)
            {
                previous->next = node->next;
                delete node;
            }
            else if (Node* next = bucket.next)
            {
                // The next entry moves up into the bucket node.
                bucket.value = std::move(next->value);
                bucket.key = std::move(next->key);
                bucket.next = next->next;
                delete next;
            }
            else
            {
                ResetNode(bucket);
            }
            --count_;
            return;
        }
    }

    /// Gives every value to the deleter and frees every node: afterwards the table is as new.
    void Clear()
    {
        for (unsigned i = 0; i < bucketCount_; ++i)
        {
            Node& bucket = buckets_[i];
            if (bucket.state != 0 && deleter_ != nullptr)
            {
                deleter_(bucket);
            }
            Node* node = bucket.next;
            while (node != nullptr)
            {
                Node* next = node->next;
                if (deleter_ != nullptr)
                {
                    deleter_(*node);
                }
                delete node;
                node = next;
            }
        }
        delete[] buckets_;
        buckets_ = nullptr;
        count_ = 0;
        bucketCount_ = 0;
    }

    unsigned Count() const { return count_; }
    unsigned BucketCount() const { return bucketCount_; }

    Iterator<false> begin() { return Iterator<false>(buckets_, 0, bucketCount_); }
    Iterator<false> end() { return Iterator<false>(buckets_, bucketCount_, bucketCount_); }
    Iterator<true> begin() const { return Iterator<true>(buckets_, 0, bucketCount_); }
    Iterator<true> end() const { return Iterator<true>(buckets_, bucketCount_, bucketCount_); }

private:
    Node* FindHashed(const K& key, uint32_t hash) const
    {
        if (bucketCount_ == 0)
        {
            return nullptr;
        }
        Node* node = &buckets_[hash & (bucketCount_ - 1)];
        if (node->state == 0)
        {
            return nullptr;
        }
        for (; node != nullptr; node = node->next)
        {
            if (node->key == key)
            {
                return node;
            }
        }
        return nullptr;
    }

    static Node& Tail(Node& bucket)
    {
        Node* node = &bucket;
        while (node->next != nullptr)
        {
            node = node->next;
        }
        return *node;
    }

    static void ResetNode(Node& node)
    {
        // Destroy and rebuild so an emptied bucket keeps no key buffer.
        std::destroy_at(&node);
        std::construct_at(&node);
    }

    // Doubles the buckets and re-inserts every entry in iteration order; chained nodes are relinked,
    // not reallocated.
    void Rehash()
    {
        Node* old = buckets_;
        const unsigned oldCount = bucketCount_;
        bucketCount_ = bucketCount_ == 0 ? 1 : bucketCount_ * 2;
        buckets_ = new Node[bucketCount_];
        for (unsigned i = 0; i < oldCount; ++i)
        {
            Node& bucket = old[i];
            if (bucket.state == 0)
            {
                continue;
            }
            Node* chain = bucket.next;
            bucket.next = nullptr;
            Place(std::move(bucket), nullptr);
            while (chain != nullptr)
            {
                Node* next = chain->next;
                chain->next = nullptr;
                Place(std::move(*chain), chain);
                chain = next;
            }
        }
        delete[] old;
    }

    // Puts an entry into the new bucket array; spare is its old chain node, reused when it must chain.
    void Place(Node&& entry, Node* spare)
    {
        Node& bucket = buckets_[hash_(entry.key) & (bucketCount_ - 1)];
        if (bucket.state == 0)
        {
            bucket.value = std::move(entry.value);
            bucket.key = std::move(entry.key);
            bucket.state = 1;
            delete spare;
            return;
        }
        if (spare == nullptr)
        {
            spare = new Node{std::move(entry.value), std::move(entry.key), 1, nullptr};
        }
        Tail(bucket).next = spare;
    }

    HashFunction hash_;
    ValueDeleter deleter_;
    Node* buckets_ = nullptr;
    unsigned count_ = 0;
    unsigned bucketCount_ = 0;
};

/// The value deleter of tables that own their values: deletes the pointer value when it is not null.
template <class K, class V>
void DeleteNodeValue(typename HashMap<K, V>::Node& node)
{
    delete node.value;
    node.value = nullptr;
}

/// FNV-1a over bytes, each byte taken as a signed char widened to 32 bits (so 0x80..0xFF XOR as
/// 0xFFFFFF80..0xFFFFFFFF; the published FNV-1a differs there).
constexpr uint32_t HashBytes(const char* bytes, std::size_t count)
{
    uint32_t hash = 0x811c9dc5u;
    for (std::size_t i = 0; i < count; ++i)
    {
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(bytes[i])));
        hash *= 16777619u;
    }
    return hash;
}

/// The HashString value of a name literal, at compile time, for any length.
template <std::size_t N>
constexpr uint32_t HashLiteral(const char (&name)[N])
{
    return HashBytes(name, N - 1);
}

uint32_t HashString(const String& key);
/// The key itself.
uint32_t HashInt(const uint32_t& key);
/// The address's low 32 bits.
uint32_t HashPointer(const void* const& key);
