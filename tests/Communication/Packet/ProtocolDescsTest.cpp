/*
 * Checks the ProtocolDescs registry and ProtocolDesc parsing. It covers the bundled "default"
 * command table, descriptions built from the QVariantMap trees the three helpers assemble,
 * replacement of a protocol registered under the same key, missing files and unknown converter
 * names, and deferred loading. With deferred loading, loadLater only notes the source, and the
 * first lookup, load or registration parses it, including when eight threads ask at once.
 */
#include "Communication/Packet/Converter/ParamConverter.h"
#include "Communication/Packet/Packet.h"
#include "Communication/Packet/ProtocolDescs.h"
#include "support/BundledProtocols.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace {

// A length that is not valid is left out of the tree, so tests can describe a parameter with no
// length at all.
QVariantMap paramTree(const char *key, const char *type, const QVariant &length)
{
    QVariantMap tree{{"key", key}, {"name", key}, {"type", type}};
    if (length.isValid())
        tree.insert("length", length);
    return tree;
}

// The command is a QVariant so that a test can also give a number instead of text.
QVariantMap packetTree(const char *key, const QVariant &cmd, const QVariantList &params)
{
    return {{"key", key}, {"name", key}, {"cmd", cmd}, {"params", params}};
}

QVariantMap protocolTree(const char *key, const char *converter, const QVariantList &packets)
{
    return {{"key", key}, {"name", "test"}, {"paramConverter", converter}, {"packetDescs", packets}};
}

// Tests replace the "default" description; each starts and ends with the bundled one.
class ProtocolDescsTest : public ::testing::Test
{
protected:
    BundledProtocols protocols;
    void TearDown() override { SetUp(); }
};

} // namespace

TEST_F(ProtocolDescsTest, BundleDescribesEveryCommandWithTheCommandByteFirst)
{
    const auto protocol = ProtocolDescs::defaultInstance().protocolDescForKey("default");
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->paramConverterClass(), "ParamConverter");
    EXPECT_TRUE(std::dynamic_pointer_cast<const ParamConverter>(protocol->paramConverter()));

    // There are 24 codes. Each request below 100 has its reply at the code plus 100, and the 2xx
    // codes are notices.
    const QStringList codes{"1", "2", "3", "51", "52", "53", "54", "55", "56", "58", "101", "102", "103", "151",
                            "152", "153", "154", "155", "156", "158", "202", "204", "205", "206"};
    QStringList described;
    for (const auto &desc : protocol->packetDescs())
        described.append(desc->cmd());
    EXPECT_EQ(described.size(), codes.size());
    for (const QString &code : codes) {
        EXPECT_EQ(described.count(code), 1) << code.toStdString();
        const auto desc = protocol->packetDescForCmdCode(code);
        ASSERT_TRUE(desc) << code.toStdString();
        ASSERT_FALSE(desc->params().isEmpty());
        // Every description, request or not, starts with the one-byte Cmd parameter.
        const Param &cmd = desc->params().first();
        EXPECT_EQ(cmd.key(), "Cmd");
        EXPECT_EQ(cmd.type(), BYTE_TYPE);
        EXPECT_EQ(cmd.length(), 1u);
        const int number = code.toInt();
        // Only requests carry the identity and need a reply, so codes of 100 and up skip these
        // checks.
        if (number < 100) {
            // Requests carry the application identity at positions 1 and 2.
            ASSERT_GE(desc->params().size(), 3);
            EXPECT_EQ(desc->params().at(1).key(), "AppType");
            EXPECT_EQ(desc->params().at(2).key(), "AppNum");
            EXPECT_TRUE(protocol->packetDescForCmdCode(QString::number(number + 100))) << number;
        }
    }
    EXPECT_FALSE(protocol->packetDescForCmdCode("306"));
    EXPECT_FALSE(protocol->packetDescForCmdCode("0"));
    // Looking up by packet key or by command code returns the same shared description object, not
    // an equal copy.
    EXPECT_EQ(protocol->packetForKey("StartHeat"), protocol->packetDescForCmdCode("55"));
    EXPECT_EQ(ProtocolDescs::defaultInstance().packetDescForProtocolKeyAndPacketKey("default", "StopHeat"),
              protocol->packetDescForCmdCode("56"));
    // An unregistered protocol key yields nothing, even for a command that "default" describes.
    EXPECT_FALSE(ProtocolDescs::defaultInstance().packetDescForProtocolKeyAndCmdCode("other", "55"));
}

