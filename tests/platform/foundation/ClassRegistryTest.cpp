/*
 * Checks a registry that maps names to classes. Static ClassRegistration objects file a derived
 * class under a name and a base type before the tests run. ClassRegistry::make<Base> then builds a
 * fresh object by that name and hands it back as a shared pointer to that base. The tests cover
 * lookup, refusal of unknown names and of other bases, the rule that the first registration of a
 * name wins, and NSStringFromClass mapping a type back to its registered name.
 */
#include "platform/foundation/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

struct Shape {
    virtual ~Shape() = default;
    virtual std::string kind() const = 0;
};
struct Circle : Shape {
    std::string kind() const override { return "circle"; }
};
struct Other {
    virtual ~Other() = default;
};
// A second base first, so that the Shape part does not start where the object does.
struct Square : Other, Shape {
    std::string kind() const override { return "square"; }
};
struct Unregistered : Shape {
    std::string kind() const override { return "?"; }
};

// These registrations run during static initialization, so both names exist before any test body
// asks for them.
const ClassRegistration<Circle, Shape> circleClass("RegistryCircle");
const ClassRegistration<Square, Shape> squareClass("RegistrySquare");

TEST(ClassRegistry, MakesANewObjectOfTheNamedClassSeenAsItsBase) {
    auto circle = ClassRegistry::make<Shape>("RegistryCircle");
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->kind(), "circle");
    // Each make call builds a new object, so a second call never returns the same pointer as the
    // first.
    EXPECT_NE(ClassRegistry::make<Shape>("RegistryCircle"), circle);
    // Square's Shape part sits after its Other part, so getting "square" from kind() shows the
    // returned pointer is adjusted to the Shape subobject rather than left at the object's start.
    auto square = ClassRegistry::make<Shape>("RegistrySquare");
    ASSERT_TRUE(square);
    EXPECT_EQ(square->kind(), "square");
    EXPECT_TRUE(ClassRegistry::canMake<Shape>("RegistrySquare"));
}

TEST(ClassRegistry, UnknownNamesAndOtherBasesMakeNothing) {
    EXPECT_FALSE(ClassRegistry::make<Shape>("NoSuchClass"));
    EXPECT_FALSE(ClassRegistry::make<Shape>(""));
    EXPECT_FALSE(ClassRegistry::canMake<Shape>("NoSuchClass"));
    // Registered as a Shape, so not made as anything else.
    EXPECT_FALSE(ClassRegistry::make<Other>("RegistrySquare"));
    EXPECT_FALSE(ClassRegistry::canMake<Other>("RegistrySquare"));
}

TEST(ClassRegistry, ANameIsTakenOnce) {
    // add reports false when the name is already taken, and the next check shows the first
    // registration still answers for it.
    EXPECT_FALSE(ClassRegistry::add("RegistryCircle", typeid(Square), typeid(Shape), [] {
        return std::static_pointer_cast<void>(std::shared_ptr<Shape>(std::make_shared<Square>()));
    }));
    EXPECT_EQ(ClassRegistry::make<Shape>("RegistryCircle")->kind(), "circle");
}

TEST(ClassRegistry, ClassNamesAreTheRegisteredOnesElseTheCxxName) {
    EXPECT_EQ(NSStringFromClass<Circle>(), "RegistryCircle");
    EXPECT_EQ(NSStringFromClass<Square>(), "RegistrySquare");
    const std::string plain = NSStringFromClass<Unregistered>();
    EXPECT_NE(plain.find("Unregistered"), std::string::npos) << plain;
    // The C++ name of an unregistered class is not itself a registered name, so asking for it
    // makes nothing.
    EXPECT_FALSE(ClassRegistry::make<Shape>(plain));
}

} // namespace
