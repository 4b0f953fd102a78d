/*
 * Exercises the user model: the names derived from nickname, phone and email, parsing a service
 * reply into fields, the lookups into bound third-party accounts, and the archive and copy round
 * trips. A table-driven fixture feeds contact combinations through the setters and compares the
 * derived strings, while the other tests build users from one canned reply map. Together they pin
 * which fields survive each path. Parsing clears keys missing from the reply but leaves sex and
 * account alone, the archive drops sex and both passwords, and copy drops only sex.
 */
#include "Service/User.h"

#include <gtest/gtest.h>

namespace {

using Text = std::optional<QString>;

// One row of the table holds the three optional inputs and the expected detail name, combined
// phone/email string and emptiness flag; the name labels the generated test.
struct Contact
{
    const char *name;
    Text nickName, phone, email;
    QString detailName, phoneAndEmail;
    bool empty;
    // Lets gtest show a row by its name in failure output instead of dumping the struct's bytes.
    friend void PrintTo(const Contact &c, std::ostream *out) { *out << c.name; }
};

class UserContactTest : public ::testing::TestWithParam<Contact>
{
};

TEST_P(UserContactTest, DerivedNames)
{
    const Contact &c = GetParam();
    User user;
    user.setNickName(c.nickName);
    user.setPhone(c.phone);
    user.setEmail(c.email);
    EXPECT_EQ(user.detailName(), c.detailName);
    EXPECT_EQ(user.phoneAndEmail(), c.phoneAndEmail);
    EXPECT_EQ(user.isPhoneAndEmailEmpty(), c.empty);
}

// The rows show the rules: a non-empty phone wins over email in the detail name, an empty phone
// counts like a missing one, and without a nickname the contact still appears in parentheses.
INSTANTIATE_TEST_SUITE_P(
    Table, UserContactTest,
    ::testing::Values(
        Contact{"EmailOnly", "Li", "", "li@example.com", "Li(li@example.com)", "li@example.com", false},
        Contact{"PhoneWins", "Li", "13800000000", "li@example.com", "Li(13800000000)",
                "13800000000/li@example.com", false},
        Contact{"PhoneOnly", "Li", "13800000000", std::nullopt, "Li(13800000000)", "13800000000", false},
        Contact{"Neither", "Li", std::nullopt, std::nullopt, "Li", "", true},
        Contact{"EmptyPhoneAbsentEmail", "Li", "", std::nullopt, "Li", "", true},
        Contact{"NoNickName", std::nullopt, "13800000000", std::nullopt, "(13800000000)", "13800000000",
                false}),
    [](const auto &info) { return std::string(info.param.name); });

// A canned service reply with every profile key, plus a thirdBind map whose three entries cover a
// full binding, one without an id and one without a nickname.
QVariantMap replyUser()
{
    return QVariantMap{
        {"userId", qint64(42)},
        {"nickname", "Li"},
        {"email", "li@example.com"},
        {"phone", "13800000000"},
        {"figureUrl", "http://127.0.0.1/figure/42.png"},
        {"password", "e14fcd72fc01736928c70c08a0328de5"},
        {"gender", "1"},
        {"thirdBind",
         QVariantMap{{"1", QVariantMap{{"id", "qq-1"}, {"nickname", "qq nick"}}},
                     {"2", QVariantMap{{"nickname", "no id"}}},
                     {"3", QVariantMap{{"id", "only id"}}}}},
    };
}

TEST(User, ParseFillsFieldsAndAbsentKeysClearThem)
{
    User user;
    // Sex and account are set before parsing to show that the parse does not overwrite them.
    user.setSex("0");
    user.setAccount("13800000000");
    user.parseWithDict(replyUser());
    EXPECT_EQ(user.userId(), 42);
    EXPECT_EQ(user.nickName(), "Li");
    EXPECT_EQ(user.email(), "li@example.com");
    EXPECT_EQ(user.phone(), "13800000000");
    EXPECT_EQ(user.figureUrl(), "http://127.0.0.1/figure/42.png");
    EXPECT_EQ(user.password(), "e14fcd72fc01736928c70c08a0328de5");
    EXPECT_EQ(user.sex(), "0") << "gender is not read by the user itself";
    EXPECT_EQ(user.account(), "13800000000") << "account is not in the reply";

    // Entries as built from a list of values: no id -> empty; no nickname -> id only.
    const QVariantMap third = user.thirdAccountDict().value();
    EXPECT_EQ(third.value("1").toMap(), (QVariantMap{{"id", "qq-1"}, {"nickname", "qq nick"}}));
    EXPECT_EQ(third.value("2").toMap(), QVariantMap());
    EXPECT_EQ(third.value("3").toMap(), (QVariantMap{{"id", "only id"}}));
    EXPECT_EQ(user.thirdIdWithType(1), QVariant("qq-1"));
    EXPECT_EQ(user.thirdNickNameWithType(1), QVariant("qq nick"));
    EXPECT_FALSE(user.thirdIdWithType(2).has_value());
    EXPECT_FALSE(user.thirdNickNameWithType(3).has_value());
    EXPECT_FALSE(user.thirdIdWithType(4).has_value());

    // A second parse with only userId shows that missing keys reset optional fields to absent
    // rather than keeping their old values.
    user.parseWithDict({{"userId", qint64(42)}});
    EXPECT_EQ(user.userId(), 42);
    EXPECT_FALSE(user.nickName().has_value());
    EXPECT_FALSE(user.password().has_value());
    EXPECT_FALSE(user.figureUrl().has_value());
    EXPECT_EQ(user.thirdAccountDict(), QVariantMap()) << "without thirdBind the dictionary is empty, not absent";
}

TEST(User, WithoutBoundAccountsThereIsNothingToLookUp)
{
    User user;
    // A fresh user has no dictionary at all, so lookups by type find nothing; after a parse
    // without thirdBind the map is present but empty.
    EXPECT_FALSE(user.thirdAccountDict().has_value());
    EXPECT_FALSE(user.thirdIdWithType(1).has_value());
}

TEST(User, ArchiveKeepsProfileButNeitherSexNorPasswords)
{
    User user;
    user.parseWithDict(replyUser());
    user.setAccount("13800000000");
    user.setVisiblePassword("123456");
    user.setSex("1");

    const QVariantMap archive = user.archive();
    // Keys are matched case-insensitively on a fragment, so any key spelling a password variant is
    // caught, and the values are then scanned for the plain password.
    for (const QString &key : archive.keys())
        EXPECT_FALSE(key.contains("assword", Qt::CaseInsensitive)) << key.toStdString();
    for (const QVariant &value : archive)
        EXPECT_NE(value.toString(), "123456");

    // fromArchive returns a new shared user, and the fields checked here are the ones the archive
    // keeps.
    const std::shared_ptr<User> decoded = User::fromArchive(archive);
    EXPECT_EQ(decoded->userId(), 42);
    EXPECT_EQ(decoded->account(), "13800000000");
    EXPECT_EQ(decoded->nickName(), "Li");
    EXPECT_EQ(decoded->phone(), "13800000000");
    EXPECT_EQ(decoded->email(), "li@example.com");
    EXPECT_EQ(decoded->figureUrl(), "http://127.0.0.1/figure/42.png");
    EXPECT_EQ(decoded->thirdAccountDict(), user.thirdAccountDict());
    EXPECT_FALSE(decoded->sex().has_value());
    EXPECT_FALSE(decoded->password().has_value());
    EXPECT_FALSE(decoded->visiblePassword().has_value());

    // Absent stays absent through the archive.
    const std::shared_ptr<User> empty = User::fromArchive(User().archive());
    EXPECT_FALSE(empty->userId().has_value());
    EXPECT_FALSE(empty->account().has_value());
    EXPECT_FALSE(empty->thirdAccountDict().has_value());
}

TEST(User, CopyTakesEverythingButSex)
{
    User user;
    user.parseWithDict(replyUser());
    user.setAccount("13800000000");
    user.setVisiblePassword("123456");
    user.setSex("1");

    // Unlike the archive, copy keeps both password forms; sex is the one field it leaves absent.
    const std::shared_ptr<User> copy = user.copy();
    EXPECT_EQ(copy->userId(), 42);
    EXPECT_EQ(copy->account(), "13800000000");
    EXPECT_EQ(copy->password(), user.password());
    EXPECT_EQ(copy->visiblePassword(), "123456");
    EXPECT_EQ(copy->phoneAndEmail(), user.phoneAndEmail());
    EXPECT_EQ(copy->thirdAccountDict(), user.thirdAccountDict());
    EXPECT_FALSE(copy->sex().has_value());
}

} // namespace
