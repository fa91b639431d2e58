#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/ReflectionMembers.h"
#include "platform/interp/CodeUnitLoader.h"
#include "platform/interp/SharedLibrary.h"

using namespace Platform;
using namespace Platform::Interp;

namespace {

std::vector<uint8_t> ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loaded once per process: a unit stays loaded, as game units do.
const CodeUnit& GoodUnit() {
    static const CodeUnit& u = LoadCodeUnit(ReadBytes(TEST_LIB_UNIT_GOOD));
    return u;
}

size_t UnitCount() { return TypeRegistry::CodeUnits().size(); }

}  // namespace

TEST(CodeUnitLoader, ALoadedUnitComesAfterTheUnitsLoadedBeforeWithItsTypesInOrder) {
    const auto before = TypeRegistry::CodeUnits();
    const bool loadedHere = TypeRegistry::FindUnit("Tests.Interp.Good") == nullptr;
    const CodeUnit& unit = GoodUnit();
    const auto after = TypeRegistry::CodeUnits();
    EXPECT_EQ(unit.Name(), String("Tests.Interp.Good"));
    if (loadedHere) {  // else an earlier test of this process loaded it
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        EXPECT_EQ(after.back(), &unit);
    }
    ASSERT_EQ(unit.Types().size(), 2u);
    EXPECT_EQ(unit.Types()[0]->FullName(), String("InterpGood.IGadget"));
    EXPECT_EQ(unit.Types()[1]->FullName(), String("InterpGood.Gadget"));
    // The types work: created through the registry, read by field name.
    const Type* gadget = TypeRegistry::FindByFullName("InterpGood.Gadget");
    ASSERT_NE(gadget, nullptr);
    EXPECT_TRUE(unit.Types()[0]->IsAssignableFrom(gadget));
    auto obj = gadget->CreateInstance();
    EXPECT_EQ(gadget->GetField("size", MemberSet::Instance)->GetValue(obj.get()), Value(int32_t{7}));
}

TEST(CodeUnitLoader, UnitsAreListedInTheOrderTheyWereLoaded) {
    const CodeUnit& first = GoodUnit();
    const CodeUnit& second = LoadCodeUnit(ReadBytes(TEST_LIB_UNIT_SECOND));
    const auto units = TypeRegistry::CodeUnits();
    auto at = [&](const CodeUnit* u) { return std::find(units.begin(), units.end(), u) - units.begin(); };
    EXPECT_LT(at(&first), at(&second));
    EXPECT_EQ(units.back(), &second);
}

TEST(CodeUnitLoader, TheLibraryIsMappedFromMemoryNotFromAFile) {
    GoodUnit();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    bool fromMemory = false;
    while (std::getline(maps, line))
        fromMemory = fromMemory || line.find("/memfd:orvane-code-unit") != std::string::npos;
    EXPECT_TRUE(fromMemory);
}

TEST(CodeUnitLoader, BytesThatAreNoSharedLibraryOfThisMachineFailAndRegisterNothing) {
    const std::vector<uint8_t> good = ReadBytes(TEST_LIB_UNIT_SECOND);
    std::vector<uint8_t> otherMachine = good;
    otherMachine[18] ^= 0x5a;  // e_machine
    std::vector<uint8_t> executableType = good;
    executableType[16] = 2;  // e_type: ET_EXEC
    std::vector<uint8_t> noProgramHeaders = good;
    noProgramHeaders[56] = noProgramHeaders[57] = 0;  // e_phnum
    std::vector<uint8_t> sectionsOutside = good;
    for (int i = 40; i < 48; ++i) sectionsOutside[i] = 0x7f;  // e_shoff
    std::vector<uint8_t> tooManySections = good;
    tooManySections[60] = tooManySections[61] = 0xff;  // e_shnum
    std::string text = "MZ this is not a library";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", std::vector<uint8_t>(text.begin(), text.end())},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3))},
        {"other machine", otherMachine},
        {"executable", executableType},
        {"no program headers", noProgramHeaders},
        {"section table outside the bytes", sectionsOutside},
        {"more sections than bytes", tooManySections},
    };
    for (const auto& c : cases) {
        const size_t before = UnitCount();
        EXPECT_THROW(LoadCodeUnit(c.bytes), BadImageFormatException) << c.what;
        EXPECT_EQ(UnitCount(), before) << c.what;
    }
}

