/*
 * Tests the chained hash table HashMap and its hash functions: growth, iteration order, duplicate
 * handling, ownership of values and the fixed hash results. Iteration order is treated as part of
 * the contract, so a randomised test runs the map beside ReferenceTable, a simple model, and
 * compares the complete key order after every step. The hash tests then tie the run-time,
 * compile-time and remembered hashes to the same values, since a lookup only works when all of
 * them agree.
 */
#include "Core/HashMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

// A constant hash puts every key into bucket 0, so the whole map becomes one chain and iteration
// shows the order within that chain.
uint32_t SameBucket(const uint32_t&)
{
    return 0;
}

// Returns the keys in iteration order, so comparing the result checks the order of the buckets and
// the order inside each chain together.
std::vector<uint32_t> Keys(const HashMap<uint32_t, int>& map)
{
    std::vector<uint32_t> keys;
    for (const auto& node : map)
    {
        keys.push_back(node.key);
    }
    return keys;
}

// A slow, literal model of the table: buckets as lists, grown before an insert when count + 1 exceeds
// 0.7 x buckets, re-inserted in iteration order.
class ReferenceTable
{
public:
    explicit ReferenceTable(uint32_t (*hash)(const uint32_t&)) : hash_(hash) {}

    // The duplicate check comes before the growth check, so inserting a key that is already
    // present can never enlarge the table.
    void Insert(uint32_t key)
    {
        if (Contains(key))
        {
            return;
        }
        // With 2 entries in 2 buckets, a third insert compares 3 with 1.4 and doubles to 4
        // buckets. A fifth insert into 8 buckets compares 5 with 5.6 and leaves the size alone.
        // With no buckets, 1 exceeds 0 and the first bucket is made.
        if (static_cast<double>(count_ + 1) > 0.7 * static_cast<double>(buckets_.size()))
        {
            // The old order must be read before assign, which throws away every chain.
            std::vector<uint32_t> old = Order();
            buckets_.assign(buckets_.empty() ? 1 : buckets_.size() * 2, {});
            // Place counts each key again, so the count has to start from zero here.
            count_ = 0;
            for (uint32_t k : old)
            {
                Place(k);
            }
        }
        Place(key);
    }

    // Removes at most one entry and keeps the others in order. The bucket count never shrinks, and
    // an absent key changes nothing.
    void Erase(uint32_t key)
    {
        // With no buckets the modulo below would divide by zero.
        if (buckets_.empty())
        {
            return;
        }
        auto& chain = buckets_[hash_(key) % buckets_.size()];
        for (auto it = chain.begin(); it != chain.end(); ++it)
        {
            if (*it == key)
            {
                chain.erase(it);
                --count_;
                // Erasing invalidates the iterator, so the loop must end here. Keys are unique, so
                // there is nothing more to find.
                return;
            }
        }
    }

    std::vector<uint32_t> Order() const
    {
        std::vector<uint32_t> order;
        for (const auto& chain : buckets_)
        {
            order.insert(order.end(), chain.begin(), chain.end());
        }
        return order;
    }

    size_t BucketCount() const { return buckets_.size(); }

private:
    bool Contains(uint32_t key) const
    {
        if (buckets_.empty())
        {
            return false;
        }
        for (uint32_t k : buckets_[hash_(key) % buckets_.size()])
        {
            if (k == key)
            {
                return true;
            }
        }
        return false;
    }

    // Appends at the end of the chain, which is what makes chain order follow insertion order. The
    // caller must have made at least one bucket and ruled out a duplicate.
    void Place(uint32_t key)
    {
        buckets_[hash_(key) % buckets_.size()].push_back(key);
        ++count_;
    }

    // One table must use the same hash throughout, since Contains and Erase only search the bucket
    // that the hash names.
    uint32_t (*hash_)(const uint32_t&);
    std::vector<std::vector<uint32_t>> buckets_;
    unsigned count_ = 0;
};

