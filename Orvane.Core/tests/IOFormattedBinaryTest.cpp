#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "IOTestSupport.h"
#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/io/FileStream.h"
#include "platform/serialization/Serializable.h"

using Orvane::Utility::IO;
using Platform::SerializationException;
using Platform::String;
using Platform::Value;
namespace fs = std::filesystem;

namespace {

// A game's save: a few fields, and an item that two saves may share.
struct SaveItem : Platform::Object {
    String name;
    int32_t count = 0;
};
struct Save : Platform::Object {
    int32_t level = 0;
    String name;
    std::shared_ptr<SaveItem> item;
    std::shared_ptr<Save> previous;
};

void RegisterSaveTypes() {
    static const bool done = [] {
        using Platform::TypeRegistry;
        using Platform::Serialization::MarkSerializable;
        Platform::CodeUnit& u = TypeRegistry::LoadUnit("IO.Tests");
        MarkSerializable(TypeRegistry::Register<SaveItem>(u, "IOTests", "SaveItem"))
            .REFLECT_FIELD(SaveItem, name)
            .REFLECT_FIELD(SaveItem, count);
        MarkSerializable(TypeRegistry::Register<Save>(u, "IOTests", "Save"))
            .REFLECT_FIELD(Save, level)
            .REFLECT_FIELD(Save, name)
            .REFLECT_FIELD(Save, item)
            .REFLECT_FIELD(Save, previous);
        return true;
    }();
    (void)done;
}

class IOFormattedBinary : public OrvaneTest::IOTest {
protected:
    void SetUp() override {
        IOTest::SetUp();
        RegisterSaveTypes();
    }
    // Two saves sharing one item; `name` long enough to make the stream as large as wanted.
    static std::shared_ptr<Save> Graph(const String& name) {
        auto item = std::make_shared<SaveItem>();
        item->name = "sword";
        item->count = 3;
        auto first = std::make_shared<Save>();
        first->level = 1;
        first->name = "first";
        first->item = item;
        auto second = std::make_shared<Save>();
        second->level = 2;
        second->name = name;
        second->item = item;
        second->previous = first;
        return second;
    }
};

TEST_F(IOFormattedBinary, AGraphWrittenReadsBackWithItsSharedObjectShared) {
    EXPECT_TRUE(IO::WriterFormattedBinary(P("saves/slot.dat"), Value(Graph("second"))));
    const auto back = IO::ReadFormattedBinary(P("saves/slot.dat")).As<Save>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->level, 2);
    EXPECT_EQ(back->name, String("second"));
    ASSERT_TRUE(back->previous && back->item);
    EXPECT_EQ(back->previous->name, String("first"));
    EXPECT_EQ(back->item, back->previous->item);
    EXPECT_EQ(back->item->count, 3);
}

TEST_F(IOFormattedBinary, TheFileHoldsExactlyTheNewStreamAfterALargerOne) {
    IO::WriterFormattedBinary(P("slot.dat"), Value(Graph(String(std::string(5000, 'x')))));
    const auto large = fs::file_size(tmp / "slot.dat");
    IO::WriterFormattedBinary(P("slot.dat"), Value(Graph("small")));
    EXPECT_LT(fs::file_size(tmp / "slot.dat"), large - 4000);
    EXPECT_EQ(IO::ReadFormattedBinary(P("slot.dat")).As<Save>()->name, String("small"));
}

TEST_F(IOFormattedBinary, TheFolderAndNameFormWritesInsideTheFolder) {
    EXPECT_TRUE(IO::WriterFormattedBinary(P("made"), "slot.dat", Value(Graph("n"))));
    EXPECT_EQ(IO::ReadFormattedBinary(P("made/slot.dat")).As<Save>()->name, String("n"));
}

TEST_F(IOFormattedBinary, NullAndBoxedPrimitiveRootsReadBack) {
    IO::WriterFormattedBinary(P("null.dat"), Value());
    EXPECT_TRUE(Has("null.dat"));
    EXPECT_TRUE(IO::ReadFormattedBinary(P("null.dat")).IsNull());
    IO::WriterFormattedBinary(P("int.dat"), Value(int32_t(42)));
    EXPECT_EQ(IO::ReadFormattedBinary(P("int.dat")), Value(int32_t(42)));
    IO::WriterFormattedBinary(P("text.dat"), Value(String("hi")));
    EXPECT_EQ(IO::ReadFormattedBinary(P("text.dat")), Value(String("hi")));
}

TEST_F(IOFormattedBinary, BytesBehindTheEndRecordAreNeverRead) {
    IO::WriterFormattedBinary(P("slot.dat"), Value(Graph("kept")));
    std::ofstream(tmp / "slot.dat", std::ios::binary | std::ios::app) << "remains of an older stream";
    EXPECT_EQ(IO::ReadFormattedBinary(P("slot.dat")).As<Save>()->name, String("kept"));
}

TEST_F(IOFormattedBinary, AFileThatIsNoStreamRaisesTheSerializationError) {
    Put("bad.dat", "not a stream at all");
    EXPECT_THROW(IO::ReadFormattedBinary(P("bad.dat")), SerializationException);
    Put("empty.dat", "");
    EXPECT_THROW(IO::ReadFormattedBinary(P("empty.dat")), SerializationException);
}

TEST_F(IOFormattedBinary, ReadAndWriteShareTheFileWithOtherSharedHandles) {
    IO::WriterFormattedBinary(P("slot.dat"), Value(Graph("a")));
    Platform::IO::FileStream other(P("slot.dat"), Platform::IO::FileMode::Open, Platform::IO::FileAccess::ReadWrite,
                                   Platform::IO::FileShare::ReadWrite);
    EXPECT_NO_THROW(IO::ReadFormattedBinary(P("slot.dat")));
    EXPECT_NO_THROW(IO::WriterFormattedBinary(P("slot.dat"), Value(Graph("b"))));
}

}  // namespace
