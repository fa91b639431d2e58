#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/serialization/BinaryFormatter.h"
#include "platform/serialization/tests/GraphTypes.h"
#include "platform/tests/CorePrinters.h"

namespace {

using namespace GraphTest;
using Platform::SerializationException;
namespace S = Platform::Serialization;

using Bytes = std::vector<uint8_t>;

// Builds streams by hand, record by record, for the cases the writer never makes.
struct Stream {
    Bytes b;
    Stream& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Stream& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Stream& Text(const std::string& s) {
        U8(static_cast<uint8_t>(s.size()));  // short texts only
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Stream& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Stream& GameLibrary(int32_t id = 2) {
        return U8(12).I32(id).Text("Game.Tests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    }
    // A Game.Item record with its two members typed (String name, Int32 count).
    Stream& ItemClass(int32_t id, int32_t lib = 2) {
        return U8(5).I32(id).Text("Game.Item").I32(2).Text("name").Text("count").U8(1).U8(0).U8(8).I32(lib);
    }
    Stream& End() { return U8(11); }
};

class BinaryFormatter : public ::testing::Test {
protected:
    void SetUp() override { Register(); }

    static Value RoundTrip(const Value& v) { return S::Deserialize(S::Serialize(v)); }

    static std::shared_ptr<Player> FullPlayer() {
        auto sword = std::make_shared<Item>();
        sword->name = "sword";
        sword->count = 1;
        auto p = std::make_shared<Player>();
        p->level = 42;
        p->name = u"Zoë";
        p->weapon = sword;
        p->offhand = sword;  // the same object twice
        p->any = Value(int16_t(-3));
        p->color = Color::Blue;
        p->rank = Rank::High;
        p->position = std::make_shared<Point>();
        p->position->x = 1.5f;
        p->position->y = -2.25f;
        p->scores = std::make_shared<Array<int32_t>>(std::vector<int32_t>{3, -1, 2147483647});
        p->tags = std::make_shared<Array<String>>(std::vector<String>{String("a"), String(), p->name});
        p->bag = std::make_shared<Array<Value>>(
            std::vector<Value>{Value(true), Value(), Value(String("x")), Value(sword), Value(Color::Green)});
        p->items = std::make_shared<Array<std::shared_ptr<Item>>>(
            std::vector<std::shared_ptr<Item>>{sword, nullptr, std::make_shared<Item>()});
        p->alive = true;
        p->speed = 0.1;
        p->initial = u'Ж';
        p->gold = -9000000000LL;
        p->flags = 0xBEEF;
        return p;
    }
};

TEST_F(BinaryFormatter, AGraphOfEveryMemberKindReadsBackEqual) {
    auto r = RoundTrip(Value(FullPlayer())).As<Player>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->level, 42);
    EXPECT_EQ(r->name, String(u"Zoë"));
    ASSERT_NE(r->weapon, nullptr);
    EXPECT_EQ(r->weapon->name, String("sword"));
    EXPECT_EQ(r->weapon->count, 1);
    EXPECT_EQ(r->any, Value(int16_t(-3)));
    EXPECT_EQ(r->color, Color::Blue);
    EXPECT_EQ(r->rank, Rank::High);
    ASSERT_NE(r->position, nullptr);
    EXPECT_EQ(r->position->x, 1.5f);
    EXPECT_EQ(r->position->y, -2.25f);
    EXPECT_EQ(r->scores->Items, (std::vector<int32_t>{3, -1, 2147483647}));
    EXPECT_EQ(r->tags->Items, (std::vector<String>{String("a"), String(), String(u"Zoë")}));
    ASSERT_EQ(r->bag->Items.size(), 5u);
    EXPECT_EQ(r->bag->Items[0], Value(true));
    EXPECT_TRUE(r->bag->Items[1].IsNull());
    EXPECT_EQ(r->bag->Items[2], Value(String("x")));
    EXPECT_EQ(r->bag->Items[4], Value(Color::Green));
    ASSERT_EQ(r->items->Items.size(), 3u);
    EXPECT_EQ(r->items->Items[1], nullptr);
    EXPECT_EQ(r->items->Items[2]->count, 0);
    EXPECT_TRUE(r->alive);
    EXPECT_EQ(r->speed, 0.1);
    EXPECT_EQ(r->initial, u'Ж');
    EXPECT_EQ(r->gold, -9000000000LL);
    EXPECT_EQ(r->flags, 0xBEEF);
}

TEST_F(BinaryFormatter, SharedObjectsAndCyclesStayShared) {
    auto p = FullPlayer();
    p->buddy = p;
    auto r = RoundTrip(Value(p)).As<Player>();
    p->buddy = nullptr;  // cycles of shared pointers are never freed: break them by hand
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->weapon, r->offhand);
    EXPECT_EQ(r->buddy, r);
    EXPECT_EQ(r->bag->Items[3].As<Item>(), r->weapon);
    EXPECT_EQ(r->items->Items[0], r->weapon);
    r->buddy = nullptr;
}

// The leak check of the test build fails this test if a cycle the caller never
// gets (objects the root does not reach, or a refused stream's) stays alive.
TEST_F(BinaryFormatter, CyclesOutsideTheReturnedGraphAreFreed) {
    auto p = std::make_shared<Player>();
    p->buddy = p;
    Bytes bytes =
        S::Serialize(Value(std::make_shared<Array<Value>>(std::vector<Value>{Value(String("text")), Value(p)})));
    p->buddy = nullptr;
    bytes[1] = 2;  // the root becomes the text (id 2); the array and the player are left over
    EXPECT_EQ(S::Deserialize(bytes), Value(String("text")));

    // An array holding itself, then a reference to nothing: refused after the cycle was made.
    Bytes refused = Stream().Header().U8(16).I32(1).I32(2).U8(9).I32(1).U8(9).I32(99).End().b;
    EXPECT_THROW(S::Deserialize(refused), SerializationException);
}

TEST_F(BinaryFormatter, AStructureIsCopiedNotShared) {
    auto p = std::make_shared<Player>();
    p->position = std::make_shared<Point>();
    p->position->x = 7;
    p->any = Value(p->position);
    auto r = RoundTrip(Value(p)).As<Player>();
    ASSERT_NE(r->position, nullptr);
    auto other = r->any.As<Point>();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, r->position);
    EXPECT_EQ(other->x, 7);
}

TEST_F(BinaryFormatter, ATextHeldTwiceIsWrittenOnce) {
    auto p = std::make_shared<Player>();
    p->name = "unique-name";
    p->any = Value(p->name);  // the same text object
    Bytes bytes = S::Serialize(Value(p));
    std::string text(bytes.begin(), bytes.end());
    size_t first = text.find("unique-name");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("unique-name", first + 1), std::string::npos);
    auto r = S::Deserialize(bytes).As<Player>();
    EXPECT_EQ(r->any, Value(String("unique-name")));
}

