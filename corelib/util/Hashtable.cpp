/*
 * Stores entries in chains: put links each one at the front of its bucket, get and remove walk
 * that chain, and rebuild relinks the same entries into a larger array as the table fills. A key's
 * hash must not change while it is stored, or lookups search the wrong chain. The public
 * operations lock the table while they touch the chains, and rebuild relies on put already holding
 * that lock.
 */
#include "corelib/util/Hashtable.h"

#include <cstdlib>
#include <vector>

#include "corelib/lang/Lock.h"

namespace util {

// Owns one reference to each item until it is destroyed, so keys stay valid here even after the
// table drops them.
class Hashtable::HTEnum : public Enumeration {
public:
    explicit HTEnum(std::vector<lang::Object*> items) : items_(std::move(items)) {}
    ~HTEnum() override {
        for (lang::Object* o : items_) o->release();
    }
    bool hasMoreElements() override { return next_ < items_.size(); }
    lang::Object* nextElement() override { return next_ < items_.size() ? items_[next_++] : nullptr; }

private:
    std::vector<lang::Object*> items_;
    size_t next_ = 0;
};

Hashtable::Hashtable() : buckets_(static_cast<Entry**>(std::calloc(100, sizeof(Entry*)))) {}

Hashtable::~Hashtable() {
    clear();
    std::free(buckets_);
}

int Hashtable::bucketOf(const lang::Object& key, int buckets) const {
    // The sign is dropped after the remainder, since negating the smallest int would overflow.
    // With 100 buckets, a hash of -250 gives -50, then 50.
    const int r = key.hashValue() % buckets;
    return r < 0 ? -r : r;
}

void Hashtable::put(lang::Object* key, lang::Object* value) {
    if (!key) return;
    lang::Lock lock(*this, true);
    key->addRef();
    // A null value is stored, but get then answers as if the key were absent.
    if (value) value->addRef();
    const int b = bucketOf(*key, bucketCount_);
    buckets_[b] = new Entry{key, value, buckets_[b]};
    ++count_;
    // Keeps the table at most half full: the 51st entry makes 102 > 100, so it grows to 204
    // buckets.
    if (2 * count_ > bucketCount_) rebuild(4 * count_);
}

void Hashtable::put(const lang::String& key, lang::Object* value) {
    // The table keeps keys by reference, so the caller's string is copied to the heap; the release
    // leaves the table as owner.
    auto* copy = new lang::String(key);
    put(copy, value);
    copy->release();
}

void Hashtable::put(const char* key, lang::Object* value) { put(lang::String(key), value); }

// Entries keep their order within each chain, so the newest of equal keys stays in front.
void Hashtable::rebuild(int buckets) {
    auto** fresh = static_cast<Entry**>(std::calloc(static_cast<size_t>(buckets), sizeof(Entry*)));
    // Each tail points at the link where that chain's next entry goes, so appending needs no walk.
    std::vector<Entry**> tails(static_cast<size_t>(buckets));
    for (int i = 0; i < buckets; ++i) tails[static_cast<size_t>(i)] = &fresh[i];
    for (int i = 0; i < bucketCount_; ++i) {
        for (Entry* e = buckets_[i]; e;) {
            Entry* next = e->next;
            const auto b = static_cast<size_t>(bucketOf(*e->key, buckets));
            e->next = nullptr;
            *tails[b] = e;
            tails[b] = &e->next;
            e = next;
        }
    }
    std::free(buckets_);
    buckets_ = fresh;
    bucketCount_ = buckets;
}

lang::Object* Hashtable::get(const lang::Object* key) {
    if (!key) return nullptr;
    lang::Lock lock(*this, true);
    for (Entry* e = buckets_[bucketOf(*key, bucketCount_)]; e; e = e->next) {
        if (key->equals(*e->key)) return e->value;
    }
    return nullptr;
}

bool Hashtable::remove(const lang::Object* key) {
    if (!key) return false;
    lang::Lock lock(*this, true);
    // Holding the address of the link lets the first entry and later ones be unlinked the same
    // way.
    for (Entry** link = &buckets_[bucketOf(*key, bucketCount_)]; *link; link = &(*link)->next) {
        Entry* e = *link;
        if (!key->equals(*e->key)) continue;
        *link = e->next;
        --count_;
        lang::release(e->key);
        lang::release(e->value);
        delete e;
        return true;
    }
    return false;
}

void Hashtable::clear() {
    lang::Lock lock(*this, true);
    for (int i = 0; i < bucketCount_; ++i) {
        for (Entry* e = buckets_[i]; e;) {
            Entry* next = e->next;
            lang::release(e->key);
            lang::release(e->value);
            delete e;
            e = next;
        }
        buckets_[i] = nullptr;
    }
    // The bucket array keeps its grown size.
    count_ = 0;
}

Enumeration* Hashtable::keys() {
    lang::Lock lock(*this, true);
    std::vector<lang::Object*> items;
    items.reserve(static_cast<size_t>(count_));
    for (int i = 0; i < bucketCount_; ++i) {
        for (Entry* e = buckets_[i]; e; e = e->next) {
            // Taken under the lock, so no key can be released before the snapshot owns it. Equal
            // keys appear once per entry.
            e->key->addRef();
            items.push_back(e->key);
        }
    }
    return new HTEnum(std::move(items));
}

}  // namespace util
