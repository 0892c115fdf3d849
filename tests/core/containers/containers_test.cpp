/*
 * Checks the string, list and hash table containers through their public calls, mostly by the
 * sizes and result codes they report. The string tests follow the buffer through assignment,
 * appending and refusal. The list test moves nodes between the list and its spare store, and the
 * first table test places keys by their hash. Each test builds its own container, and only the
 * last one shares it between threads.
 */
#include "core/containers/locked_hash_table.h"
#include "core/containers/locked_list.h"
#include "core/containers/short_string.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Capacity counts the terminator: ten digits need 11, one more character 12. Null and empty
// differ: an empty text keeps the buffer, while assigning null gives it up and brings the capacity
// to 0.
TEST(ShortString, GrowsToExactlyTheSizeNeeded) {
    CShortString s;
    EXPECT_EQ(s.c_str(), nullptr);
    EXPECT_EQ(s.GetLength(), 0u);
    s.Assign("0123456789");
    EXPECT_EQ(s.GetCapacity(), 11);
    s += 'x';
    EXPECT_EQ(s.GetCapacity(), 12);
    EXPECT_STREQ(s.c_str(), "0123456789x");
    s.Assign("short"); // fits: no new buffer
    EXPECT_EQ(s.GetCapacity(), 12);
    s.Assign("");
    ASSERT_NE(s.c_str(), nullptr);
    EXPECT_STREQ(s.c_str(), "");
    s.Reserve(4);
    EXPECT_STREQ(s.c_str(), "");
    s.Assign(nullptr);
    EXPECT_EQ(s.c_str(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0);
}

TEST(ShortString, RefusesTextBeyondItsCapacity) {
    const std::string longest(CShortString::kMaxLength, 'a');
    CShortString s;
    ASSERT_TRUE(s.Assign(longest.c_str()));
    // The longest text plus its terminator makes 65535, the largest unsigned 16-bit value. Both
    // refusals below leave the length as it was.
    EXPECT_EQ(s.GetCapacity(), 65535);
    EXPECT_FALSE(s.AppendChar('b'));
    EXPECT_FALSE(s.Assign((longest + "b").c_str()));
    EXPECT_EQ(s.GetLength(), CShortString::kMaxLength);
}

TEST(ShortString, ComparesBytesAsUnsigned) {
    CShortString s;
    s.Assign("abc");
    EXPECT_EQ(s.Compare("abc"), 0);
    EXPECT_EQ(s.Compare("abd"), -1);
    EXPECT_EQ(s.Compare("ab"), 1);
    EXPECT_EQ(s.Compare("ABC"), 1);
    // Read as signed, 0xe0 would be -32 and sort below the terminator, turning the result into 1.
    EXPECT_EQ(s.Compare("abc\xe0"), -1);
    CShortString copy(s);
    EXPECT_TRUE(copy == s);
    EXPECT_TRUE(copy != "Abc");
}

TEST(LockedList, ReusesItsSpareNodes) {
    CLockedList<int> list;
    list.ReserveNodes(3);
    list.Add(1);
    list.Add(2);
    list.Add(3);
    EXPECT_EQ(list.GetSpareCount(), 0);
    EXPECT_EQ(list.Remove(2), 1);
    EXPECT_EQ(list.Remove(2), 0);
    // A successful Find leaves the cursor on its node, and RemoveAtCursor takes out that node.
    EXPECT_NE(list.Find([](int v) { return v == 3; }), nullptr);
    list.RemoveAtCursor();
    list.RemoveAtCursor(); // the cursor went with its node
    EXPECT_EQ(list.Remove(1), 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetSpareCount(), 3);
    list.Add(7);
    list.Add(7);
    list.Add(8);
    // The result is 1 although two nodes go, so it tells that something was removed, not how many.
    EXPECT_EQ(list.Remove(7), 1); // every node holding it
    std::vector<int> left;
    list.ForEach([&](int v) { left.push_back(v); });
    EXPECT_EQ(left, std::vector<int>{8});
    list.Clear();
    EXPECT_EQ(list.GetSpareCount(), 3);
}

TEST(LockedHashTable, HashesNamesIntoBuckets) {
    CLockedHashTable<int> table;
    EXPECT_FALSE(table.Insert("abc", 1)); // no buckets yet
    EXPECT_EQ(table.SetBucketCount(0), 0);
    ASSERT_EQ(table.SetBucketCount(20), 1);
    // The values match the sum of the character codes less one: 97 + 98 + 99 - 1 = 293, and 293
    // modulo 20 is 13. An empty key gives -1 and is refused.
    EXPECT_EQ(table.Hash("abc"), 293);
    EXPECT_EQ(table.BucketOf("abc"), 13);
    EXPECT_EQ(table.Hash(""), -1);
    EXPECT_FALSE(table.Insert("", 1));
    EXPECT_FALSE(table.Insert(nullptr, 1));
    EXPECT_EQ(table.Find(""), nullptr);

    EXPECT_TRUE(table.Insert("abc", 1));
    EXPECT_FALSE(table.Insert("abc", 2));
    EXPECT_TRUE(table.Insert("cab", 3)); // same bucket, different key
    EXPECT_TRUE(table.Insert("Abc", 4));
    ASSERT_NE(table.Find("abc"), nullptr);
    EXPECT_EQ(*table.Find("abc"), 1);
    EXPECT_EQ(*table.Find("Abc"), 4);
    EXPECT_EQ(table.Find("abd"), nullptr);
    EXPECT_EQ(table.GetCount(), 3);

    std::vector<int*> items;
    // The letters of "cab" have the same sum as those of "abc", so both sit in bucket 13, in
    // insertion order.
    EXPECT_EQ(table.GetBucketItems(13, &items), 2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(*items[0], 1);
    EXPECT_EQ(*items[1], 3);
    EXPECT_EQ(table.GetBucketItems(-1, &items), -1);
    EXPECT_EQ(table.GetBucketItems(20, &items), -1);
    EXPECT_EQ(table.GetBucketItems(0, nullptr), -1);

    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetBucketCount(), 20);
    EXPECT_TRUE(table.Insert(std::string(CShortString::kMaxLength, 'n').c_str(), 1));
    EXPECT_FALSE(table.Insert(std::string(CShortString::kMaxLength + 1, 'n').c_str(), 1));
}

TEST(LockedHashTable, TakesInsertsFromSeveralThreads) {
    CLockedHashTable<int> table;
    // The buckets must exist before the threads start, since a table without them refuses inserts.
    // The 4 x 200 keys all differ, so a count of 800 means that no insert was lost.
    table.SetBucketCount(7);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&table, t] {
            for (int i = 0; i < 200; ++i) {
                table.Insert(("k" + std::to_string(t) + "_" + std::to_string(i)).c_str(), i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(table.GetCount(), 800);
}

} // namespace