TEST_F(BinaryFormatter, BaseFieldsTravelUnderTheBaseName) {
    auto h = std::make_shared<Hero>();
    h->title = "the Bold";
    h->level = 9;
    Bytes bytes = S::Serialize(Value(h));
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Player+level"), std::string::npos);
    auto r = S::Deserialize(bytes).As<Hero>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->title, String("the Bold"));
    EXPECT_EQ(r->level, 9);
}

TEST_F(BinaryFormatter, LaterInstancesOfAClassReuseItsFirstRecord) {
    auto a = std::make_shared<Array<std::shared_ptr<Item>>>(
        std::vector<std::shared_ptr<Item>>{std::make_shared<Item>(), std::make_shared<Item>()});
    a->Items[1]->count = 5;
    Bytes bytes = S::Serialize(Value(a));
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("count", text.find("count") + 1), std::string::npos);  // the member names once
    auto r = S::Deserialize(bytes).As<Array<std::shared_ptr<Item>>>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Items[1]->count, 5);
}

struct RootCase {
    const char* name = nullptr;
    Value value;
};

TEST_F(BinaryFormatter, EveryKindOfRootReadsBackEqual) {
    const RootCase cases[] = {
        {"bool", Value(true)},
        {"char", Value(u'é')},
        {"sbyte", Value(int8_t(-8))},
        {"byte", Value(uint8_t(200))},
        {"int16", Value(int16_t(-300))},
        {"uint16", Value(uint16_t(60000))},
        {"int32", Value(int32_t(-5))},
        {"uint32", Value(uint32_t(4000000000u))},
        {"int64", Value(int64_t(-1))},
        {"uint64", Value(uint64_t(18446744073709551615ull))},
        {"single", Value(0.5f)},
        {"double", Value(-1e300)},
        {"string", Value(String(u"ß€"))},
        {"empty string", Value(String(""))},
        {"enum", Value(Color::Green)},
        {"null", Value()},
    };
    for (const RootCase& c : cases) EXPECT_EQ(RoundTrip(c.value), c.value) << c.name;
}

