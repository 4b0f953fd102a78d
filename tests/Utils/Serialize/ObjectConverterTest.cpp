/*
 * Exercises ObjectConverter and JsonConverter, which map between QObject models declared with
 * Q_PROPERTY and the QVariant maps and lists that QJsonDocument produces. dataToObjectClassName
 * builds an object from a meta-object and fills its properties. It descends into properties that
 * point to models, and into list elements whose class the model's arrayTypeMapping names.
 * objectToData walks the other way, and JsonConverter adds the JSON text step on each side. The
 * models below supply the property kinds and the mapping that these paths read.
 */
#include "Utils/Serialize/JsonConverter.h"
#include "Utils/Serialize/ObjectConverter.h"

#include <QJsonDocument>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

// A leaf model with a text property and a 64-bit one; its Q_INVOKABLE constructor makes it
// constructible from its meta-object alone.
class OwnerModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 userId MEMBER userId)

public:
    Q_INVOKABLE explicit OwnerModel(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    QString name;
    qint64 userId = 0;
};

// Covers each kind of property the converter fills: text, int, double, bool, a pointer to a nested
// model, and a list whose element class comes from arrayTypeMapping.
class KettleModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString guid MEMBER guid)
    Q_PROPERTY(QString number MEMBER number)
    Q_PROPERTY(int temperature MEMBER temperature)
    Q_PROPERTY(double power MEMBER power)
    Q_PROPERTY(bool online MEMBER online)
    Q_PROPERTY(OwnerModel *owner MEMBER owner)
    Q_PROPERTY(QVariantList sharedUsers MEMBER sharedUsers)

public:
    Q_INVOKABLE explicit KettleModel(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    // Names the element class for a list property: OwnerModel for sharedUsers, and null for any
    // other attribute.
    Q_INVOKABLE const QMetaObject *arrayTypeMapping(const QString &attribute) const
    {
        return attribute == QLatin1String("sharedUsers") ? &OwnerModel::staticMetaObject : nullptr;
    }
    QString guid;
    QString number;
    int temperature = 0;
    double power = 0;
    bool online = false;
    OwnerModel *owner = nullptr;
    QVariantList sharedUsers;
};

// Declares one attribute of its own on top of KettleModel's.
class DemoKettleModel : public KettleModel
{
    Q_OBJECT
    Q_PROPERTY(QString demoName MEMBER demoName)

public:
    Q_INVOKABLE explicit DemoKettleModel(QObject *parent = nullptr)
        : KettleModel(parent)
    {
    }
    QString demoName;
};

// Has a list property but no arrayTypeMapping, so there is no class to build its elements from.
class ListWithoutMapping : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList items MEMBER items)

public:
    Q_INVOKABLE explicit ListWithoutMapping(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    QVariantList items;
};

namespace {

// Gives the QVariant tree of maps, lists and numbers that the converter takes as input.
QVariant parsed(const char *json)
{
    return QJsonDocument::fromJson(json).toVariant();
}

template<typename T>
std::unique_ptr<T> owned(const QVariant &value)
{
    // The test deletes the created object through the unique_ptr; qobject_cast gives null when the
    // object is of another class, and the ASSERT_TRUEs then catch that.
    return std::unique_ptr<T>(qobject_cast<T *>(value.value<QObject *>()));
}

// Each field tests something. number is numeric but goes into a text property, and temperature is
// a float going into an int. userId is 2^53 + 1, which a double cannot hold exactly, and
// unknownKey matches no property.
const char *kettleJson = R"({
    "guid": "drev3433H0012",
    "number": 12345,
    "temperature": 98.0,
    "power": 1.5,
    "online": true,
    "owner": {"name": "Li", "userId": 9007199254740993},
    "sharedUsers": [{"name": "Wang", "userId": 2}, {"name": "Zhao", "userId": 3}],
    "unknownKey": "ignored"
})";

