/*
 * Checks which of several equal keys the table finds, that keys match by value, and that an
 * enumeration of keys survives a clear. Integers serve as values, and their reference counts show
 * whether the table gives back what it took.
 */
#include <gtest/gtest.h>

#include "corelib/lang/Integer.h"
#include "corelib/util/Hashtable.h"

namespace {

using lang::Integer;
using lang::String;
using util::Hashtable;

// -1 means no value, so a stored Integer of -1 could not be told from a missing one.
int valueOf(lang::Object* o) { return o ? static_cast<Integer*>(o)->intValue() : -1; }

TEST(HashtableTest, NewestOfEqualKeysWinsAlsoAfterRebuilds) {
    Hashtable t;
    lang::Ref<Integer> one = lang::Ref<Integer>::adopt(new Integer(1));
    lang::Ref<Integer> two = lang::Ref<Integer>::adopt(new Integer(2));
    t.put("a", one.get());
    t.put("a", two.get());
    EXPECT_EQ(valueOf(t.get("a")), 2);
    for (int i = 0; i < 49; ++i) t.put(String("k") + i, one.get());
    // An equal key adds an entry instead of replacing one: 2 under "a" and 49 others.
    EXPECT_EQ(t.size(), 51);
    EXPECT_EQ(t.bucketCount(), 204);  // the 51st entry rebuilt the table
    EXPECT_EQ(valueOf(t.get("a")), 2);
    // Takes out only the newest entry, which uncovers the older one.
    EXPECT_TRUE(t.remove("a"));
    EXPECT_EQ(valueOf(t.get("a")), 1);
    t.clear();
    EXPECT_EQ(t.size(), 0);
    EXPECT_EQ(t.bucketCount(), 204);
    EXPECT_EQ(one->refCount(), 1);
    EXPECT_EQ(two->refCount(), 1);
}

TEST(HashtableTest, KeysMatchByValue) {
    Hashtable t;
    auto* v = new Integer(9);
    auto* key = new Integer(-12);
    t.put(key, v);
    key->release();
    // From here the table's references alone keep key and v alive.
    v->release();
    Integer sameKey(-12);
    EXPECT_EQ(valueOf(t.get(&sameKey)), 9);
    String text("k");
    t.put(text, v);
    EXPECT_EQ(t.get(String("k")), v);
    EXPECT_TRUE(t.containsKey("k"));
    EXPECT_FALSE(t.remove("missing"));
    EXPECT_EQ(t.get("missing"), nullptr);
}

TEST(HashtableTest, KeysAreASnapshot) {
    Hashtable t;
    lang::Ref<util::Enumeration> empty = lang::Ref<util::Enumeration>::adopt(t.keys());
    EXPECT_FALSE(empty->hasMoreElements());
    t.put("x", nullptr);
    t.put("y", nullptr);
    lang::Ref<util::Enumeration> keys = lang::Ref<util::Enumeration>::adopt(t.keys());
    t.clear();
    int seen = 0;
    while (keys->hasMoreElements()) {
        auto* k = static_cast<String*>(keys->nextElement());
        EXPECT_TRUE(k->equals("x") || k->equals("y"));
        ++seen;
    }
    EXPECT_EQ(seen, 2);
}

}  // namespace