// Adds one to the caller's counter on destruction, so a test can see how many values were deleted
// and when. The counter must outlive the object.
struct Counted
{
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() { ++*destroyed_; }
    int* destroyed_;
};

} // namespace

TEST(HashMapTest, EmptyTable)
{
    // A new map has no buckets at all, so Find, Erase and iteration must each cope with a bucket
    // count of zero.
    HashMap<String, int> map(HashString);
    EXPECT_EQ(map.Find("Game"), nullptr);
    map.Erase("Game");
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.BucketCount(), 0u);
    int visited = 0;
    for (auto& node : map)
    {
        (void)node;
        ++visited;
    }
    EXPECT_EQ(visited, 0);
}

TEST(HashMapTest, BucketCountAfterEachInsert)
{
    // k-th insert into an empty table: 1, 2, 4, then doubling when count + 1 exceeds 0.7 x buckets.
    struct Row
    {
        unsigned firstK;
        unsigned lastK;
        unsigned buckets;
    };
    // For the row that starts at 6, the sixth insert exceeds 0.7 x 8 = 5.6 and doubles to 16. The
    // eleventh still fits under 0.7 x 16 = 11.2, and the twelfth does not.
    const Row rows[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 4}, {4, 5, 8}, {6, 11, 16}, {12, 22, 32}, {23, 44, 64}, {45, 89, 128}};
    HashMap<uint32_t, int> map(HashInt);
    uint32_t k = 0;
    for (const Row& row : rows)
    {
        // The counter runs on from row to row because the same map keeps growing, so each row
        // starts where the last one ended.
        for (; k + 1 <= row.lastK; ++k)
        {
            SCOPED_TRACE("k = " + std::to_string(k + 1));
            ASSERT_EQ(map.Insert(k * 7919u, static_cast<int>(k)), 1);
            EXPECT_EQ(map.BucketCount(), row.buckets);
            EXPECT_EQ(map.Count(), k + 1);
        }
    }
}

TEST(HashMapTest, IterationOrderFollowsBuckets)
{
    HashMap<String, int> map(HashString);
    map.Insert("Game", 1);
    map.Insert("Window", 2);
    map.Insert("Sound", 3);
    // The order expected below depends on the hashes modulo 4, so the test stops here if the table
    // has another size.
    ASSERT_EQ(map.BucketCount(), 4u);

    std::vector<std::string> order;
    for (const auto& node : map)
    {
        order.push_back(SafeCStr(node.key));
    }
    // This is bucket order and differs from the insertion order Game, Window, Sound.
    EXPECT_EQ(order, (std::vector<std::string>{"Sound", "Window", "Game"}));
    EXPECT_EQ(map.Find("Game")->value, 1);
    EXPECT_EQ(map.Find("Window")->value, 2);
    EXPECT_EQ(map.Find("Sound")->value, 3);
}

TEST(HashMapTest, DuplicateInsertLeavesTheTableUnchanged)
{
    HashMap<String, int> map(HashString);
    ASSERT_EQ(map.Insert("Game", 1), 1);
    ASSERT_EQ(map.Insert("Window", 2), 1);
    ASSERT_EQ(map.Insert("Sound", 3), 1);
    // A fourth insert would grow the table to 8 buckets; a rejected one must not.
    EXPECT_EQ(map.Insert("Game", 99), 0);
    EXPECT_EQ(map.Count(), 3u);
    EXPECT_EQ(map.BucketCount(), 4u);
    // The first value stays, and the 99 of the rejected insert is dropped.
    EXPECT_EQ(map.Find("Game")->value, 1);
}

