/*
 * Tests the binary object-graph format from both ends: graphs are serialized and read back, and
 * streams put together byte by byte are handed to the reader. Stream appends to one buffer and
 * returns itself, so a chain of calls lists the records in the order they lie in the stream. The
 * fixture registers the graph types before each test and supplies a filled Player that several
 * tests use. Tests of bad input pass tables of named streams to ExpectRefused, which wants a
 * SerializationException from each and, where a case gives a reason, that text in the message.
 * When a stream is changed by hand, its lengths, counts and type codes must still agree, or it is
 * refused for something other than the case under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/serialization/BinaryFormatter.h"
#include "platform/serialization/NrbfFormat.h"
#include "platform/serialization/tests/GraphTypes.h"
#include "platform/tests/CorePrinters.h"

namespace {

using namespace GraphTest;
using Platform::SerializationException;
namespace S = Platform::Serialization;
using S::Nrbf::BinaryArrayType;
using S::Nrbf::BinaryType;
using S::Nrbf::PrimitiveType;
using S::Nrbf::Record;

using Bytes = std::vector<uint8_t>;

// Builds streams by hand, record by record, for the cases the writer never makes.
struct Stream {
    // The calls return Stream&, so `.b` at the end of a chain copies the bytes out before the
    // temporary Stream is destroyed.
    Bytes b;
    Stream& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Stream& I32(int32_t v) {
        // Low byte first, as the format stores integers: 1000 becomes E8 03 00 00. The cast to
        // uint32_t makes the shift plain for negative values too, so -1 gives four FF bytes.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Stream& Text(const std::string& s) {
        // The length prefix is in groups of seven bits whose top bit says that another group
        // follows, so this single byte holds for texts of up to 127 bytes. The library name below
        // has 65 bytes and gets the prefix 0x41.
        U8(static_cast<uint8_t>(s.size()));  // short texts only
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Stream& Rec(Record r) { return U8(static_cast<uint8_t>(r)); }
    Stream& Binary(BinaryType t) { return U8(static_cast<uint8_t>(t)); }
    Stream& Primitive(PrimitiveType t) { return U8(static_cast<uint8_t>(t)); }
    Stream& Shape(BinaryArrayType t) { return U8(static_cast<uint8_t>(t)); }
    // Root id, header id -1, format version major.0.
    Stream& Header(int32_t root = 1, int32_t major = 1) {
        // Seventeen bytes: the record code, then four integers. The root id therefore lies in
        // bytes 1 to 4, which one test relies on to change it in place.
        return Rec(Record::SerializedStreamHeader).I32(root).I32(-1).I32(major).I32(0);
    }
    Stream& GameLibrary(int32_t id = 2) {
        // The default id is the one ItemClass refers to, so the two can be chained without naming
        // it. The library must come before the first class that uses it.
        return Rec(Record::BinaryLibrary)
            .I32(id)
            .Text("Game.Tests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    }
    // The start of a class record with member types: its id, class name and member count.
    Stream& ClassHead(int32_t id, const std::string& name, int32_t members) {
        // The caller has to go on with that many member names, then as many type codes, then the
        // details some of those types need, and last the library id.
        return Rec(Record::ClassWithMembersAndTypes).I32(id).Text(name).I32(members);
    }
    Stream& SystemClassHead(int32_t id, const std::string& name, int32_t members) {
        // Laid out like ClassHead, except that no library id follows the member types.
        return Rec(Record::SystemClassWithMembersAndTypes).I32(id).Text(name).I32(members);
    }
    // A Game.Item record with its two members typed (String name, Int32 count).
    Stream& ItemClass(int32_t id, int32_t lib = 2) {
        // The type codes of both members come first and the details after them: String needs none,
        // Primitive needs its kind. The library id closes the description, and the values of name
        // and count must follow from the caller.
        return ClassHead(id, "Game.Item", 2)
            .Text("name")
            .Text("count")
            .Binary(BinaryType::String)
            .Binary(BinaryType::Primitive)
            .Primitive(PrimitiveType::Int32)
            .I32(lib);
    }
    // The start of a BinaryArray record: its id, shape, and one length per dimension.
    Stream& ArrayHead(int32_t id, BinaryArrayType shape, std::initializer_list<int32_t> lengths) {
        // The rank is taken from the number of lengths, so {10000} writes rank 1 and {1, 1} writes
        // rank 2 with two lengths. The item type has to follow from the caller.
        Rec(Record::BinaryArray).I32(id).Shape(shape).I32(static_cast<int32_t>(lengths.size()));
        for (int32_t n : lengths) I32(n);
        return *this;
    }
    // An object array of `length` items, the root's usual holder here.
    Stream& ObjectArray(int32_t id, int32_t length) { return Rec(Record::ArraySingleObject).I32(id).I32(length); }
    Stream& End() { return Rec(Record::MessageEnd); }
};

class BinaryFormatter : public ::testing::Test {
protected:
    // Runs before each test, so Register has to bear being called repeatedly in one process.
    void SetUp() override { Register(); }

    // Goes through both writer and reader, so a mistake that both make alike would cancel out. The
    // tests that compare or build raw bytes cover that side.
    static Value RoundTrip(const Value& v) { return S::Deserialize(S::Serialize(v)); }

    static std::shared_ptr<Player> FullPlayer() {
        // This one item ends up in four places: weapon, offhand, bag and items. That lets a test
        // check that a single object comes back and not several equal ones.
        auto sword = std::make_shared<Item>();
        sword->name = "sword";
        sword->count = 1;
        auto p = std::make_shared<Player>();
        p->level = 42;
        p->name = u"Zoë";
        p->weapon = sword;
        p->offhand = sword;  // the same object twice
        // The cast decides what the Value boxes: a 16-bit integer, where a plain -3 would be an
        // int.
        p->any = Value(int16_t(-3));
        p->color = Color::Blue;
        p->rank = Rank::High;
        p->position = std::make_shared<Point>();
        p->position->x = 1.5f;
        p->position->y = -2.25f;
        // A negative number and the largest int32_t, so that lost sign or high bytes would show.
        p->scores = std::make_shared<Array<int32_t>>(std::vector<int32_t>{3, -1, 2147483647});
        p->tags = std::make_shared<Array<String>>(std::vector<String>{String("a"), String(), p->name});
        // One array of "any object" with a boolean, a null, a text, a shared object and an
        // enumeration, so each item has to carry its own kind in the stream.
        p->bag = std::make_shared<Array<Value>>(
            std::vector<Value>{Value(true), Value(), Value(String("x")), Value(sword), Value(Color::Green)});
        // The null pointer in the middle checks that a gap does not shift the items after it.
        p->items = std::make_shared<Array<std::shared_ptr<Item>>>(
            std::vector<std::shared_ptr<Item>>{sword, nullptr, std::make_shared<Item>()});
        p->alive = true;
        // 0.1 has no exact binary form, so passing through a float on the way would change it.
        p->speed = 0.1;
        // U+0416 takes two bytes in UTF-8, so a reader that takes one byte per character would
        // fail here.
        p->initial = u'Ж';
        // Outside the range of 32 bits, so cutting it to four bytes would change it.
        p->gold = -9000000000LL;
        // This is 48879, above the int16_t maximum of 32767; read as a signed 16-bit number it
        // would come back negative.
        p->flags = 0xBEEF;
        return p;
    }
};

TEST_F(BinaryFormatter, AGraphOfEveryMemberKindReadsBackEqual) {
    // ASSERT is used for the pointers because it leaves the test on failure, before they are
    // dereferenced; the plain values use EXPECT so that one run reports all that differ.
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
    // Exact comparison is right for floats here: the four bytes are stored as they are, and 1.5
    // and -2.25 have exact binary forms.
    EXPECT_EQ(r->position->x, 1.5f);
    EXPECT_EQ(r->position->y, -2.25f);
    EXPECT_EQ(r->scores->Items, (std::vector<int32_t>{3, -1, 2147483647}));
    EXPECT_EQ(r->tags->Items, (std::vector<String>{String("a"), String(), String(u"Zoë")}));
    // Item 3, the shared sword, is left out below because its identity is checked in the next
    // test.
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
    // The player now holds itself. The writer has to refer back to the id it has already given
    // out, or it would never finish.
    p->buddy = p;
    auto r = RoundTrip(Value(p)).As<Player>();
    // This stands before the ASSERT below, which would leave the function on failure and keep the
    // cycle alive.
    p->buddy = nullptr;  // cycles of shared pointers are never freed: break them by hand
    ASSERT_NE(r, nullptr);
    // These compare pointers, not contents: two separate items both named "sword" would fail.
    EXPECT_EQ(r->weapon, r->offhand);
    EXPECT_EQ(r->buddy, r);
    EXPECT_EQ(r->bag->Items[3].As<Item>(), r->weapon);
    EXPECT_EQ(r->items->Items[0], r->weapon);
    // The graph that was read has a cycle of its own, which needs the same treatment.
    r->buddy = nullptr;
}

// The leak check of the test build fails this test if a cycle the caller never
// gets (objects the root does not reach, or a refused stream's) stays alive.
TEST_F(BinaryFormatter, CyclesOutsideTheReturnedGraphAreFreed) {
    // The player refers to itself, so once the reader has rebuilt it, dropping the last outside
    // pointer is not enough to free it.
    auto p = std::make_shared<Player>();
    p->buddy = p;
    Bytes bytes =
        S::Serialize(Value(std::make_shared<Array<Value>>(std::vector<Value>{Value(String("text")), Value(p)})));
    p->buddy = nullptr;
    // Byte 0 is the header's record code and byte 1 the low byte of the root id, so this one write
    // turns root 1 into root 2.
    bytes[1] = 2;  // the root becomes the text (id 2); the array and the player are left over
    EXPECT_EQ(S::Deserialize(bytes), Value(String("text")));

    // An array holding itself, then a reference to nothing: refused after the cycle was made.
    Bytes refused = Stream()
                        .Header()
                        .ObjectArray(1, 2)
                        .Rec(Record::MemberReference)
                        .I32(1)
                        .Rec(Record::MemberReference)
                        .I32(99)
                        .End()
                        .b;
    // By the time the unknown id 99 ends the reading, the array's first item already points to the
    // array, so the reader has to undo that link while it fails.
    EXPECT_THROW(S::Deserialize(refused), SerializationException);
}

TEST_F(BinaryFormatter, AStructureIsCopiedNotShared) {
    auto p = std::make_shared<Player>();
    p->position = std::make_shared<Point>();
    p->position->x = 7;
    // In the source graph both members hold the same Point object.
    p->any = Value(p->position);
    auto r = RoundTrip(Value(p)).As<Player>();
    ASSERT_NE(r->position, nullptr);
    auto other = r->any.As<Point>();
    ASSERT_NE(other, nullptr);
    // Unlike the shared Item above, a structure is a value: the two holders get separate objects
    // with equal contents.
    EXPECT_NE(other, r->position);
    EXPECT_EQ(other->x, 7);
}

TEST_F(BinaryFormatter, ATextHeldTwiceIsWrittenOnce) {
    auto p = std::make_shared<Player>();
    p->name = "unique-name";
    p->any = Value(p->name);  // the same text object
    Bytes bytes = S::Serialize(Value(p));
    // ASCII texts lie in the stream as plain bytes, so a search in the raw bytes is enough to find
    // them.
    std::string text(bytes.begin(), bytes.end());
    size_t first = text.find("unique-name");
    ASSERT_NE(first, std::string::npos);
    // The second search starts one byte past the first hit, so it finds only a further copy. The
    // second holder must then be a reference, which the last check shows is followed.
    EXPECT_EQ(text.find("unique-name", first + 1), std::string::npos);
    auto r = S::Deserialize(bytes).As<Player>();
    EXPECT_EQ(r->any, Value(String("unique-name")));
}

TEST_F(BinaryFormatter, BaseFieldsTravelUnderTheBaseName) {
    auto h = std::make_shared<Hero>();
    h->title = "the Bold";
    // level is a field of the base class Player, while title belongs to Hero itself.
    h->level = 9;
    Bytes bytes = S::Serialize(Value(h));
    std::string text(bytes.begin(), bytes.end());
    // The round trip alone would pass with any name that writer and reader agree on; this pins the
    // form the format prescribes, base name, plus sign, field name.
    EXPECT_NE(text.find("Player+level"), std::string::npos);
    auto r = S::Deserialize(bytes).As<Hero>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->title, String("the Bold"));
    EXPECT_EQ(r->level, 9);
}

TEST_F(BinaryFormatter, LaterInstancesOfAClassReuseItsFirstRecord) {
    auto a = std::make_shared<Array<std::shared_ptr<Item>>>(
        std::vector<std::shared_ptr<Item>>{std::make_shared<Item>(), std::make_shared<Item>()});
    // Only the second item differs from the default, so the last check fails if the shorter record
    // lost its values or took those of the first.
    a->Items[1]->count = 5;
    Bytes bytes = S::Serialize(Value(a));
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("count", text.find("count") + 1), std::string::npos);  // the member names once
    auto r = S::Deserialize(bytes).As<Array<std::shared_ptr<Item>>>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Items[1]->count, 5);
}

// The name only labels a failure; it is no part of what is written.
struct RootCase {
    const char* name = nullptr;
    Value value;
};

TEST_F(BinaryFormatter, EveryKindOfRootReadsBackEqual) {
    // The unsigned values lie above the largest signed number of their width: 200 over 127, 60000
    // over 32767, 4000000000 over 2147483647. A reader that took them as signed would return
    // negative numbers. The two texts that are not ASCII take two and three bytes for a character.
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
    // The whole stream is compared, 54 bytes: 17 of header, 36 for the class record and one for
    // the end. The value 5 stands right after the member's kind, since a system class names no
    // library.
    Bytes expected = Stream()
                         .Header()
                         .SystemClassHead(1, "System.Int32", 1)
                         .Text("m_value")
                         .Binary(BinaryType::Primitive)
                         .Primitive(PrimitiveType::Int32)
                         .I32(5)
                         .End()
                         .b;
    EXPECT_EQ(S::Serialize(Value(int32_t(5))), expected);
}

TEST_F(BinaryFormatter, ANullRootIsOneNullRecord) {
    // A null record carries no id, yet the header still names root 1. The null case in the table
    // above shows that the reader takes this as a null root.
    EXPECT_EQ(S::Serialize(Value()), Stream().Header().Rec(Record::ObjectNull).End().b);
}

TEST_F(BinaryFormatter, BytesAfterTheEndRecordAreNotRead) {
    Bytes bytes = S::Serialize(Value(String("new")));
    // 0xFF is no record code and is refused where it stands before the end record, so accepting it
    // here proves that reading stops at the end.
    bytes.insert(bytes.end(), {0xFF, 0x15, 0x00});
    EXPECT_EQ(S::Deserialize(bytes), Value(String("new")));
}

TEST_F(BinaryFormatter, AnUnmarkedTypeIsNeitherWrittenNorBuilt) {
    auto s = std::make_shared<Secret>();
    // Refused as the root itself, and below also when it is reached only through a member of a
    // marked type.
    EXPECT_THROW(S::Serialize(Value(s)), SerializationException);
    auto p = std::make_shared<Player>();
    p->any = Value(s);
    EXPECT_THROW(S::Serialize(Value(p)), SerializationException);

    // The writer will not produce a stream that names Secret, so one is made from the marked type
    // Public by changing the name in its bytes.
    Bytes bytes = S::Serialize(Value(std::make_shared<Public>()));
    std::string text(bytes.begin(), bytes.end());
    size_t at = text.find("Game.Public");
    ASSERT_NE(at, std::string::npos);
    // It has to be as long as the name it replaces, 11 bytes, so that the length prefix in front
    // of it and the records after it stay right.
    std::string patched = "Game.Secret";
    std::copy(patched.begin(), patched.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    EXPECT_THROW(S::Deserialize(bytes), SerializationException);
}

// What no UTF-8 form can carry is refused rather than written as U+FFFD.
TEST_F(BinaryFormatter, ALoneSurrogateIsNotWritten) {
    struct Case {
        const char* name = nullptr;
        Value value;
        const char* message = nullptr;
    };
    // A unit from D800 to DBFF counts only with one from DC00 to DFFF directly after it. The texts
    // break this in three ways: a low one alone, a high one with nothing after it, and both in
    // reversed order.
    const Case cases[] = {
        {"a character", Value(char16_t(0xD800)), "A lone surrogate cannot be written as a character."},
        {"a low surrogate in a text", Value(String(std::u16string{u'a', char16_t(0xDC00), u'b'})),
         "A text with a lone surrogate cannot be written."},
        {"a high surrogate ending a text", Value(String(std::u16string{u'a', char16_t(0xD83D)})),
         "A text with a lone surrogate cannot be written."},
        {"a pair in the wrong order", Value(String(std::u16string{char16_t(0xDE00), char16_t(0xD83D)})),
         "A text with a lone surrogate cannot be written."},
    };
    for (const Case& c : cases) {
        try {
            S::Serialize(c.value);
            // Reached only when Serialize returned. It records the failure without leaving the
            // test, so the other cases still run.
            ADD_FAILURE() << c.name << ": written";
        } catch (const SerializationException& e) {
            // The full message is compared because a character and a text are refused in different
            // words.
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
    // U+1F600 is the units D83D DE00, the very two that the last case holds the other way round.
    EXPECT_EQ(RoundTrip(Value(String(u"a\U0001F600b"))), Value(String(u"a\U0001F600b")));  // a pair is fine
}

TEST_F(BinaryFormatter, AStructureNestedWithoutEndIsRefused) {
    auto p = std::make_shared<Point>();
    // A class may hold itself, since the second meeting is written as a reference. A structure is
    // written out in full in each holder, so this one would have no end, and the writer must
    // notice that itself.
    p->next = p;
    EXPECT_THROW(S::Serialize(Value(p)), SerializationException);
    // Breaks the cycle so that the Point is freed; the EXPECT above lets the test go on to this
    // line even when it fails.
    p->next = nullptr;
}

TEST_F(BinaryFormatter, RecordsWithoutMemberTypesAreReadForRegisteredTypes) {
    // This kind of record gives the names and then the library id, but no member types, so the
    // reader has to take them from the registered type. The first 2 is the member count and the
    // second the library. The values follow the order of the names in the stream: 17 for count,
    // then the text for name.
    Bytes bytes = Stream()
                      .Header()
                      .GameLibrary()
                      .Rec(Record::ClassWithMembers)
                      .I32(1)
                      .Text("Game.Item")
                      .I32(2)
                      .Text("count")  // the names in another order than the type's
                      .Text("name")
                      .I32(2)
                      .I32(17)
                      .Rec(Record::BinaryObjectString)
                      .I32(3)
                      .Text("gem")
                      .End()
                      .b;
    auto item = S::Deserialize(bytes).As<Item>();
    ASSERT_NE(item, nullptr);
    // A reader that went by the declared order would try to take the number as the name.
    EXPECT_EQ(item->count, 17);
    EXPECT_EQ(item->name, String("gem"));
}

TEST_F(BinaryFormatter, NullRunsFillArraysAndMembers) {
    // The records add up to the six items: one text, a run of three nulls, a run of one, and the
    // reference. Nulls fill places 1 to 4 and the reference lands in place 5.
    Bytes bytes = Stream()
                      .Header()
                      .ObjectArray(1, 6)
                      .Rec(Record::BinaryObjectString)
                      .I32(2)
                      .Text("a")
                      .Rec(Record::ObjectNullMultiple256)
                      .U8(3)  // three nulls
                      .Rec(Record::ObjectNullMultiple)
                      .I32(1)  // one null
                      .Rec(Record::MemberReference)
                      .I32(2)  // the first string again
                      .End()
                      .b;
    auto a = S::Deserialize(bytes).As<Array<Value>>();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Items.size(), 6u);
    EXPECT_EQ(a->Items[0], Value(String("a")));
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(a->Items[static_cast<size_t>(i)].IsNull()) << i;
    EXPECT_EQ(a->Items[5], Value(String("a")));

    // A run also counts for members: one null takes the name, and the reader must then go on with
    // count, which is stored as a bare integer without a record code.
    Bytes members =
        Stream().Header().GameLibrary().ItemClass(1).Rec(Record::ObjectNullMultiple256).U8(1).I32(4).End().b;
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
    // Takes the stream by value and so extends its own copy. One byte holds a run of at most 255,
    // so 1000 items become three runs of 255 and one of 235, eight bytes in all.
    auto runs = [](Stream s, int32_t n) {
        while (n > 0) {
            const int32_t k = std::min(n, 255);
            s.Rec(Record::ObjectNullMultiple256).U8(static_cast<uint8_t>(k));
            // Takes off what was just written, so the runs add up to exactly n and the array is
            // neither short nor overrun.
            n -= k;
        }
        return s.End().b;
    };
    // The same holds for arrays of objects, texts and a registered class; the last one needs its
    // library and the class name in the array's head.
    const Case cases[] = {
        {"object[1000] in one run",
         Stream().Header().ObjectArray(1, 1000).Rec(Record::ObjectNullMultiple).I32(1000).End().b, 1000},
        {"object[100000] in one run",
         Stream().Header().ObjectArray(1, 100000).Rec(Record::ObjectNullMultiple).I32(100000).End().b, 100000},
        {"string[1000] in short runs", runs(Stream().Header().Rec(Record::ArraySingleString).I32(1).I32(1000), 1000),
         1000},
        {"Item[10000] in one run",
         Stream()
             .Header()
             .GameLibrary()
             .ArrayHead(1, BinaryArrayType::Single, {10000})
             .Binary(BinaryType::Class)
             .Text("Game.Item")
             .I32(2)
             .Rec(Record::ObjectNullMultiple)
             .I32(10000)
             .End()
             .b,
         10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the macro so that the result can still be used after it.
        Value v;
        ASSERT_NO_THROW(v = S::Deserialize(c.bytes));
        // Going through ArrayBase lets one loop check arrays of three different element types.
        auto a = v.As<S::ArrayBase>();
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->Length(), c.length);
        EXPECT_TRUE(a->GetItem(0).IsNull());
        // The last place, length - 1, shows that the run reached the end of the array.
        EXPECT_TRUE(a->GetItem(c.length - 1).IsNull());
    }
}

TEST_F(BinaryFormatter, AReferenceMayPointForward) {
    // When the reader meets the reference, no record has the id 5 yet, so it has to remember the
    // place and fill it once the item arrives. The library and the item stand after the array, at
    // the top level of the stream.
    Bytes bytes = Stream()
                      .Header()
                      .ObjectArray(1, 1)
                      .Rec(Record::MemberReference)
                      .I32(5)
                      .GameLibrary(2)
                      .ItemClass(5)
                      .Rec(Record::ObjectNull)
                      .I32(8)
                      .End()
                      .b;
    auto a = S::Deserialize(bytes).As<Array<Value>>();
    ASSERT_NE(a, nullptr);
    // Reading the item through the array shows that the place was really filled, not merely that
    // the stream was accepted.
    auto item = a->Items[0].As<Item>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->count, 8);
}

// A stream malformed or hostile in one way, and the reason the refusal gives
// (empty: any reason).
struct BadCase {
    const char* name;
    Bytes bytes;
    const char* reason = "";
};

// Each stream must be refused with the serialization error and nothing else.
void ExpectRefused(std::initializer_list<BadCase> cases) {
    for (const BadCase& c : cases) {
        try {
            S::Deserialize(c.bytes);
            // The stream was read without an error, which is a failure here.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SerializationException& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        } catch (const std::exception& e) {
            // Errors from further down, such as std::bad_alloc or std::out_of_range, must not
            // reach the caller of Deserialize, so they fail the case.
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

// A stream of one Game.Item whose member values are `values`.
template <class F>
Bytes ItemWith(F values) {
    // The class description is complete when `values` is called. It has to write the value of name
    // and then that of count, unless leaving one out is the point of the case.
    Stream s;
    s.Header().GameLibrary().ItemClass(1);
    values(s);
    return s.End().b;
}

// A stream whose root is an object array holding one character, stored as `bytes`.
Bytes CharacterOf(const Bytes& bytes, bool end = true) {
    // The bytes go in unchecked and without a length, since a character is stored as its bare
    // UTF-8 form. With `end` false the stream stops right after them, which lets a test cut it
    // inside the character.
    Stream s;
    s.Header().ObjectArray(1, 1).Rec(Record::MemberPrimitiveTyped).Primitive(PrimitiveType::Char);
    for (uint8_t b : bytes) s.U8(b);
    return end ? s.End().b : s.b;
}

TEST_F(BinaryFormatter, AStreamWithoutHeaderOfVersionOneEndRecordOrRootIsRefused) {
    // Each stream lacks one thing. The version case is complete but for its major version 2; the
    // one without an end record holds a whole root text; the last holds a text with id 1 while the
    // header asks for root 7.
    ExpectRefused({
        {"empty", {}},
        {"no header", Stream().End().b},
        {"version 2", Stream().Header(1, 2).End().b},
        {"no end record", Stream().Header().Rec(Record::BinaryObjectString).I32(1).Text("x").b},
        {"no root", Stream().Header(7).Rec(Record::BinaryObjectString).I32(1).Text("x").End().b},
    });
}

TEST_F(BinaryFormatter, RemotingRecordsUnknownRecordsAndAReferenceAtTheTopAreRefused) {
    // The reference is a valid record inside an array or a member, but at the top there is no
    // place for it to fill.
    ExpectRefused({
        // The message flags after each remoting record: no context, arguments in an array; no context, no arguments.
        {"method call", Stream().Header().Rec(Record::MethodCall).I32(0x14).End().b},
        {"method return", Stream().Header().Rec(Record::MethodReturn).I32(0x11).End().b},
        // Codes that no record kind has.
        {"unknown record", Stream().Header().U8(19).End().b},
        {"record 255", Stream().Header().U8(255).End().b},
        {"reference at top", Stream().Header().Rec(Record::MemberReference).I32(1).End().b},
    });
}

TEST_F(BinaryFormatter, IdsThatAreNotPositiveOrAreUsedTwiceOrNameNoRecordAreRefused) {
    // The headers of the first two cases name the same bad id as the text, so the root is not what
    // is missing. ClassWithId has the new id 1 and points to the class of record 7, which does not
    // exist. In the reference cases the 0 at the end is the value of count, so the item is
    // otherwise complete.
    ExpectRefused({
        {"string id 0", Stream().Header(0).Rec(Record::BinaryObjectString).I32(0).Text("x").End().b},
        {"negative id at top", Stream().Header(-1).Rec(Record::BinaryObjectString).I32(-1).Text("x").End().b},
        {"duplicate id", Stream()
                             .Header()
                             .Rec(Record::BinaryObjectString)
                             .I32(1)
                             .Text("x")
                             .Rec(Record::BinaryObjectString)
                             .I32(1)
                             .Text("y")
                             .End()
                             .b},
        {"class id reused without metadata", Stream().Header().Rec(Record::ClassWithId).I32(1).I32(7).End().b},
        {"reference to nothing", ItemWith([](Stream& s) { s.Rec(Record::MemberReference).I32(99).I32(0); })},
        {"negative reference", ItemWith([](Stream& s) { s.Rec(Record::MemberReference).I32(-1).I32(0); })},
    });
}

TEST_F(BinaryFormatter, LengthsAndCountsBeyondTheStreamOrTheirLimitAreRefused) {
    // FF FF FF 7F is 28 one bits, a length of 268435455 that is valid but not there. With a fifth
    // byte it is 35 one bits, 34359738367, more than an int32_t holds. The array claims 2147483647
    // integers with one byte left to read. Such claims must be refused before memory is set aside
    // for them.
    ExpectRefused({
        // Text lengths are 7-bit groups, low group first.
        {"text longer than stream",
         Stream().Header().Rec(Record::BinaryObjectString).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).End().b},
        {"text length out of range",
         Stream().Header().Rec(Record::BinaryObjectString).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).End().b},
        {"array length beyond stream", Stream()
                                           .Header()
                                           .Rec(Record::ArraySinglePrimitive)
                                           .I32(1)
                                           .I32(0x7FFFFFFF)
                                           .Primitive(PrimitiveType::Int32)
                                           .End()
                                           .b},
        {"negative array length", Stream().Header().ObjectArray(1, -1).End().b},
        {"member count past the limit",
         [] {
             Bytes b = Stream().Header().GameLibrary().ClassHead(1, "Game.Item", 5000).b;
             // Enough zero bytes follow for 5000 empty names, so it is the limit on the count that
             // has to refuse this stream, not a lack of bytes. The next case has the lack of
             // bytes.
             b.resize(b.size() + 5000, 0);
             return b;
         }()},
        {"member count beyond stream", Stream().Header().GameLibrary().ClassHead(1, "Game.Item", 0x7FFFFFF0).End().b},
    });
}

TEST_F(BinaryFormatter, GraphsLargerThanTheMemoryBudgetAreRefusedBeforeTheyAreBuilt) {
    // 2^27 is 134217728 items, which the stream pays for with a run record of five bytes. The
    // length therefore cannot be judged by the bytes left, as it is for integers, and has to be
    // measured by the memory the array would take.
    ExpectRefused({
        {"a run of 2^27 nulls",
         Stream().Header().ObjectArray(1, 1 << 27).Rec(Record::ObjectNullMultiple).I32(1 << 27).End().b},
        {"a run of 2^27 texts", Stream()
                                    .Header()
                                    .Rec(Record::ArraySingleString)
                                    .I32(1)
                                    .I32(1 << 27)
                                    .Rec(Record::ObjectNullMultiple)
                                    .I32(1 << 27)
                                    .End()
                                    .b},
        {"many arrays of 2^20 nulls",
         [] {
             Stream s;
             s.Header();
             // Each array is 128 times smaller than those above, but 300 of them make 314572800
             // items from 14 bytes apiece. The budget has to be counted over the whole stream, not
             // for one array.
             for (int32_t id = 1; id <= 300; ++id)
                 s.ObjectArray(id, 1 << 20).Rec(Record::ObjectNullMultiple).I32(1 << 20);
             return s.End().b;
         }()},
    });
}

TEST_F(BinaryFormatter, NullRunsThatPassTheirHolderOrHoldNothingAreRefused) {
    // The runs hold three nulls for two places, none at all, and nine for the two members of an
    // item. An empty run has to be an error too: it would fill nothing, so the reader would ask
    // for the same place again.
    ExpectRefused({
        {"null run past the array",
         Stream().Header().ObjectArray(1, 2).Rec(Record::ObjectNullMultiple256).U8(3).End().b},
        {"empty null run", Stream().Header().ObjectArray(1, 1).Rec(Record::ObjectNullMultiple256).U8(0).End().b},
        {"null run past the members", ItemWith([](Stream& s) { s.Rec(Record::ObjectNullMultiple).I32(9); })},
    });
}

TEST_F(BinaryFormatter, ClassesOfLibrariesOrTypesThisProcessDoesNotHaveAreRefused) {
    // Most of the class records here claim no members, and the array has length 0, so no member or
    // item can be the cause of the refusal. A type is sought in the unit that its library names,
    // so being known elsewhere does not help. Game.Item[] is registered, but as an array, which a
    // class record must not build.
    ExpectRefused({
        {"library not defined", Stream().Header().ItemClass(1).Rec(Record::ObjectNull).I32(1).End().b},
        {"unknown library", Stream()
                                .Header()
                                .Rec(Record::BinaryLibrary)
                                .I32(2)
                                .Text("Elsewhere")
                                .ItemClass(1)
                                .Rec(Record::ObjectNull)
                                .I32(1)
                                .End()
                                .b},
        {"type not registered", Stream().Header().GameLibrary().ClassHead(1, "Game.Nope", 0).I32(2).End().b},
        {"type in another unit",
         Stream().Header().GameLibrary().ClassHead(1, "DOJRemotingMetadata.Address", 0).I32(2).End().b},
        {"class record of an array type",
         Stream().Header().GameLibrary().ClassHead(1, "Game.Item[]", 0).I32(2).End().b},
        {"array of an unregistered class", Stream()
                                               .Header()
                                               .GameLibrary()
                                               .ArrayHead(1, BinaryArrayType::Single, {0})
                                               .Binary(BinaryType::Class)
                                               .Text("Game.Player")
                                               .I32(2)
                                               .End()
                                               .b},
    });
}

// Apart from the member in question the streams are well formed, with values that match the types
// they declare. A short would fit into an int, and a byte into the enumeration's Int32, but
// neither is widened: the declared kind has to be the member's own.
TEST_F(BinaryFormatter, ClassRecordsWhoseMembersDifferFromTheTypesAreRefused) {
    // Game.Item is (String name, Int32 count); Game.Color's one member is "value__", an Int32.
    ExpectRefused({
        {"member missing", Stream()
                               .Header()
                               .GameLibrary()
                               .ClassHead(1, "Game.Item", 1)
                               .Text("name")
                               .Binary(BinaryType::String)
                               .I32(2)
                               .Rec(Record::ObjectNull)
                               .End()
                               .b},
        {"member unknown", Stream()
                               .Header()
                               .GameLibrary()
                               .ClassHead(1, "Game.Item", 2)
                               .Text("name")
                               .Text("cnt")
                               .Binary(BinaryType::String)
                               .Binary(BinaryType::Primitive)
                               .Primitive(PrimitiveType::Int32)
                               .I32(2)
                               .Rec(Record::ObjectNull)
                               .I32(0)
                               .End()
                               .b},
        {"member twice", Stream()
                             .Header()
                             .GameLibrary()
                             .ClassHead(1, "Game.Item", 2)
                             .Text("name")
                             .Text("name")
                             .Binary(BinaryType::String)
                             .Binary(BinaryType::String)
                             .I32(2)
                             .Rec(Record::ObjectNull)
                             .Rec(Record::ObjectNull)
                             .End()
                             .b},
        {"member of another primitive", Stream()
                                            .Header()
                                            .GameLibrary()
                                            .ClassHead(1, "Game.Item", 2)
                                            .Text("name")
                                            .Text("count")
                                            .Binary(BinaryType::String)
                                            .Binary(BinaryType::Primitive)
                                            .Primitive(PrimitiveType::Int16)
                                            .I32(2)
                                            .Rec(Record::ObjectNull)
                                            .U8(0)
                                            .U8(0)
                                            .End()
                                            .b},
        {"enum member of another type", Stream()
                                            .Header()
                                            .GameLibrary()
                                            .ClassHead(1, "Game.Color", 1)
                                            .Text("value__")
                                            .Binary(BinaryType::Primitive)
                                            .Primitive(PrimitiveType::Byte)
                                            .I32(2)
                                            .U8(1)
                                            .End()
                                            .b},
    });
}

TEST_F(BinaryFormatter, ValuesOfAnotherKindThanTheirMemberOrItemAreRefused) {
    // Reference 1 is the item itself, so the name would point to an object that is no text. The
    // run of two nulls is right for the name and wrong for count, which cannot be null. For a
    // boolean the bytes 0 and 1 are the only forms, so 2 is refused rather than read as true.
    ExpectRefused({
        {"text member holding a number", ItemWith([](Stream& s) {
             s.Rec(Record::MemberPrimitiveTyped).Primitive(PrimitiveType::Int32).I32(3).I32(0);
         })},
        {"text member holding an object", ItemWith([](Stream& s) { s.Rec(Record::MemberReference).I32(1).I32(0); })},
        {"primitive member null", ItemWith([](Stream& s) { s.Rec(Record::ObjectNullMultiple256).U8(2); })},
        {"array item of another type", Stream()
                                           .Header()
                                           .Rec(Record::ArraySingleString)
                                           .I32(1)
                                           .I32(1)
                                           .Rec(Record::MemberPrimitiveTyped)
                                           .Primitive(PrimitiveType::Int32)
                                           .I32(1)
                                           .End()
                                           .b},
        {"boolean of 2", Stream()
                             .Header()
                             .SystemClassHead(1, "System.Boolean", 1)
                             .Text("m_value")
                             .Binary(BinaryType::Primitive)
                             .Primitive(PrimitiveType::Boolean)
                             .U8(2)
                             .End()
                             .b},
    });
}

TEST_F(BinaryFormatter, SystemClassesOtherThanABoxedPrimitiveAndDecimalOrDateValuesAreRefused) {
    // The second case differs from the accepted form of a boxed integer only in the member's name,
    // "value" for "m_value". The last two give the expected reason, so that they do not pass by
    // failing over something else: the decimal is stored as a text, the date as eight bytes.
    ExpectRefused({
        {"system class", Stream().Header().SystemClassHead(1, "System.Version", 0).End().b},
        {"boxed value under another name", Stream()
                                               .Header()
                                               .SystemClassHead(1, "System.Int32", 1)
                                               .Text("value")
                                               .Binary(BinaryType::Primitive)
                                               .Primitive(PrimitiveType::Int32)
                                               .I32(1)
                                               .End()
                                               .b},
        {"decimal",
         Stream()
             .Header()
             .SystemClassHead(1, "System.Decimal", 1)
             .Text("m_value")
             .Binary(BinaryType::Primitive)
             .Primitive(PrimitiveType::Decimal)
             .Text("1")
             .End()
             .b,
         "decimal, time-span and date values are not supported"},
        {"date",
         Stream()
             .Header()
             .ObjectArray(1, 1)
             .Rec(Record::MemberPrimitiveTyped)
             .Primitive(PrimitiveType::DateTime)
             .I32(0)
             .I32(0)
             .End()
             .b,
         "decimal, time-span and date values are not supported"},
    });
}

TEST_F(BinaryFormatter, ArraysOfMoreThanOneSimpleDimensionAreRefused) {
    // The jagged array has one dimension and one null item, so its shape alone rules it out. The
    // second has the accepted shape but two lengths, and its 1 by 1 items would need just the one
    // null that follows.
    ExpectRefused({
        {"jagged array", Stream()
                             .Header()
                             .ArrayHead(1, BinaryArrayType::Jagged, {1})
                             .Binary(BinaryType::Object)
                             .Rec(Record::ObjectNull)
                             .End()
                             .b},
        {"array of rank 2", Stream()
                                .Header()
                                .ArrayHead(1, BinaryArrayType::Single, {1, 1})
                                .Binary(BinaryType::Object)
                                .Rec(Record::ObjectNull)
                                .End()
                                .b},
    });
}

TEST_F(BinaryFormatter, ACharacterIsOneToThreeUtf8BytesOfOneUnitOutsideTheSurrogates) {
    struct Case {
        Bytes bytes;
        char16_t unit;
    };
    // The values sit on the borders of the forms: the first and last of two bytes, the first and
    // last of three, and the neighbours of the surrogates. ED 9F BF gives D000 + 07C0 + 003F =
    // D7FF, the last unit before them, and EE 80 80 gives E000, the first after them.
    const Case cases[] = {
        {{0x41}, u'A'},
        {{0xC2, 0x80}, u'\u0080'},
        {{0xDF, 0xBF}, u'\u07FF'},
        {{0xE0, 0xA0, 0x80}, u'\u0800'},
        {{0xED, 0x9F, 0xBF}, u'\uD7FF'},
        {{0xEE, 0x80, 0x80}, u'\uE000'},
        {{0xEF, 0xBF, 0xBF}, u'\uFFFF'},
    };
    for (const Case& c : cases) {
        auto a = S::Deserialize(CharacterOf(c.bytes)).As<Array<Value>>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Items.at(0), Value(c.unit)) << static_cast<int>(c.unit);
    }
}

TEST_F(BinaryFormatter, ACharacterOfAnotherFormIsRefusedWithItsReason) {
    // This reason is settled by the first byte alone, when it starts no form of one to three
    // bytes. The next is about the bytes after it, and the third is for a stream that stops too
    // early.
    const char* const notOne = "a character is not one UTF-8 character of 16 bits";
    const char* const invalid = "a character is not valid UTF-8";
    const char* const cut = "the stream ends inside a record";
    // F0 9F 98 80 is U+1F600, which needs two units. E0 9F BF gives 07FF, which fits in two bytes,
    // and ED A0 80 gives the surrogate D800. The cuts fix the order of the checks: 41 after E0 is
    // no continuation and is refused before the third byte is missed, while 80 is one, so E0 80
    // runs into the end before its value can be judged as overlong.
    ExpectRefused({
        {"four bytes", CharacterOf({0xF0, 0x9F, 0x98, 0x80}), notOne},
        {"an overlong lead", CharacterOf({0xC0, 0x80}), notOne},
        {"a continuation byte as lead", CharacterOf({0x80}), notOne},
        {"a lead byte never used", CharacterOf({0xFF}), notOne},
        {"a second byte that is no continuation", CharacterOf({0xC2, 0x41}), invalid},
        {"a third byte that is no continuation", CharacterOf({0xE4, 0xB8, 0xC0}), invalid},
        {"an overlong three-byte form", CharacterOf({0xE0, 0x9F, 0xBF}), invalid},
        {"a surrogate", CharacterOf({0xED, 0xA0, 0x80}), invalid},
        // The stream's end inside the form, or a wrong byte before it.
        {"cut after the lead", CharacterOf({0xE4}, false), cut},
        {"cut before the third byte", CharacterOf({0xE0, 0x80}, false), cut},
        {"a wrong byte before the cut", CharacterOf({0xE0, 0x41}, false), invalid},
        {"nothing after the type code", CharacterOf({}, false), cut},
    });
}

TEST_F(BinaryFormatter, EveryCutOfAValidStreamIsRefused) {
    Bytes bytes = S::Serialize(Value(FullPlayer()));
    // Tries each proper prefix, from no bytes at all to the stream without its last byte, the end
    // record. Writing n + 1 on the left avoids size() - 1, which would wrap around for an empty
    // buffer.
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        // The number printed on failure is the length of the cut that was wrongly accepted.
        EXPECT_THROW(S::Deserialize(cut), SerializationException) << n;
    }
}

TEST_F(BinaryFormatter, InlineRecordsNestedTooDeeplyAreRefused) {
    auto nest = [](int depth) {
        Stream s;
        // The outermost Point carries the full description, which the nested ones reuse through
        // its id 1. After the type codes come the details in member order: two Single kinds, then
        // the class name and library of next. The last 2 is the library of the record itself.
        s.Header().GameLibrary();
        // Point (x, y, next): each "next" holds the next Point inline.
        s.ClassHead(1, "Game.Point", 3)
            .Text("x")
            .Text("y")
            .Text("next")
            .Binary(BinaryType::Primitive)
            .Binary(BinaryType::Primitive)
            .Binary(BinaryType::Class)
            .Primitive(PrimitiveType::Single)
            .Primitive(PrimitiveType::Single)
            .Text("Game.Point")
            .I32(2)
            .I32(2);
        // The x and y of the outermost Point; four zero bytes are the float 0. Its next is still
        // open and takes whatever record follows.
        s.I32(0).I32(0);
        // Each round fills the open next with a Point that has its own id, -10, -11 and so on, the
        // class of record 1, and zero for x and y. That leaves its own next open for the following
        // round. Negative ids are refused at the top level but are allowed for records held
        // inline, as the depth of 10 shows.
        for (int i = 0; i < depth; ++i) s.Rec(Record::ClassWithId).I32(-(i + 10)).I32(1).I32(0).I32(0);
        // Closes the innermost next, so all the records are complete at any depth.
        s.Rec(Record::ObjectNull);
        return s.End().b;
    };
    // The shallow stream is built by the same code and must be read, so the refusal at 200 can be
    // put down to the depth. Without such a limit, a reader that calls itself for each inline
    // record could run out of stack.
    EXPECT_NE(S::Deserialize(nest(10)).As<Point>(), nullptr);
    EXPECT_THROW(S::Deserialize(nest(200)), SerializationException);
}

}  // namespace