TEST(ObjectConverterTest, FillsAModelFromParsedJson)
{
    const auto kettle = owned<KettleModel>(ObjectConverter::dataToObjectClassName(parsed(kettleJson),
                                                                                  KettleModel::staticMetaObject));
    ASSERT_TRUE(kettle);
    EXPECT_EQ(kettle->guid, QStringLiteral("drev3433H0012"));
    EXPECT_EQ(kettle->number, QStringLiteral("12345")); // a number into a text attribute
    EXPECT_EQ(kettle->temperature, 98);
    EXPECT_EQ(kettle->power, 1.5);
    EXPECT_TRUE(kettle->online);
    ASSERT_TRUE(kettle->owner);
    EXPECT_EQ(kettle->owner->name, QStringLiteral("Li"));
    EXPECT_EQ(kettle->owner->userId, 9007199254740993LL); // 64-bit integers stay whole
    // Nested objects get the object that holds them as parent, so deleting the kettle frees its
    // owner as well.
    EXPECT_EQ(kettle->owner->parent(), kettle.get());
    ASSERT_EQ(kettle->sharedUsers.size(), 2);
    // List elements come back as QObject pointers inside QVariant and need a cast to their class.
    const auto *second = qobject_cast<OwnerModel *>(kettle->sharedUsers[1].value<QObject *>());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name, QStringLiteral("Zhao"));
    EXPECT_EQ(second->userId, 3);
}

TEST(ObjectConverterTest, TextAttributesTakeTheTextFormOfScalars)
{
    struct Case {
        const char *json;
        QString guid;
    };
    // Each case puts one JSON scalar into the same text property, guid.
    const Case cases[] = {
        {R"({"guid": 42})", QStringLiteral("42")},
        {R"({"guid": 0.25})", QStringLiteral("0.25")},
        {R"({"guid": true})", QStringLiteral("1")},
        {R"({"guid": "text"})", QStringLiteral("text")},
        {R"({"guid": null})", QString()}, // null leaves the attribute alone
    };
    for (const Case &c : cases) {
        const auto kettle = owned<KettleModel>(
            ObjectConverter::dataToObjectClassName(parsed(c.json), KettleModel::staticMetaObject));
        ASSERT_TRUE(kettle);
        EXPECT_EQ(kettle->guid, c.guid) << c.json;
    }
}

TEST(ObjectConverterTest, OnlyTheClassesOwnAttributesAreFilled)
{
    // guid is declared by the base class, so it stays empty although the JSON has it: only
    // properties DemoKettleModel declares itself are filled.
    const auto demo = owned<DemoKettleModel>(ObjectConverter::dataToObjectClassName(
        parsed(R"({"demoName": "Demo", "guid": "drev1"})"), DemoKettleModel::staticMetaObject));
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->demoName, QStringLiteral("Demo"));
    EXPECT_TRUE(demo->guid.isEmpty());
}

TEST(ObjectConverterTest, ArraysAndScalarsAtTheTop)
{
    // A top-level array is converted element by element: an object becomes an OwnerModel, and
    // scalars pass through unchanged.
    const QVariant list = ObjectConverter::dataToObjectClassName(parsed(R"([{"name": "A"}, 7, "x"])"),
                                                                 OwnerModel::staticMetaObject);
    ASSERT_EQ(list.toList().size(), 3);
    const auto first = owned<OwnerModel>(list.toList()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, QStringLiteral("A"));
    EXPECT_EQ(list.toList()[1], QVariant(7));
    EXPECT_EQ(list.toList()[2], QVariant(QStringLiteral("x")));
    // A top-level scalar is returned as it is.
    EXPECT_EQ(ObjectConverter::dataToObjectClassName(QVariant(5), OwnerModel::staticMetaObject), QVariant(5));
}