TEST(HashMapTest, OrderMatchesTheReferenceUnderInsertsAndErases)
{
    struct Case
    {
        const char* name;
        uint32_t (*hash)(const uint32_t&);
        uint32_t keyRange;
    };
    // Identity hash on spread keys, a crowded key range, and one chain holding everything.
    const Case cases[] = {{"identity", HashInt, 1000000}, {"crowded", HashInt, 64}, {"one chain", SameBucket, 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixed seed restarts the same random sequence for each case, so a failing step can be
        // reproduced.
        std::mt19937 random(12345);
        std::uniform_int_distribution<uint32_t> keys(0, c.keyRange - 1);
        HashMap<uint32_t, int> map(c.hash);
        ReferenceTable reference(c.hash);
        for (int step = 0; step < 600; ++step)
        {
            const uint32_t key = keys(random);
            // About one step in three erases, so the tables still grow over the run while chains
            // keep losing entries. In the wide key range most erases miss, while in the two narrow
            // ranges many of them hit.
            if (random() % 3 == 0)
            {
                map.Erase(key);
                reference.Erase(key);
                ASSERT_EQ(map.Find(key), nullptr);
            }
            else
            {
                // The value is derived from the key, so the check below holds whether this insert
                // stored a new entry or was rejected as a duplicate.
                map.Insert(key, static_cast<int>(key) + 1);
                reference.Insert(key);
                ASSERT_NE(map.Find(key), nullptr);
                ASSERT_EQ(map.Find(key)->value, static_cast<int>(key) + 1);
            }
            // Comparing after every step makes a failure point at the first operation where the
            // two tables part, before later steps blur the cause.
            ASSERT_EQ(Keys(map), reference.Order()) << "step " << step;
            ASSERT_EQ(map.BucketCount(), reference.BucketCount());
            ASSERT_EQ(map.Count(), reference.Order().size());
        }
    }
}

TEST(HashMapTest, ErasingFromAChainKeepsTheOthersInOrder)
{
    struct Row
    {
        const char* name;
        uint32_t erased;
        std::vector<uint32_t> left;
    };
    const Row rows[] = {
        {"bucket's own entry", 10, {20, 30}},
        {"middle of the chain", 20, {10, 30}},
        {"end of the chain", 30, {10, 20}},
        {"absent key", 40, {10, 20, 30}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        HashMap<uint32_t, int> map(SameBucket);
        map.Insert(10, 1);
        map.Insert(20, 2);
        map.Insert(30, 3);
        map.Erase(row.erased);
        EXPECT_EQ(Keys(map), row.left);
        EXPECT_EQ(map.Count(), row.left.size());
        for (uint32_t key : row.left)
        {
            ASSERT_NE(map.Find(key), nullptr);
            // The values were chosen as a tenth of the key, so 20 must still carry 2. This catches
            // an erase that relinks keys without their values.
            EXPECT_EQ(map.Find(key)->value, static_cast<int>(key / 10));
        }
        EXPECT_EQ(map.Find(row.erased), nullptr);
    }
}

TEST(HashMapTest, InsertingAnotherEntrysValueWhileGrowing)
{
    HashMap<String, String> map(HashString);
    map.Insert("Game", String("first value"));
    // The second insert doubles the buckets, moving the entry the value is read from.
    map.Insert("Window", map.Find("Game")->value);
    // This third insert grows the table again, from 2 to 4 buckets, so the value is once more read
    // from an entry of the table being rebuilt.
    map.Insert("Sound", map.Find("Window")->value);
    EXPECT_TRUE(map.Find("Window")->value == "first value");
    EXPECT_TRUE(map.Find("Sound")->value == "first value");
    EXPECT_TRUE(map.Find("Game")->value == "first value");
}

TEST(HashMapTest, ReinsertAfterEraseStoresTheNewValue)
{
    HashMap<String, int> map(HashString);
    map.Insert("Game", 1);
    map.Insert("Window", 2);
    map.Erase("Game");
    EXPECT_EQ(map.Find("Game"), nullptr);
    // Walks the entries as well, because a lookup could miss an erased entry that iteration still
    // reaches.
    for (const auto& node : map)
    {
        EXPECT_NE(node.value, 1);
    }
    EXPECT_EQ(map.Insert("Game", 5), 1);
    ASSERT_NE(map.Find("Game"), nullptr);
    EXPECT_EQ(map.Find("Game")->value, 5);
    // Window and the new Game make two, so the erased entry must not be counted any more.
    EXPECT_EQ(map.Count(), 2u);
}

TEST(HashMapTest, ValueDeleterRunsOncePerLeavingEntry)
{
    // The counter is declared before the maps, because their destructors still write to it through
    // the stored values.
    int destroyed = 0;
    {
        // The second argument is run on the values of leaving entries. Without it, this test would
        // have to delete the stored pointers itself.
        HashMap<String, Counted*> map(HashString, DeleteNodeValue<String, Counted*>);
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        {
            map.Insert(name, new Counted(&destroyed));
        }
        // A rejected duplicate is not stored, so the caller still owns it.
        Counted* rejected = new Counted(&destroyed);
        EXPECT_EQ(map.Insert("a", rejected), 0);
        delete rejected;
        EXPECT_EQ(destroyed, 1);

        map.Erase("c");
        EXPECT_EQ(destroyed, 2);
        map.Erase("c");
        // Neither a key erased before nor one that was never present may run the deleter.
        map.Erase("zz");
        EXPECT_EQ(destroyed, 2);

        // A move hands the entries over; only the new owner deletes them.
        HashMap<String, Counted*> moved(std::move(map));
        EXPECT_EQ(map.Count(), 0u);
        EXPECT_EQ(moved.Count(), 6u);
        EXPECT_EQ(destroyed, 2);
    }
    // The count was 2, for the rejected object and c, and the six entries left in the new owner
    // bring it to 8. The emptied source map adds nothing.
    EXPECT_EQ(destroyed, 8);

    HashMap<String, Counted*> cleared(HashString, DeleteNodeValue<String, Counted*>);
    cleared.Insert("x", new Counted(&destroyed));
    // A null value must pass through the deleter without harm. It adds nothing to the counter, so
    // clearing both entries raises it only from 8 to 9.
    cleared.Insert("y", nullptr);
    cleared.Clear();
    EXPECT_EQ(destroyed, 9);
    EXPECT_EQ(cleared.Count(), 0u);
    EXPECT_EQ(cleared.Find("x"), nullptr);
    // After Clear the map must take new entries again, including a key it held before.
    EXPECT_EQ(cleared.Insert("x", nullptr), 1);
}

TEST(HashMapTest, TemporaryStringFindsStringKeys)
{
    HashMap<String, int> map(HashString);
    map.Insert("DiffuseTexture", 4);
    map.Insert("NormalTexture", 5);
    const TemporaryString key("NormalTexture");
    ASSERT_NE(map.Find(key), nullptr);
    EXPECT_EQ(map.Find(key)->value, 5);
    // Normal is a prefix of a stored key, so this fails if the comparison stops at the shorter
    // text.
    EXPECT_EQ(map.Find(TemporaryString("Normal")), nullptr);
}

TEST(HashMapTest, PointerKeys)
{
    int a = 0;
    int b = 0;
    // Both integers hold 0, so the two entries can only be told apart by address.
    HashMap<const void*, int> map(HashPointer);
    map.Insert(&a, 1);
    map.Insert(&b, 2);
    EXPECT_EQ(map.Find(&a)->value, 1);
    EXPECT_EQ(map.Find(&b)->value, 2);
    map.Erase(&a);
    EXPECT_EQ(map.Find(&a), nullptr);
    EXPECT_EQ(map.Find(&b)->value, 2);

    const void* high = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x7f12345678ull));
    // The address is wider than 32 bits, and the hash keeps its low 32 bits: 0x7f12345678 loses
    // the leading 7f.
    EXPECT_EQ(HashPointer(high), 0x12345678u);
}

