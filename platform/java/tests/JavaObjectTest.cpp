#include <gtest/gtest.h>

#include "platform/java/JavaClass.h"
#include "platform/java/JavaErrors.h"
#include "platform/java/tests/JavaTestVm.h"

using namespace Platform;
using namespace Platform::Java;

namespace {

class JavaObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaTest::EnsureVm();
        detail::ResetLookupLoader({ORVANE_JAVA_PROBE_JAR_PATH});
    }
};

TEST_F(JavaObjectTest, ObjectsAreMadeByConstructorAndTheirMethodsCalledByName) {
    auto locale = JavaClass::Find("java/util/Locale");
    auto zh = locale->New({String("zh")});
    ASSERT_TRUE(zh);
    EXPECT_EQ(zh->ClassName(), String("java.util.Locale"));
    EXPECT_EQ(zh->Call<String>("getLanguage"), String("zh"));
    auto us = locale->GetStatic<JavaObjectHandle>("US");
    EXPECT_EQ(zh->Call<String>("getDisplayLanguage", {JValue(us)}), String("Chinese"));
    EXPECT_EQ(us->Call<String>("getDisplayLanguage", {JValue(us)}), String("English"));
}

TEST_F(JavaObjectTest, ObjectsNullsAndObjectResultsFindTheirMethodThroughReflection) {
    auto probe = JavaClass::Find("com.felcor.qel.engine.probe.Probe");
    // describe(Object) takes a text, an object and a null; newList() returns an ArrayList.
    EXPECT_EQ(probe->CallStatic<String>("describe", {String("t")}), String("java.lang.String"));
    auto list = probe->CallStatic<JavaObjectHandle>("newList");
    EXPECT_TRUE(list->Call<bool>("add", {String("x")}));
    EXPECT_EQ(list->Call<int32_t>("size"), 1);
    EXPECT_THROW(list->Call<int32_t>("size", {true}), NoSuchMethodException);
    auto integer = JavaClass::Find("java.lang.Integer");
    EXPECT_EQ(integer->GetStatic<int32_t>("MAX_VALUE"), 2147483647);
    EXPECT_THROW(integer->GetStatic<int32_t>("NOPE"), NoSuchMethodException);
}

TEST_F(JavaObjectTest, ANullObjectCannotBeCalled) {
    auto probe = JavaClass::Find("com.felcor.qel.engine.probe.Probe");
    JavaObject none(JavaVm::Env(), nullptr);
    EXPECT_THROW(none.Call("toString"), NullReferenceException);
}

TEST_F(JavaObjectTest, HandlesAreCountedAndTheirReleaseOrderIsSeen) {
    const int64_t before = detail::LiveHandles();
    detail::TrackReleases(true);
    {
        auto cls = JavaClass::Find("java.util.Locale");
        auto obj = cls->New({String("fr")});
        EXPECT_EQ(detail::LiveHandles(), before + 2);
    }
    EXPECT_EQ(detail::LiveHandles(), before);
    EXPECT_EQ(detail::ReleaseLog(), (std::vector<std::string>{"object java.util.Locale", "class java.util.Locale"}));
    detail::TrackReleases(false);
}

}  // namespace
