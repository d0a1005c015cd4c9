/*
 * Checks how the lists grow, which side moves on removal and insertion, and how references and the
 * change count behave. Most tests start from a full vector of five integers, so that the next
 * insertion must grow it or reuse a freed slot. front() and capacity() make the movement visible,
 * and contents() shows that the order survived it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "corelib/lang/Integer.h"
#include "corelib/util/Vector.h"

namespace {

using lang::Integer;
using util::TVector;
using util::Vector;

// Each element must be a non-null Integer, as the cast is not tested.
std::vector<int> contents(Vector& v) {
    std::vector<int> out;
    for (int i = 0; i < v.size(); ++i) out.push_back(static_cast<Integer*>(v.elementAt(i))->intValue());
    return out;
}

// Five integers 0 to 4 in a vector of capacity 5.
struct Five {
    Five() : v(5) {
        for (int i = 0; i < 5; ++i) {
            auto* n = new Integer(i);
            v.addElement(n);
            // The vector added its own reference, so each integer now lives just as long as its
            // place there.
            n->release();
        }
    }
    Vector v;
};

TEST(VectorTest, GrowthFromZeroCapacity) {
    TVector<int> v(0);
    std::vector<int> capacities;
    for (int i = 0; i < 8; ++i) {
        v.addElement(i);
        capacities.push_back(v.capacity());
    }
    // Half of 0 or 1 rounds down to no new slot, so those grow by the one needed; later 4 becomes
    // 6 and 6 becomes 9.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 3, 4, 6, 6, 9, 9}));
    EXPECT_EQ(v.elementAt(7), 7);
}

TEST(VectorTest, RemovingTheHeadMovesNothingUntilTheEndIsReached) {
    Five f;
    f.v.removeElementAt(0);
    EXPECT_EQ(f.v.front(), 1);
    auto* n = new Integer(5);
    f.v.addElement(n);  // the end of the array: the four move to slot 0 first
    n->release();
    EXPECT_EQ(f.v.front(), 0);
    EXPECT_EQ(f.v.capacity(), 5);
    EXPECT_EQ(contents(f.v), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(VectorTest, RemovalMovesTheShorterSide) {
    Five a;
    a.v.removeElementAt(3);
    // Index 3 has one element behind it and three before it, so front stays.
    EXPECT_EQ(a.v.front(), 0);  // the last element moved down
    EXPECT_EQ(contents(a.v), (std::vector<int>{0, 1, 2, 4}));
    Five b;
    b.v.removeElementAt(1);
    EXPECT_EQ(b.v.front(), 1);  // element 0 moved up
    EXPECT_EQ(contents(b.v), (std::vector<int>{0, 2, 3, 4}));
}

TEST(VectorTest, InsertionAndRangeErrors) {
    Five f;
    auto* n = new Integer(9);
    // The vector is full, so it first grows from 5 to 7 slots.
    f.v.insertElementAt(n, 5);
    EXPECT_EQ(contents(f.v), (std::vector<int>{0, 1, 2, 3, 4, 9}));
    f.v.removeElementAt(0);
    f.v.insertElementAt(n, 1);  // uses the free slot at the front
    EXPECT_EQ(contents(f.v), (std::vector<int>{1, 9, 2, 3, 4, 9}));
    try {
        f.v.insertElementAt(n, 7);
        FAIL();
    } catch (lang::Exception* e) {
        EXPECT_STREQ(e->toString().c_str(), "Index out of bounds");
        // Exceptions are thrown as pointers, and the catcher gives up the reference.
        e->release();
    }
    try {
        f.v.removeElementAt(-1);
        FAIL();
    } catch (lang::Exception* e) {
        EXPECT_STREQ(e->toString().c_str(), "Index out of range");
        e->release();
    }
    EXPECT_EQ(f.v.size(), 6);
    // One from new and one for each of the two insertions; the failed one threw before adding any.
    EXPECT_EQ(n->refCount(), 3);
    f.v.removeAllElements();
    EXPECT_EQ(n->refCount(), 1);
    n->release();
}

TEST(VectorTest, SearchesCompareByValue) {
    Five f;
    // A separate object, so a match can only come from equals.
    Integer three(3);
    EXPECT_EQ(f.v.indexOf(three), 3);
    EXPECT_TRUE(f.v.removeElement(three));
    EXPECT_EQ(f.v.indexOf(three), -1);
    EXPECT_FALSE(f.v.removeElement(three));
    f.v.addElement(nullptr);
    EXPECT_EQ(f.v.size(), 5);
    lang::ObjectArray copy;
    f.v.copyInto(&copy);
    ASSERT_EQ(copy.length, 5);
    EXPECT_EQ(copy[4], nullptr);
    // One reference is the vector's, the other the array's.
    EXPECT_EQ(copy[0]->refCount(), 2);
    for (int i = 0; i < copy.length; ++i) lang::release(copy[i]);
}

}  // namespace

TEST(VectorTest, EveryInsertionAndRemovalAdvancesTheChangeCount) {
    // Declared outside the loop, so that each vector returns its references while the integer
    // still exists.
    Integer seven(7);
    const std::vector<std::pair<const char*, std::function<void(Vector&)>>> changes = {
        {"append", [&](Vector& v) { v.addElement(&seven); }},
        {"insert", [&](Vector& v) { v.insertElementAt(&seven, 2); }},
        {"remove the head", [](Vector& v) { v.removeElementAt(0); }},
        {"remove the tail", [](Vector& v) { v.removeElementAt(4); }},
        {"remove by value", [](Vector& v) { v.removeElement(Integer(3)); }},
        {"remove all", [](Vector& v) { v.removeAllElements(); }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh vector for each change, since removing index 4 needs all five elements.
        Five five;
        const unsigned before = five.v.changeCount();
        change(five.v);
        EXPECT_NE(five.v.changeCount(), before) << name;
    }
    Five five;
    const unsigned before = five.v.changeCount();
    EXPECT_FALSE(five.v.removeElement(Integer(9)));
    EXPECT_EQ(five.v.indexOf(Integer(2)), 2);
    EXPECT_EQ(five.v.changeCount(), before) << "a search or a failed removal changes nothing";
}