TEST_F(BinaryFormatter, ABoxedPrimitiveRootIsItsSystemClass) {
    Bytes expected =
        Stream().Header().U8(4).I32(1).Text("System.Int32").I32(1).Text("m_value").U8(0).U8(8).I32(5).End().b;
    EXPECT_EQ(S::Serialize(Value(int32_t(5))), expected);
}

TEST_F(BinaryFormatter, ANullRootIsOneNullRecord) {
    EXPECT_EQ(S::Serialize(Value()), Stream().Header().U8(10).End().b);
}

TEST_F(BinaryFormatter, BytesAfterTheEndRecordAreNotRead) {
    Bytes bytes = S::Serialize(Value(String("new")));
    bytes.insert(bytes.end(), {0xFF, 0x15, 0x00});
    EXPECT_EQ(S::Deserialize(bytes), Value(String("new")));
}

TEST_F(BinaryFormatter, AnUnmarkedTypeIsNeitherWrittenNorBuilt) {
    auto s = std::make_shared<Secret>();
    EXPECT_THROW(S::Serialize(Value(s)), SerializationException);
    auto p = std::make_shared<Player>();
    p->any = Value(s);
    EXPECT_THROW(S::Serialize(Value(p)), SerializationException);

    Bytes bytes = S::Serialize(Value(std::make_shared<Public>()));
    std::string text(bytes.begin(), bytes.end());
    size_t at = text.find("Game.Public");
    ASSERT_NE(at, std::string::npos);
    std::string patched = "Game.Secret";
    std::copy(patched.begin(), patched.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    EXPECT_THROW(S::Deserialize(bytes), SerializationException);
}

TEST_F(BinaryFormatter, ALoneSurrogateIsNotWritten) {
    EXPECT_THROW(S::Serialize(Value(char16_t(0xD800))), SerializationException);
    EXPECT_THROW(S::Serialize(Value(String(std::u16string{u'a', char16_t(0xDC00), u'b'}))), SerializationException);
    EXPECT_EQ(RoundTrip(Value(String(u"a\U0001F600b"))), Value(String(u"a\U0001F600b")));  // a pair is fine
}

TEST_F(BinaryFormatter, AStructureNestedWithoutEndIsRefused) {
    auto p = std::make_shared<Point>();
    p->next = p;
    EXPECT_THROW(S::Serialize(Value(p)), SerializationException);
    p->next = nullptr;
}

TEST_F(BinaryFormatter, RecordsWithoutMemberTypesAreReadForRegisteredTypes) {
    Bytes bytes = Stream()
                      .Header()
                      .GameLibrary()
                      .U8(3)
                      .I32(1)
                      .Text("Game.Item")
                      .I32(2)
                      .Text("count")
                      .Text("name")
                      .I32(2)  // names reordered
                      .I32(17)
                      .U8(6)
                      .I32(3)
                      .Text("gem")
                      .End()
                      .b;
    auto item = S::Deserialize(bytes).As<Item>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->count, 17);
    EXPECT_EQ(item->name, String("gem"));
}