TEST(CodeUnitLoader, ALibraryThatDoesNotDeclareItselfAUnitFailsAndRegistersNothing) {
    const size_t before = UnitCount();
    try {
        LoadCodeUnit(ReadBytes(TEST_LIB_NOT_A_UNIT));
        FAIL() << "loaded";
    } catch (const BadImageFormatException& e) {
        EXPECT_EQ(e.Message(), String("The library does not declare itself a code unit of this platform."));
    }
    EXPECT_EQ(UnitCount(), before);
}

TEST(CodeUnitLoader, ALibraryThatIsNoUnitNeverRunsItsCode) {
    EXPECT_THROW(LoadCodeUnit(ReadBytes(TEST_LIB_NOT_A_UNIT_REGISTERING)), BadImageFormatException);
    // Its static initialiser would have registered this unit.
    EXPECT_EQ(TypeRegistry::FindUnit("Tests.Interp.Sneaky"), nullptr);
}

TEST(SharedLibrary, ExportsFindsDefinedFunctionsOnlyWithoutLoading) {
    const auto unit = ReadBytes(TEST_LIB_UNIT_SECOND);
    const auto plain = ReadBytes(TEST_LIB_NOT_A_UNIT);
    EXPECT_TRUE(SharedLibrary::Exports(unit, "OrvaneCodeUnitInfo"));
    EXPECT_FALSE(SharedLibrary::Exports(plain, "OrvaneCodeUnitInfo"));
    EXPECT_TRUE(SharedLibrary::Exports(plain, "NotAUnitAnswer"));
    EXPECT_FALSE(SharedLibrary::Exports(plain, "NotAUnitAnswe"));  // a prefix is no match
    EXPECT_FALSE(SharedLibrary::Exports(unit, "__cxa_finalize"));  // referenced, not defined
    EXPECT_THROW(SharedLibrary::Exports({}, "x"), BadImageFormatException);
}

TEST(CodeUnitLoader, AUnitWithAnInvalidNameIsRefusedBeforeItRegistersAnything) {
    const size_t before = UnitCount();
    EXPECT_THROW(LoadCodeUnit(ReadBytes(TEST_LIB_UNIT_BAD_NAME)), BadImageFormatException);
    EXPECT_EQ(UnitCount(), before);
    EXPECT_EQ(TypeRegistry::FindUnit("../Tests.Interp.BadName"), nullptr);
}

TEST(CodeUnitLoader, LoadingAUnitASecondTimeFailsAndLeavesTheFirstAsItWas) {
    const CodeUnit& unit = GoodUnit();
    const size_t before = UnitCount();
    try {
        LoadCodeUnit(ReadBytes(TEST_LIB_UNIT_GOOD));
        FAIL() << "loaded twice";
    } catch (const InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), String("Code unit 'Tests.Interp.Good' is already loaded."));
    }
    EXPECT_EQ(UnitCount(), before);
    EXPECT_EQ(unit.Types().size(), 2u);
    EXPECT_EQ(TypeRegistry::FindUnit("Tests.Interp.Good"), &unit);
}

TEST(CodeUnitLoader, AnErrorOfTheUnitsOwnRegistrationReachesTheCaller) {
    EXPECT_THROW(LoadCodeUnit(ReadBytes(TEST_LIB_UNIT_THROWING)), FormatException);
    // The unit keeps what it registered before failing; its code stays loaded.
    const CodeUnit* unit = TypeRegistry::FindUnit("Tests.Interp.Throwing");
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->Types().size(), 1u);
    EXPECT_NE(unit->Types()[0]->CreateInstance(), nullptr);
}

TEST(SharedLibrary, ALibraryFromBytesExportsItsSymbolsAndClosesWithTheHandle) {
    using Answer = int (*)();
    auto lib = SharedLibrary::FromBytes(ReadBytes(TEST_LIB_NOT_A_UNIT));
    auto answer = reinterpret_cast<Answer>(lib.Symbol("NotAUnitAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.Symbol("NoSuchSymbol"), nullptr);
}

TEST(SharedLibrary, LibrariesOpenedOneAfterAnotherFromBytesAreEachTheirOwn) {
    // Each is opened under its memory file's number, which the next may reuse.
    for (int round = 0; round < 3; ++round) {
        auto a = SharedLibrary::FromBytes(ReadBytes(TEST_LIB_NOT_A_UNIT));
        EXPECT_NE(a.Symbol("NotAUnitAnswer"), nullptr);
        a = SharedLibrary::FromBytes(ReadBytes(TEST_LIB_UNIT_BAD_NAME));
        EXPECT_EQ(a.Symbol("NotAUnitAnswer"), nullptr);
        EXPECT_NE(a.Symbol("BadNameRegistered"), nullptr);
    }
}