TEST_F(ProtocolDescsTest, DescriptionsAreReadInOrderAndTheFirstMatchWins)
{
    // Two packets share code "52" to test which one wins. "noLength" has no length, "numberCmd"
    // has a numeric command, and "negative" has a negative length.
    const auto protocol = std::make_shared<ProtocolDesc>(protocolTree(
        "default", "ParamConverter",
        {packetTree("first", "52", {paramTree("Cmd", "byte", 1), paramTree("A", "int", 1)}),
         packetTree("second", "52", {paramTree("Cmd", "byte", 1)}),
         packetTree("noLength", "7", {paramTree("Cmd", "byte", 1), paramTree("L", "string", {})}),
         packetTree("numberCmd", 8, {paramTree("Cmd", "byte", 1)}),
         packetTree("negative", "9", {paramTree("N", "string", -4)})}));
    ProtocolDescs::defaultInstance().registerProtocolDesc(protocol);

    EXPECT_EQ(ProtocolDescs::defaultInstance().packetDescForProtocolKeyAndCmdCode("default", "52")->key(), "first");
    const auto noLength = protocol->packetDescForCmdCode("7");
    ASSERT_TRUE(noLength);
    // Both a missing length and a negative one, checked below, read as 0.
    EXPECT_EQ(noLength->paramForKey("L")->length(), 0u);
    EXPECT_EQ(noLength->paramForKey("X"), nullptr);
    EXPECT_EQ(protocol->packetDescForCmdCode("9")->params().first().length(), 0u);
    // A command code that is not text matches nothing, not even the empty text.
    EXPECT_FALSE(protocol->packetDescForCmdCode("8"));
    EXPECT_FALSE(protocol->packetDescForCmdCode(""));
    // Packet resolves its code through the registered "default", so it takes the two parameters of
    // "first".
    EXPECT_EQ(Packet("52").params().size(), 2);
}

TEST_F(ProtocolDescsTest, LaterDescriptionOfTheSameKeyReplacesTheFirst)
{
    const auto replacement = std::make_shared<ProtocolDesc>(
        protocolTree("default", "ParamConverter", {packetTree("only", "55", {paramTree("Cmd", "byte", 1)})}));
    ProtocolDescs::defaultInstance().registerProtocolDesc(replacement);
    EXPECT_EQ(ProtocolDescs::defaultInstance().protocolDescForKey("default"), replacement);
    EXPECT_EQ(Packet("55").params().size(), 1);
    // A replacement is taken as a whole: commands only the bundled description had, such as 56,
    // are gone.
    EXPECT_FALSE(ProtocolDescs::defaultInstance().packetDescForProtocolKeyAndCmdCode("default", "56"));
}

TEST_F(ProtocolDescsTest, BrokenSourcesGiveEmptyOrCodecLessDescriptions)
{
    // Reading a file that does not exist still returns an object, but with an empty key, no
    // packets and no converter.
    const auto missing = ProtocolDescs::defaultInstance().createProtocolDescWithFile("NoSuchFile");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->key().isEmpty());
    EXPECT_TRUE(missing->packetDescs().isEmpty());
    EXPECT_FALSE(missing->paramConverter());
    // Not registered: the bundled description still answers.
    EXPECT_TRUE(ProtocolDescs::defaultInstance().packetDescForProtocolKeyAndCmdCode("default", "55"));

    const ProtocolDesc unknownCodec(protocolTree("x", "NoSuchCodec", {}));
    EXPECT_EQ(unknownCodec.paramConverterClass(), "NoSuchCodec");
    // The class name is kept as given even though no converter of that name can be made.
    EXPECT_FALSE(unknownCodec.paramConverter());
    EXPECT_FALSE(unknownCodec.dataConverter());
}

TEST_F(ProtocolDescsTest, TheDataConverterIsTheCodecTheDescriptionNames)
{
    const ProtocolDesc protocol(protocolTree("x", "ParamConverter", {}));
    ASSERT_TRUE(protocol.paramConverter());
    // With a ParamConverter named, the data converter is the same object as the parameter
    // converter. A default-built description has neither.
    EXPECT_EQ(protocol.dataConverter(), protocol.paramConverter());
    EXPECT_FALSE(ProtocolDesc().dataConverter());
}

