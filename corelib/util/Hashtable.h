#pragma once
// A chained hash table of object keys and values. Keys compare with the looked-up key's equals, so
// String keys match by text. The table holds one reference to each key and value.

#include "corelib/lang/String.h"

namespace util {

class Enumeration : public lang::Object {
public:
    virtual bool hasMoreElements() = 0;
    // The next element, without an added reference.
    virtual lang::Object* nextElement() = 0;
};

class Hashtable : public lang::Object {
public:
    Hashtable();
    ~Hashtable() override;
    Hashtable(const Hashtable&) = delete;
    Hashtable& operator=(const Hashtable&) = delete;

    // Adds an entry in front of any equal key already present; get then finds the newest one.
    void put(lang::Object* key, lang::Object* value);
    void put(const lang::String& key, lang::Object* value);
    void put(const char* key, lang::Object* value);
    // The value of the newest entry with an equal key, without an added reference; null when none.
    lang::Object* get(const lang::Object* key);
    lang::Object* get(const lang::String& key) { return get(static_cast<const lang::Object*>(&key)); }
    lang::Object* get(const char* key) { return get(lang::String(key, true)); }
    bool containsKey(const lang::String& key) { return get(key) != nullptr; }
    // Removes the newest entry with an equal key and releases its key and value; true when one was found.
    bool remove(const lang::Object* key);
    bool remove(const lang::Object& key) { return remove(&key); }
    bool remove(const char* key) { return remove(lang::String(key, true)); }
    void clear();
    // A snapshot of the keys, bucket by bucket, owned by the caller.
    Enumeration* keys();

    int size() const { return count_; }
    int bucketCount() const { return bucketCount_; }

    bool typeof(const char* name) const override { return nameIs(name, "Hashtable") || Object::typeof(name); }
    const char* classname() const override { return "Hashtable"; }

    class HTEnum;

private:
    struct Entry {
        lang::Object* key;
        lang::Object* value;
        Entry* next;
    };
    int bucketOf(const lang::Object& key, int buckets) const;
    void rebuild(int buckets);

    int bucketCount_ = 100;
    Entry** buckets_;
    int count_ = 0;
};

}  // namespace util