TEST(HashStringTest, FnvValues)
{
    struct Row
    {
        const char* name;
        String text;
        uint32_t hash;
    };
    // The last row is the letter a followed by a zero byte. Its hash differs from that of a alone,
    // so the stored length ends the hashing and not the first zero byte.
    const Row rows[] = {
        {"empty", String(""), 0x811c9dc5u},
        {"no buffer", String(), 0x811c9dc5u},
        {"abc", String("abc"), 0x1a47e90bu},
        {"a", String("a"), 0xe40c292cu},
        // Bytes of 0x80 and up XOR sign-widened; the published FNV-1a gives 0x6c0b6c44 here.
        {"byte 0xE9", String("\xE9"), 0xebf38b44u},
        {"zero byte counts", String("a\0", 2), 0x2b24d044u},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HashString(row.text), row.hash);
    }
    EXPECT_EQ(HashInt(0xdeadbeefu), 0xdeadbeefu);
}

TEST(HashStringTest, LiteralHashMatchesAtCompileTime)
{
    static_assert(HashLiteral("") == 0x811c9dc5u);
    static_assert(HashLiteral("abc") == 0x1a47e90bu);
    // The compile-time version must widen bytes of 0x80 and up in the same way as the run-time
    // one, or the same name would give two hashes.
    static_assert(HashLiteral("\xE9") == 0xebf38b44u);
    constexpr uint32_t longName = HashLiteral("SetDynamicEmissiveColorFadeOverTimeForEveryObject");
    EXPECT_EQ(longName, HashString("SetDynamicEmissiveColorFadeOverTimeForEveryObject"));
    EXPECT_EQ(HashLiteral("GameObject"), HashString("GameObject"));
    EXPECT_EQ(HashLiteral("x"), HashString("x"));
}