namespace {

// The command codes of a description, in order.
QStringList commandsOf(const std::shared_ptr<const ProtocolDesc> &protocol)
{
    QStringList codes;
    // A null protocol gives an empty list, so a failed lookup shows up as a mismatch in the
    // comparison rather than a crash.
    if (protocol) {
        for (const auto &desc : protocol->packetDescs())
            codes.append(desc->cmd());
    }
    return codes;
}

} // namespace

// The bundle's descriptions wait to be parsed; whatever asks first gets the
// whole table, never an empty registry, from any thread.
TEST(ProtocolDescsLoadLater, TheFirstNeedParsesTheWholeTable)
{
    // Parsing the source directly, outside any registry, gives the expected command list to
    // compare against.
    const QStringList bundled = commandsOf(std::make_shared<ProtocolDesc>(QStringLiteral("ProtocolDescs")));
    ASSERT_EQ(bundled.size(), 24);
    struct FirstNeed
    {
        const char *name;
        std::function<void(ProtocolDescs &)> ask;
    };
    // Each entry is a different first use of a registry that has only noted its source.
    // Registering an unrelated protocol counts as a use too.
    const FirstNeed needs[] = {
        {"load", [](ProtocolDescs &descs) { descs.load(); }},
        {"protocol by key", [](ProtocolDescs &descs) { EXPECT_TRUE(descs.protocolDescForKey("default")); }},
        {"packet by command", [](ProtocolDescs &descs) {
             EXPECT_EQ(descs.packetDescForProtocolKeyAndCmdCode("default", "55")->key(), "StartHeat");
         }},
        {"packet by key", [](ProtocolDescs &descs) {
             EXPECT_EQ(descs.packetDescForProtocolKeyAndPacketKey("default", "StopHeat")->cmd(), "56");
         }},
        {"registering another protocol", [](ProtocolDescs &descs) {
             descs.registerProtocolDesc(std::make_shared<ProtocolDesc>(protocolTree("other", "ParamConverter", {})));
         }},
    };
    for (const FirstNeed &need : needs) {
        SCOPED_TRACE(need.name);
        // A fresh registry for each case makes the tried call the first one it sees.
        ProtocolDescs descs;
        descs.loadLater(QStringLiteral("ProtocolDescs"));
        EXPECT_TRUE(descs.isLoadPending());
        need.ask(descs);
        EXPECT_FALSE(descs.isLoadPending());
        // Whatever the first use was, "default" afterwards lists the same 24 commands, in the same
        // order, as the direct parse.
        EXPECT_EQ(commandsOf(descs.protocolDescForKey("default")), bundled);
    }

    // Eight threads ask at the same moment.
    ProtocolDescs descs;
    descs.loadLater(QStringLiteral("ProtocolDescs"));
    // The latch holds all eight threads until the last one arrives, so their lookups start
    // together.
    std::latch start(8);
    std::vector<QStringList> seen(8);
    std::vector<std::thread> threads;
    for (int index = 0; index < 8; ++index) {
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            // Each thread writes only its own slot, so the vector needs no lock. The threads are
            // joined before any slot is read.
            seen[index] = commandsOf(descs.protocolDescForKey("default"));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const QStringList &codes : seen)
        EXPECT_EQ(codes, bundled);
}

TEST(ProtocolDescsLoadLater, ADescriptionRegisteredBeforeTheParseIsNotReplacedByIt)
{
    ProtocolDescs descs;
    descs.loadLater(QStringLiteral("ProtocolDescs"));
    const auto own = std::make_shared<ProtocolDesc>(
        protocolTree("default", "ParamConverter", {packetTree("only", "55", {paramTree("Cmd", "byte", 1)})}));
    descs.registerProtocolDesc(own);
    // A protocol registered while the parse is pending keeps its key: the parse does not overwrite
    // it.
    descs.load();
    EXPECT_EQ(descs.protocolDescForKey("default"), own);

    // Noted after the first parse: parsed on the next need, replacing it.
    descs.loadLater(QStringLiteral("ProtocolDescs"));
    EXPECT_EQ(commandsOf(descs.protocolDescForKey("default")).size(), 24);
}
