// The format document's worked example (a remote call of "SendAddress" with one
// Address argument), byte for byte. Its remoting records are refused; its object
// records, on their own, are exactly what the writer makes for the same graph.
#include <gtest/gtest.h>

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

Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One record per row, as the document lays the message out.
const Bytes kHeader = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                       0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kMethodCall = Cat({
    {0x15, 0x14, 0x00, 0x00, 0x00},  // BinaryMethodCall, MessageEnum NoContext | ArgsIsArray
    {0x12, 0x0B},
    Ascii("SendAddress"),
    {0x12, 0x6F},
    Ascii("DOJRemotingMetadata.MyServer, DOJRemotingMetadata, Version=1.0.2622.31326, "
          "Culture=neutral, PublicKeyToken=null"),
});
const Bytes kCallArray = {0x10, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // ArraySingleObject id 1, length 1
                          0x09, 0x02, 0x00, 0x00, 0x00};                         // MemberReference to 2
const Bytes kLibrary = Cat({{0x0C, 0x03, 0x00, 0x00, 0x00, 0x51}, Ascii(ExampleLibrary)});
const Bytes kAddressClass = Cat({
    {0x05, 0x02, 0x00, 0x00, 0x00, 0x1B},
    Ascii("DOJRemotingMetadata.Address"),
    {0x04, 0x00, 0x00, 0x00},
    {0x06},
    Ascii("Street"),
    {0x04},
    Ascii("City"),
    {0x05},
    Ascii("State"),
    {0x03},
    Ascii("Zip"),
    {0x01, 0x01, 0x01, 0x01},  // four String members
    {0x03, 0x00, 0x00, 0x00},  // LibraryId 3
});
const Bytes kStrings = Cat({
    {0x06, 0x04, 0x00, 0x00, 0x00, 0x11},
    Ascii("One Microsoft Way"),
    {0x06, 0x05, 0x00, 0x00, 0x00, 0x07},
    Ascii("Redmond"),
    {0x06, 0x06, 0x00, 0x00, 0x00, 0x02},
    Ascii("WA"),
    {0x06, 0x07, 0x00, 0x00, 0x00, 0x05},
    Ascii("98054"),
});
const Bytes kEnd = {0x0B};

// The response: header (root 0, header 0), BinaryMethodReturn with the text inline.
const Bytes kReturnMessage = Cat({
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x16, 0x11, 0x08, 0x00, 0x00, 0x12, 0x10},
    Ascii("Address received"),
    {0x0B},
});

std::shared_ptr<Address> ExampleAddress() {
    auto a = std::make_shared<Address>();
    a->Street = "One Microsoft Way";
    a->City = "Redmond";
    a->State = "WA";
    a->Zip = "98054";
    return a;
}

class WorkedExample : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
};

TEST_F(WorkedExample, TheMessageHasTheDocumentedLength) {
    // The frame that carries it in the remoting protocol gives its length as 0x174.
    EXPECT_EQ(Cat({kHeader, kMethodCall, kCallArray, kLibrary, kAddressClass, kStrings, kEnd}).size(), 0x174u);
}

TEST_F(WorkedExample, TheRemoteCallMessagesAreRefused) {
    Bytes call = Cat({kHeader, kMethodCall, kCallArray, kLibrary, kAddressClass, kStrings, kEnd});
    EXPECT_THROW(S::Deserialize(call), SerializationException);
    EXPECT_THROW(S::Deserialize(kReturnMessage), SerializationException);
}

TEST_F(WorkedExample, ItsObjectRecordsReadAsTheArgumentArray) {
    Bytes graph = Cat({kHeader, kCallArray, kLibrary, kAddressClass, kStrings, kEnd});
    Value root = S::Deserialize(graph);
    auto array = root.As<Array<Value>>();
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Items.size(), 1u);
    auto address = array->Items[0].As<Address>();
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->Street, String("One Microsoft Way"));
    EXPECT_EQ(address->City, String("Redmond"));
    EXPECT_EQ(address->State, String("WA"));
    EXPECT_EQ(address->Zip, String("98054"));
}

TEST_F(WorkedExample, TheWriterMakesTheSameBytesForTheSameGraph) {
    auto args = std::make_shared<Array<Value>>(std::vector<Value>{Value(ExampleAddress())});
    EXPECT_EQ(S::Serialize(Value(args)), Cat({kHeader, kCallArray, kLibrary, kAddressClass, kStrings, kEnd}));
}

}  // namespace