TEST_F(BinaryFormatter, NullRunsFillArraysAndMembers) {
    Bytes bytes = Stream()
                      .Header()
                      .U8(16)
                      .I32(1)
                      .I32(6)
                      .U8(6)
                      .I32(2)
                      .Text("a")
                      .U8(13)
                      .U8(3)  // three nulls
                      .U8(14)
                      .I32(1)  // one null
                      .U8(9)
                      .I32(2)  // the first string again
                      .End()
                      .b;
    auto a = S::Deserialize(bytes).As<Array<Value>>();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Items.size(), 6u);
    EXPECT_EQ(a->Items[0], Value(String("a")));
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(a->Items[static_cast<size_t>(i)].IsNull()) << i;
    EXPECT_EQ(a->Items[5], Value(String("a")));

    Bytes members = Stream().Header().GameLibrary().ItemClass(1).U8(13).U8(1).I32(4).End().b;
    auto item = S::Deserialize(members).As<Item>();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->name.IsNull());
    EXPECT_EQ(item->count, 4);
}

// Runs of nulls cost the stream five bytes whatever their length; the reader
// budgets the memory the result takes, so runs at sizes a game keeps read.
TEST_F(BinaryFormatter, ArraysOfNullRunsAtSizesAGameKeepsRead) {
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t length;
    };
    auto runs = [](Stream s, int32_t n) {
        while (n > 0) {
            const int32_t k = std::min(n, 255);
            s.U8(13).U8(static_cast<uint8_t>(k));
            n -= k;
        }
        return s.End().b;
    };
    const Case cases[] = {
        {"object[1000] in one run", Stream().Header().U8(16).I32(1).I32(1000).U8(14).I32(1000).End().b, 1000},
        {"object[100000] in one run", Stream().Header().U8(16).I32(1).I32(100000).U8(14).I32(100000).End().b, 100000},
        {"string[1000] in short runs", runs(Stream().Header().U8(17).I32(1).I32(1000), 1000), 1000},
        {"Item[10000] in one run",
         Stream()
             .Header()
             .GameLibrary()
             .U8(7)
             .I32(1)
             .U8(0)
             .I32(1)
             .I32(10000)
             .U8(4)
             .Text("Game.Item")
             .I32(2)
             .U8(14)
             .I32(10000)
             .End()
             .b,
         10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value v;
        ASSERT_NO_THROW(v = S::Deserialize(c.bytes));
        auto a = v.As<S::ArrayBase>();
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->Length(), c.length);
        EXPECT_TRUE(a->GetItem(0).IsNull());
        EXPECT_TRUE(a->GetItem(c.length - 1).IsNull());
    }
}

TEST_F(BinaryFormatter, AReferenceMayPointForward) {
    Bytes bytes = Stream().Header().U8(16).I32(1).I32(1).U8(9).I32(5).GameLibrary(2).ItemClass(5).U8(10).I32(8).End().b;
    auto a = S::Deserialize(bytes).As<Array<Value>>();
    ASSERT_NE(a, nullptr);
    auto item = a->Items[0].As<Item>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->count, 8);
}

struct BadCase {
    const char* name;
    Bytes bytes;
};