TEST(HashStringTest, RememberedHashFollowsEveryChange)
{
    struct Row
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing and
        // change only the String they are given.
        void (*change)(String&);
        const char* after;
    };
    // The rows cover text that grows, shrinks and disappears. Reserve(3) cuts Diffuse to Dif, so
    // even a change of capacity can change the hash, and appending a String to itself reads from
    // the buffer being extended.
    const Row rows[] = {
        {"assign shorter", [](String& s) { s.Assign(String("ab")); }, "ab"},
        {"assign longer", [](String& s) { s.Assign(String("a much longer name")); }, "a much longer name"},
        {"assign empty", [](String& s) { s.Assign(String()); }, ""},
        {"append", [](String& s) { s.Append(String("Texture")); }, "DiffuseTexture"},
        {"append itself", [](String& s) { s.Append(s); }, "DiffuseDiffuse"},
        {"clear", [](String& s) { s.Clear(); }, ""},
        {"free", [](String& s) { s.Free(); }, ""},
        {"reserve below the length", [](String& s) { s.Reserve(3); }, "Dif"},
        {"reserve above the length", [](String& s) { s.Reserve(30); }, "Diffuse"},
        {"copy assignment", [](String& s) { s = String("Window"); }, "Window"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        String s("Diffuse");
        // Hashing before the change gives the String a chance to remember its hash. Without this
        // call a stale hash could not show up afterwards.
        ASSERT_EQ(HashString(s), HashLiteral("Diffuse"));
        row.change(s);
        // The expected hash is computed from raw bytes, so it cannot be affected by anything a
        // String remembers.
        EXPECT_EQ(HashString(s), HashBytes(row.after, std::strlen(row.after)));
        // A copy carries the same hash as a fresh String of the same text.
        const String copy(s);
        EXPECT_EQ(HashString(copy), HashString(String(row.after)));
    }

    TemporaryString view("Sound");
    ASSERT_EQ(HashString(view), HashLiteral("Sound"));
    const String other("Window");
    view.Assign(other);
    EXPECT_EQ(HashString(view), HashLiteral("Window"));
    // A freed view must hash like empty text and must not keep the hash of Window.
    view.Free();
    EXPECT_EQ(HashString(view), HashLiteral(""));
}
