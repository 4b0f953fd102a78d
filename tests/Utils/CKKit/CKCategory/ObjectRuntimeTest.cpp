/*
 * Exercises values attached to a plain QObject through ObjectRuntime, plus the alert user-info
 * helper. The attached values are a lazily made info map, an action block, a tag, a list, an
 * identifier, a held object and a weak object. Attachments live as long as their object and are
 * released with it. Setting an empty value, a null block or a null pointer removes what was
 * stored, and the getters tested give an empty, zero or null value when nothing is set.
 */
#include "Utils/CKKit/CKCategory/ObjectRuntime.h"
#include "Utils/Categories/AlertViewUserinfo.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ObjectRuntimeTest, CustomInfoIsMadeOnceAndKept)
{
    QObject object;
    // A reference is returned, so writes through it are kept and a second call yields the same
    // map.
    QVariantMap &first = ObjectRuntime::customInfo(&object);
    EXPECT_TRUE(first.isEmpty());
    first.insert(QStringLiteral("$segment-group-name"), QStringLiteral("modes"));
    QVariantMap &second = ObjectRuntime::customInfo(&object);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.value(QStringLiteral("$segment-group-name")), QStringLiteral("modes"));
    // The child is parented to object, so it is freed with it; its map starts empty, showing that
    // maps are kept per object.
    EXPECT_TRUE(ObjectRuntime::customInfo(new QObject(&object)).isEmpty()); // another object's own
}

TEST(ObjectRuntimeTest, ActionBlockSetCalledAndRemoved)
{
    QObject screen;
    EXPECT_FALSE(ObjectRuntime::customActionBlock(&screen));
    int calls = 0;
    // A null block stored later reads back as false, the same as never having set one.
    ObjectRuntime::setCustomActionBlock(&screen, [&calls] { ++calls; });
    if (const auto block = ObjectRuntime::customActionBlock(&screen))
        block();
    EXPECT_EQ(calls, 1);
    ObjectRuntime::setCustomActionBlock(&screen, nullptr);
    EXPECT_FALSE(ObjectRuntime::customActionBlock(&screen));
}

TEST(ObjectRuntimeTest, AttachmentsGoWithTheirObject)
{
    // Copies of the pointer are held by the block's capture and by the stored QVariant; once the
    // local copy is reset, only those keep the int alive.
    auto tracked = std::make_shared<int>(7);
    std::weak_ptr<int> watch = tracked;
    {
        QObject object;
        ObjectRuntime::setCustomActionBlock(&object, [tracked] {});
        ObjectRuntime::setCustomObject(&object, QVariant::fromValue(tracked));
        tracked.reset();
        EXPECT_FALSE(watch.expired());
    }
    // Destroying the object released both attachments, dropping the last references.
    EXPECT_TRUE(watch.expired());
}

TEST(ObjectRuntimeTest, ScalarAndObjectAttachments)
{
    QObject object;
    EXPECT_EQ(ObjectRuntime::customTag(&object), 0);
    EXPECT_FALSE(ObjectRuntime::customObject(&object).isValid());
    EXPECT_TRUE(ObjectRuntime::customArray(&object).isEmpty());
    EXPECT_FALSE(ObjectRuntime::customIdenfitier(&object).isValid());

    ObjectRuntime::setCustomTag(&object, 42);
    ObjectRuntime::setCustomArray(&object, {1, 2});
    ObjectRuntime::setCustomIdenfitier(&object, QStringLiteral("cell"));
    EXPECT_EQ(ObjectRuntime::customTag(&object), 42);
    EXPECT_EQ(ObjectRuntime::customArray(&object), QVariantList({1, 2}));
    EXPECT_EQ(ObjectRuntime::customIdenfitier(&object), QStringLiteral("cell"));

    // Observers hear of a customObject change before and after it.
    ObjectRuntime *runtime = ObjectRuntime::of(&object);
    QStringList heard;
    QObject::connect(runtime, &ObjectRuntime::customObjectAboutToChange, [&] {
        heard.append(QStringLiteral("before:") + ObjectRuntime::customObject(&object).toString());
    });
    QObject::connect(runtime, &ObjectRuntime::customObjectChanged, [&] {
        heard.append(QStringLiteral("after:") + ObjectRuntime::customObject(&object).toString());
    });
    ObjectRuntime::setCustomObject(&object, QStringLiteral("x"));
    ObjectRuntime::setCustomObject(&object, QVariant());
    // Each about-to-change reads the old value and each changed reads the new one: empty then x,
    // then x then empty.
    EXPECT_EQ(heard, QStringList({QStringLiteral("before:"), QStringLiteral("after:x"), QStringLiteral("before:x"),
                                  QStringLiteral("after:")}));
}

TEST(ObjectRuntimeTest, WeakObjectReadsNullOnceGone)
{
    QObject object;
    auto *other = new QObject;
    // The weak slot does not take ownership, so other keeps no parent and must be deleted here.
    ObjectRuntime::setCustomWeakObject(&object, other);
    EXPECT_EQ(ObjectRuntime::customWeakObject(&object), other);
    EXPECT_EQ(other->parent(), nullptr); // not owned
    delete other;
    // Read twice to show the slot stays null after the referent is deleted.
    EXPECT_EQ(ObjectRuntime::customWeakObject(&object), nullptr);
    EXPECT_EQ(ObjectRuntime::customWeakObject(&object), nullptr);

    QObject kept;
    ObjectRuntime::setCustomWeakObject(&object, &kept);
    ObjectRuntime::setCustomWeakObject(&object, nullptr);
    EXPECT_EQ(ObjectRuntime::customWeakObject(&object), nullptr);
}

TEST(AlertViewUserinfoTest, CarriedAndRemoved)
{
    QObject alert;
    EXPECT_FALSE(AlertViewUserinfo::userinfo(&alert).isValid());
    AlertViewUserinfo::setUserinfo(&alert, QStringLiteral("drev3433H0012"));
    EXPECT_EQ(AlertViewUserinfo::userinfo(&alert), QStringLiteral("drev3433H0012"));
    // Setting an invalid QVariant clears the value, and a null object reads as invalid rather than
    // failing.
    AlertViewUserinfo::setUserinfo(&alert, QVariant());
    EXPECT_FALSE(AlertViewUserinfo::userinfo(&alert).isValid());
    EXPECT_FALSE(AlertViewUserinfo::userinfo(nullptr).isValid());
}

} // namespace
