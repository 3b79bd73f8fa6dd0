// Weak handles read null once their object is gone, and copies of objects have their own.
#include <gtest/gtest.h>

#include "engine/weak_handle.h"

namespace {

// Handles to a CWeakTarget object are taken, copied, reset and compared, and the object is then
// deleted to see what they give.
struct Thing : CWeakTarget {
    int value = 0;
};
struct Derived : Thing {};

TEST(WeakHandleTest, NullAfterDeletion) {
    auto* t = new Thing;
    CWeakHandle<Thing> a(t);
    CWeakHandle<Thing> b = a;
    EXPECT_EQ(a.Get(), t);
    EXPECT_TRUE(b);
    delete t;
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_FALSE(b);
    EXPECT_TRUE(a == b);
}

TEST(WeakHandleTest, EmptyResetAndBase) {
    CWeakHandle<Thing> none;
    EXPECT_EQ(none.Get(), nullptr);
    Derived d;
    CWeakHandle<Thing> h(&d);
    EXPECT_EQ(h.Get(), &d);
    h = nullptr;
    EXPECT_EQ(h.Get(), nullptr);
    h.Reset(&d);
    EXPECT_TRUE(h == &d);
}

TEST(WeakHandleTest, CopiedObjectHasItsOwnIdentity) {
    auto* original = new Thing;
    CWeakHandle<Thing> h(original);
    // Copied while h already watches the original. The copy must not take over that link, or
    // deleting the original would clear hc too or leave h set.
    Thing copy = *original;
    CWeakHandle<Thing> hc(&copy);
    delete original;
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(hc.Get(), &copy);
}

}  // namespace