// Each stream is malformed or hostile in one way; each must be refused with the
// serialization error and nothing else.
TEST_F(BinaryFormatter, MalformedAndHostileStreamsAreRefused) {
    auto item = [](auto&& tail) { return tail(Stream().Header().GameLibrary().ItemClass(1)).End().b; };
    const BadCase cases[] = {
        {"empty", {}},
        {"no header", Stream().U8(11).b},
        {"version 2", Stream().U8(0).I32(1).I32(-1).I32(2).I32(0).End().b},
        {"no end record", Stream().Header().U8(6).I32(1).Text("x").b},
        {"no root", Stream().Header(7).U8(6).I32(1).Text("x").End().b},
        {"method call", Stream().Header().U8(21).I32(0x14).End().b},
        {"method return", Stream().Header().U8(22).I32(0x11).End().b},
        {"unknown record", Stream().Header().U8(19).End().b},
        {"record 255", Stream().Header().U8(255).End().b},
        {"reference at top", Stream().Header().U8(9).I32(1).End().b},
        {"text longer than stream", Stream().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).End().b},
        {"text length out of range",
         Stream().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).End().b},
        {"string id 0", Stream().Header(0).U8(6).I32(0).Text("x").End().b},
        {"duplicate id", Stream().Header().U8(6).I32(1).Text("x").U8(6).I32(1).Text("y").End().b},
        {"array length beyond stream", Stream().Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).End().b},
        {"negative array length", Stream().Header().U8(16).I32(1).I32(-1).End().b},
        {"a run of 2^27 nulls", Stream().Header().U8(16).I32(1).I32(1 << 27).U8(14).I32(1 << 27).End().b},
        {"a run of 2^27 texts", Stream().Header().U8(17).I32(1).I32(1 << 27).U8(14).I32(1 << 27).End().b},
        {"many arrays of 2^20 nulls",
         [] {
             Stream s;
             s.Header();
             for (int32_t id = 1; id <= 300; ++id) s.U8(16).I32(id).I32(1 << 20).U8(14).I32(1 << 20);
             return s.End().b;
         }()},
        {"null run past the array", Stream().Header().U8(16).I32(1).I32(2).U8(13).U8(3).End().b},
        {"empty null run", Stream().Header().U8(16).I32(1).I32(1).U8(13).U8(0).End().b},
        {"member count past the limit",
         [] {
             Bytes b = Stream().Header().GameLibrary().U8(5).I32(1).Text("Game.Item").I32(5000).b;
             b.resize(b.size() + 5000, 0);
             return b;
         }()},
        {"member count beyond stream",
         Stream().Header().GameLibrary().U8(5).I32(1).Text("Game.Item").I32(0x7FFFFFF0).End().b},
        {"library not defined", Stream().Header().ItemClass(1).U8(10).I32(1).End().b},
        {"unknown library", Stream().Header().U8(12).I32(2).Text("Elsewhere").ItemClass(1).U8(10).I32(1).End().b},
        {"type not registered", Stream().Header().GameLibrary().U8(5).I32(1).Text("Game.Nope").I32(0).I32(2).End().b},
        {"type in another unit",
         Stream().Header().GameLibrary().U8(5).I32(1).Text("DOJRemotingMetadata.Address").I32(0).I32(2).End().b},
        {"member missing", Stream()
                               .Header()
                               .GameLibrary()
                               .U8(5)
                               .I32(1)
                               .Text("Game.Item")
                               .I32(1)
                               .Text("name")
                               .U8(1)
                               .I32(2)
                               .U8(10)
                               .End()
                               .b},
        {"member unknown", Stream()
                               .Header()
                               .GameLibrary()
                               .U8(5)
                               .I32(1)
                               .Text("Game.Item")
                               .I32(2)
                               .Text("name")
                               .Text("cnt")
                               .U8(1)
                               .U8(0)
                               .U8(8)
                               .I32(2)
                               .U8(10)
                               .I32(0)
                               .End()
                               .b},
        {"member twice", Stream()
                             .Header()
                             .GameLibrary()
                             .U8(5)
                             .I32(1)
                             .Text("Game.Item")
                             .I32(2)
                             .Text("name")
                             .Text("name")
                             .U8(1)
                             .U8(1)
                             .I32(2)
                             .U8(10)
                             .U8(10)
                             .End()
                             .b},
        {"member of another primitive", Stream()
                                            .Header()
                                            .GameLibrary()
                                            .U8(5)
                                            .I32(1)
                                            .Text("Game.Item")
                                            .I32(2)
                                            .Text("name")
                                            .Text("count")
                                            .U8(1)
                                            .U8(0)
                                            .U8(7)
                                            .I32(2)
                                            .U8(10)
                                            .U8(0)
                                            .U8(0)
                                            .End()
                                            .b},
        {"text member holding a number", item([](Stream& s) -> Stream& { return s.U8(8).U8(8).I32(3).I32(0); })},
        {"text member holding an object", Stream().Header().GameLibrary().ItemClass(1).U8(9).I32(1).I32(0).End().b},
        {"reference to nothing", item([](Stream& s) -> Stream& { return s.U8(9).I32(99).I32(0); })},
        {"negative reference", item([](Stream& s) -> Stream& { return s.U8(9).I32(-1).I32(0); })},
        {"primitive member null", Stream().Header().GameLibrary().ItemClass(1).U8(13).U8(2).End().b},
        {"null run past the members", Stream().Header().GameLibrary().ItemClass(1).U8(14).I32(9).End().b},
        {"boolean of 2",
         Stream().Header().U8(4).I32(1).Text("System.Boolean").I32(1).Text("m_value").U8(0).U8(1).U8(2).End().b},
        {"system class", Stream().Header().U8(4).I32(1).Text("System.Version").I32(0).End().b},
        {"boxed value under another name",
         Stream().Header().U8(4).I32(1).Text("System.Int32").I32(1).Text("value").U8(0).U8(8).I32(1).End().b},
        {"decimal",
         Stream().Header().U8(4).I32(1).Text("System.Decimal").I32(1).Text("m_value").U8(0).U8(5).Text("1").End().b},
        {"date", Stream().Header().U8(16).I32(1).I32(1).U8(8).U8(13).I32(0).I32(0).End().b},
        {"char of four bytes",
         Stream().Header().U8(16).I32(1).I32(1).U8(8).U8(3).U8(0xF0).U8(0x9F).U8(0x98).U8(0x80).End().b},
        {"char surrogate", Stream().Header().U8(16).I32(1).I32(1).U8(8).U8(3).U8(0xED).U8(0xA0).U8(0x80).End().b},
        {"jagged array", Stream().Header().U8(7).I32(1).U8(1).I32(1).I32(1).U8(2).U8(10).End().b},
        {"array of rank 2", Stream().Header().U8(7).I32(1).U8(0).I32(2).I32(1).I32(1).U8(2).U8(10).End().b},
        {"array of an unregistered class",
         Stream().Header().GameLibrary().U8(7).I32(1).U8(0).I32(1).I32(0).U8(4).Text("Game.Player").I32(2).End().b},
        {"array item of another type", Stream().Header().U8(17).I32(1).I32(1).U8(8).U8(8).I32(1).End().b},
        {"class id reused without metadata", Stream().Header().U8(1).I32(1).I32(7).End().b},
        {"class record of an array type",
         Stream().Header().GameLibrary().U8(5).I32(1).Text("Game.Item[]").I32(0).I32(2).End().b},
        {"negative id at top", Stream().Header(-1).U8(6).I32(-1).Text("x").End().b},
        {"enum member of another type", Stream()
                                            .Header()
                                            .GameLibrary()
                                            .U8(5)
                                            .I32(1)
                                            .Text("Game.Color")
                                            .I32(1)
                                            .Text("value__")
                                            .U8(0)
                                            .U8(2)
                                            .I32(2)
                                            .U8(1)
                                            .End()
                                            .b},
    };
    for (const BadCase& c : cases) {
        try {
            S::Deserialize(c.bytes);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SerializationException&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

TEST_F(BinaryFormatter, EveryCutOfAValidStreamIsRefused) {
    Bytes bytes = S::Serialize(Value(FullPlayer()));
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(S::Deserialize(cut), SerializationException) << n;
    }
}

TEST_F(BinaryFormatter, InlineRecordsNestedTooDeeplyAreRefused) {
    auto nest = [](int depth) {
        Stream s;
        s.Header().GameLibrary();
        // Point (x, y, next): each "next" holds the next Point inline.
        s.U8(5)
            .I32(1)
            .Text("Game.Point")
            .I32(3)
            .Text("x")
            .Text("y")
            .Text("next")
            .U8(0)
            .U8(0)
            .U8(4)
            .U8(11)
            .U8(11)
            .Text("Game.Point")
            .I32(2)
            .I32(2);
        s.I32(0).I32(0);
        for (int i = 0; i < depth; ++i) s.U8(1).I32(-(i + 10)).I32(1).I32(0).I32(0);
        s.U8(10);
        return s.End().b;
    };
    EXPECT_NE(S::Deserialize(nest(10)).As<Point>(), nullptr);
    EXPECT_THROW(S::Deserialize(nest(200)), SerializationException);
}

}  // namespace
