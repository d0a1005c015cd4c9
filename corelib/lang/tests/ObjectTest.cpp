/*
 * Checks the base object's reference counting, monitor and default answers, then arrays, integers,
 * random numbers and making objects by class name. The monitor tests use real threads and a steady
 * clock, so their limits leave slack: a 50 ms wait must last at least 40 ms, and an immediate
 * return may take up to 2 s. Flags and counters live on the test's stack, so threads are joined
 * before a test ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/Class.h"
#include "corelib/lang/Exception.h"
#include "corelib/lang/Integer.h"
#include "corelib/lang/Lock.h"

namespace {

using lang::Object;

// The flag lies outside the object, so it can be read after the destructor has run.
struct Tracked : Object {
    explicit Tracked(bool* gone) : gone_(gone) {}
    ~Tracked() override { *gone_ = true; }
    bool* gone_;
};

TEST(ObjectTest, ReferenceCountsDestroyAtZero) {
    bool gone = false;
    auto* o = new Tracked(&gone);
    EXPECT_EQ(o->refCount(), 1);
    o->addRef();
    o->release();
    EXPECT_FALSE(gone);
    o->release();
    EXPECT_TRUE(gone);
    lang::release(nullptr);  // a null reference is a no-op
}

TEST(ObjectTest, TryAddRefRefusesAnObjectBeingDestroyed) {
    // The destructor reports through a pointer because the object is gone when the result is
    // checked; the pointer must be set before the last release.
    struct SelfReaching : Object {
        ~SelfReaching() override { *refusedInDestructor = !tryAddRef(); }
        bool* refusedInDestructor = nullptr;
    };
    bool refused = false;
    auto* o = new SelfReaching;
    o->refusedInDestructor = &refused;
    EXPECT_TRUE(o->tryAddRef());
    EXPECT_EQ(o->refCount(), 2);
    o->release();
    o->release();
    EXPECT_TRUE(refused);
}

TEST(ObjectTest, RefAdoptsAndRetains) {
    bool gone = false;
    {
        // adopt takes over the reference from new without adding one, so the copy makes 2 and the
        // end of the block brings the count to 0.
        auto r = lang::Ref<Tracked>::adopt(new Tracked(&gone));
        auto copy = r;
        EXPECT_EQ(r->refCount(), 2);
    }
    EXPECT_TRUE(gone);
}

TEST(ObjectTest, DefaultAnswers) {
    Object a, b;
    EXPECT_EQ(a.hashValue(), 0);
    EXPECT_TRUE(a.equals(a));
    EXPECT_FALSE(a.equals(b));
    EXPECT_STREQ(a.toString().c_str(), "lang.Object");
    EXPECT_STREQ(a.classname(), "Object");
    EXPECT_TRUE(a.typeof("Object"));
    EXPECT_FALSE(a.typeof("String"));
    lang::StringArray strings;
    EXPECT_TRUE(strings.typeof("ObjectArray"));
    EXPECT_TRUE(strings.typeof("Object"));
    lang::Exception e("Index out of range");
    EXPECT_STREQ(e.toString().c_str(), "Index out of range");
    EXPECT_TRUE(e.typeof("Exception"));
}

// The monitor is held three times. wait must give up all three holds, or the other thread could
// not set entered and the loop would not end; afterwards it takes three unsync calls again to
// leave.
TEST(MonitorTest, WaitReleasesARecursiveHoldAndRestoresIt) {
    Object m;
    std::atomic<bool> entered{false};
    m.sync();
    m.sync();
    m.sync();
    std::thread other([&] {
        lang::Lock lock(m, true);
        entered = true;
        m.notify();
    });
    // The other thread can only enter while this one waits.
    while (!entered) m.wait(100);
    EXPECT_TRUE(m.holdsMonitor());
    m.unsync();
    m.unsync();
    EXPECT_TRUE(m.holdsMonitor());
    m.unsync();
    EXPECT_FALSE(m.holdsMonitor());
    other.join();
}

// Signals before the first wait are lost. After it, a signal without a waiter is kept, but just
// one: of two notify calls, the next wait uses one and the wait after that runs its full 50 ms.
TEST(MonitorTest, ASignalWithoutWaiterStaysPendingOnceAfterTheFirstWait) {
    Object m;
    lang::Lock lock(m, true);
    const auto waitTakes = [&](long ms) {
        const auto t0 = std::chrono::steady_clock::now();
        m.wait(ms);
        return std::chrono::steady_clock::now() - t0;
    };
    m.notify();
    m.notifyAll();
    EXPECT_GE(waitTakes(50), std::chrono::milliseconds(40)) << "before anyone waited, notify does nothing";
    m.notify();
    m.notify();
    EXPECT_LT(waitTakes(5000), std::chrono::seconds(2)) << "the pending signal: returns at once";
    EXPECT_GE(waitTakes(50), std::chrono::milliseconds(40)) << "the second signal was not kept";
    m.notifyAll();
    EXPECT_LT(waitTakes(5000), std::chrono::seconds(2)) << "notifyAll without a waiter leaves one too";
}

TEST(MonitorTest, NotifyAllWakesEveryWaiter) {
    Object m;
    std::atomic<int> waiting{0}, woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            lang::Lock lock(m, true);
            ++waiting;
            m.wait(10000);
            ++woken;
        });
    }
    for (;;) {
        {
            lang::Lock lock(m, true);
            // Each thread raises waiting and enters wait without leaving the monitor in between,
            // so a 3 seen while holding it means that all three are waiting.
            if (waiting == 3) {
                m.notifyAll();
                break;
            }
        }
        std::this_thread::yield();
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(woken, 3);
}

TEST(MonitorTest, ExcludesOtherThreads) {
    Object m;
    // A plain int, so increments could get lost if two threads held the monitor at once; 4 threads
    // times 10000 must give 40000.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 10000; ++k) {
                lang::Lock lock(m, true);
                ++counter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(ArrayTest, SetSizeKeepsThePrefixAndZeroFills) {
    lang::IntArray a(5);
    for (int i = 0; i < 5; ++i) a[i] = i + 1;
    a.setSize(3);
    ASSERT_EQ(a.length, 3);
    EXPECT_EQ(a[2], 3);
    // Growing back must not bring the old 4 and 5 into view: the array now reads 1, 2, 3, 0, 0.
    a.setSize(5);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a[4], 0);
    lang::IntArray b;
    b = a;
    EXPECT_EQ(b.length, 5);
    EXPECT_EQ(b[1], 2);
    lang::ObjectArray objects(2);
    EXPECT_EQ(objects[1], nullptr);
}

TEST(IntegerTest, EqualityAndHash) {
    lang::Integer five(5), alsoFive(5), minusSeven(-7);
    lang::String textFive("5");
    EXPECT_TRUE(five.equals(alsoFive));
    EXPECT_FALSE(five.equals(textFive));
    EXPECT_EQ(minusSeven.hashValue(), -7);
}

TEST(IntegerTest, ParseIntReadsLikeAtol) {
    // Leading blanks and a sign are accepted, reading stops at the first other character, and text
    // without digits gives 0.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12abc", 12}, {"abc", 0}, {"  -3", -3}, {"+7", 7}, {"", 0}, {"-", 0}, {"2147483647", 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(lang::Integer::parseInt(c.text), c.value) << c.text;
}

TEST(MathTest, RandomStaysInTheUnitInterval) {
    for (int i = 0; i < 1000; ++i) {
        const double r = lang::Math::random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
    EXPECT_EQ(lang::Math::abs(-4), 4);
}

class Widget : public Object {
    QW_DECLARE_CLASS(Widget)
public:
    const char* classname() const override { return "Widget"; }
};
QW_DEFINE_CLASS(Widget)

TEST(ClassTest, RegisteredClassesAreMadeByExactName) {
    Widget::forceInclude();
    lang::Class* record = lang::Class::forName("Widget");
    ASSERT_NE(record, nullptr);
    Object* made = record->newInstance();
    EXPECT_STREQ(made->classname(), "Widget");
    // The caller owns the one reference that newInstance returns and must release it.
    EXPECT_EQ(made->refCount(), 1);
    made->release();
    EXPECT_EQ(lang::Class::forName("widget"), nullptr);
    EXPECT_EQ(lang::Class::forName("NoSuchClass"), nullptr);
}

}  // namespace