TEST(ObjectConverterTest, ArrayAttributeWithoutElementClassRaises)
{
    try {
        // items is a list, but ListWithoutMapping names no element class, so conversion throws.
        ObjectConverter::dataToObjectClassName(parsed(R"({"items": [1, 2]})"), ListWithoutMapping::staticMetaObject);
        FAIL() << "no exception";
    } catch (const ArrayClassTypeMappingMethodException &e) {
        EXPECT_STREQ(e.what(), "Array Class Type has no specified!");
        EXPECT_STREQ(ArrayClassTypeMappingMethodException::name(), "ArrayClassTypeMappingMethodException");
    }
}

TEST(ObjectConverterTest, ObjectToDataAndBack)
{
    // Built on the stack; the owner and the shared user are its children and are freed with it.
    KettleModel kettle;
    kettle.guid = QStringLiteral("drev3433H0099");
    kettle.temperature = 85;
    kettle.owner = new OwnerModel(&kettle);
    kettle.owner->name = QStringLiteral("Li");
    kettle.owner->userId = 1;
    auto *shared = new OwnerModel(&kettle);
    shared->name = QStringLiteral("Wang");
    // The element is stored as a QObject pointer, the same form dataToObjectClassName produces for
    // list elements.
    kettle.sharedUsers = {QVariant::fromValue<QObject *>(shared)};

    // QVariantMap keeps its keys sorted, so the expected key list below is alphabetical, not in
    // declaration order.
    const QVariantMap data = ObjectConverter::objectToData(QVariant::fromValue(&kettle)).toMap();
    // "number" has no value and is left out; scalars always have one.
    EXPECT_EQ(data.keys(), QStringList({QStringLiteral("guid"), QStringLiteral("online"), QStringLiteral("owner"),
                                        QStringLiteral("power"), QStringLiteral("sharedUsers"),
                                        QStringLiteral("temperature")}));
    EXPECT_EQ(data.value(QStringLiteral("owner")).toMap().value(QStringLiteral("name")), QStringLiteral("Li"));
    EXPECT_EQ(data.value(QStringLiteral("sharedUsers")).toList().value(0).toMap().value(QStringLiteral("name")),
              QStringLiteral("Wang"));

    // Through JSON text and back into a new model.
    const std::optional<QString> json = JsonConverter::objectToJson(QVariant::fromValue(&kettle));
    ASSERT_TRUE(json.has_value());
    EXPECT_TRUE(json->contains(u'\n')); // pretty-printed
    // Reading the text back builds a fresh KettleModel with its own owner and list elements.
    const auto copy = owned<KettleModel>(JsonConverter::jsonToObjectClassName(*json, KettleModel::staticMetaObject));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->guid, kettle.guid);
    EXPECT_EQ(copy->temperature, 85);
    ASSERT_TRUE(copy->owner);
    EXPECT_EQ(copy->owner->name, QStringLiteral("Li"));
    ASSERT_EQ(copy->sharedUsers.size(), 1);
    EXPECT_EQ(qobject_cast<OwnerModel *>(copy->sharedUsers[0].value<QObject *>())->name, QStringLiteral("Wang"));
}

TEST(ObjectConverterTest, DictionariesKeepEveryKey)
{
    // A plain map has no meta-object, so every key, the null b included, comes through unchanged.
    const QVariantMap map{{QStringLiteral("a"), 1},
                          {QStringLiteral("b"), QVariant::fromValue(nullptr)},
                          {QStringLiteral("c"), QVariantList{1, QStringLiteral("two")}}};
    EXPECT_EQ(ObjectConverter::objectToData(map), QVariant(map));
    EXPECT_EQ(ObjectConverter::objectToData(QVariant(3.5)), QVariant(3.5));
    // A bare double is neither a JSON object nor an array, so objectToJson gives nullopt.
    EXPECT_EQ(JsonConverter::objectToJson(QVariant(3.5)), std::nullopt);
    // Malformed text gives an invalid QVariant rather than an exception.
    EXPECT_FALSE(JsonConverter::jsonToObjectClassName(QStringLiteral("{oops"), KettleModel::staticMetaObject).isValid());
}

} // namespace

#include "ObjectConverterTest.moc"
