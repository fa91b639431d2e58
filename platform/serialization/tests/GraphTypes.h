#pragma once
// The serializable types of the format tests, registered once per test binary:
// a game-like graph (players, items, a structure, enumerations, arrays) and the
// address class of the format document's worked example.
#include <cstdint>
#include <memory>

#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/serialization/Serializable.h"

namespace GraphTest {

using Platform::Object;
using Platform::String;
using Platform::Value;
using Platform::Serialization::Array;

enum class Color : int32_t { Red = 1, Green = 2, Blue = -7 };
enum class Rank : uint8_t { Low = 1, High = 200 };

struct Point : Object {
    float x = 0;
    float y = 0;
    std::shared_ptr<Point> next;  // a value type holding one of its kind: nesting without end
};

struct Item : Object {
    String name;
    int32_t count = 0;
};

struct Player : Object {
    int32_t level = 0;
    String name;
    std::shared_ptr<Item> weapon;
    std::shared_ptr<Item> offhand;
    std::shared_ptr<Player> buddy;
    Value any;
    Color color = Color::Red;
    Rank rank = Rank::Low;
    std::shared_ptr<Point> position;
    std::shared_ptr<Array<int32_t>> scores;
    std::shared_ptr<Array<String>> tags;
    std::shared_ptr<Array<Value>> bag;
    std::shared_ptr<Array<std::shared_ptr<Item>>> items;
    bool alive = false;
    double speed = 0;
    char16_t initial = u'?';
    int64_t gold = 0;
    uint16_t flags = 0;
};

// A derived class: its base's fields travel as "Player+level" and so on.
struct Hero : Player {
    String title;
};

// Registered, not marked: never written, never built.
struct Secret : Object {
    int32_t pin = 0;
};
// Same shape and name length as Secret, marked: its streams are patched into Secret's.
struct Public : Object {
    int32_t pin = 0;
};

// The worked example's class: four texts.
struct Address : Object {
    String Street, City, State, Zip;
};

inline const char* ExampleLibrary = "DOJRemotingMetadata, Version=1.0.2622.31326, Culture=neutral, PublicKeyToken=null";

inline void Register() {
    static const bool done = [] {
        using Platform::TypeRegistry;
        using Platform::Serialization::MarkSerializable;
        using Platform::Serialization::RegisterArrayOf;
        Platform::CodeUnit& u = TypeRegistry::LoadUnit("Game.Tests");
        MarkSerializable(TypeRegistry::Register<Color>(u, "Game", "Color"));
        MarkSerializable(TypeRegistry::Register<Rank>(u, "Game", "Rank"));
        MarkSerializable(TypeRegistry::Register<Point>(u, "Game", "Point").AsValueType())
            .REFLECT_FIELD(Point, x)
            .REFLECT_FIELD(Point, y)
            .REFLECT_FIELD(Point, next);
        MarkSerializable(TypeRegistry::Register<Item>(u, "Game", "Item"))
            .REFLECT_FIELD(Item, name)
            .REFLECT_FIELD(Item, count);
        RegisterArrayOf<Item>();
        MarkSerializable(TypeRegistry::Register<Player>(u, "Game", "Player"))
            .REFLECT_FIELD(Player, level)
            .REFLECT_FIELD(Player, name)
            .REFLECT_FIELD(Player, weapon)
            .REFLECT_FIELD(Player, offhand)
            .REFLECT_FIELD(Player, buddy)
            .REFLECT_FIELD(Player, any)
            .REFLECT_FIELD(Player, color)
            .REFLECT_FIELD(Player, rank)
            .REFLECT_FIELD(Player, position)
            .REFLECT_FIELD(Player, scores)
            .REFLECT_FIELD(Player, tags)
            .REFLECT_FIELD(Player, bag)
            .REFLECT_FIELD(Player, items)
            .REFLECT_FIELD(Player, alive)
            .REFLECT_FIELD(Player, speed)
            .REFLECT_FIELD(Player, initial)
            .REFLECT_FIELD(Player, gold)
            .REFLECT_FIELD(Player, flags);
        MarkSerializable(TypeRegistry::Register<Hero>(u, "Game", "Hero").Base<Player>()).REFLECT_FIELD(Hero, title);
        TypeRegistry::Register<Secret>(u, "Game", "Secret").REFLECT_FIELD(Secret, pin);
        MarkSerializable(TypeRegistry::Register<Public>(u, "Game", "Public")).REFLECT_FIELD(Public, pin);
        // Value types lose their factory at registration; asking for the type restores it.
        (void)Platform::TypeOf<Point>();

        Platform::CodeUnit& doj = TypeRegistry::LoadUnit("DOJRemotingMetadata");
        Platform::Serialization::SetLibraryName(doj, ExampleLibrary);
        MarkSerializable(TypeRegistry::Register<Address>(doj, "DOJRemotingMetadata", "Address"))
            .REFLECT_FIELD(Address, Street)
            .REFLECT_FIELD(Address, City)
            .REFLECT_FIELD(Address, State)
            .REFLECT_FIELD(Address, Zip);
        return true;
    }();
    (void)done;
}

}  // namespace GraphTest
