#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/engine/Scene.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaErrors.h"
#include "platform/java/tests/JavaTestVm.h"
#include "platform/tests/EngineFixture.h"

using namespace Platform;
using namespace Platform::Java;

namespace {

class JavaBridgeTest : public PlatformTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        JavaTest::EnsureVm();
        detail::ResetLookupLoader({ORVANE_JAVA_PROBE_JAR_PATH});
        detail::ClearLookupCounts();
        probe = JavaClass::Find("com.felcor.qel.engine.probe.Probe");
    }
    std::shared_ptr<JavaClass> probe;
};

TEST_F(JavaBridgeTest, EachArgumentAndResultKindCrossesWithItsOwnSignature) {
    EXPECT_TRUE(probe->CallStatic<bool>("isText", {String("x")}));
    EXPECT_FALSE(probe->CallStatic<bool>("isText", {String()}));
    EXPECT_FALSE(probe->CallStatic<bool>("not", {true}));
    EXPECT_EQ(probe->CallStatic<int32_t>("twice", {int32_t{-21}}), -42);
    EXPECT_EQ(probe->CallStatic<int64_t>("plusOne", {int64_t{4'000'000'000}}), 4'000'000'001);
    EXPECT_EQ(probe->CallStatic<float>("half", {3.0f}), 1.5f);
    EXPECT_EQ(probe->CallStatic<String>("mixed", {String("a"), 0.5f, int32_t{7}, false}), String("a|0.5|7|false"));
    EXPECT_EQ(probe->CallStatic<String>("sum", {LongArray{100, 200}, int32_t{-1}}), String("2|300|-1"));
    EXPECT_EQ(probe->CallStatic<String>("sum", {LongArray(nullptr), int32_t{3}}), String("null|3"));
    probe->CallStatic("touch");
    EXPECT_EQ(JavaClass::Signature(std::vector<JValue>{String("a"), true, int64_t{1}, LongArray{}, nullptr},
                                   ResultKind::String),
              "(Ljava/lang/String;ZJ[JLjava/lang/Object;)Ljava/lang/String;");
}

TEST_F(JavaBridgeTest, TextsCrossAsUtf16UnitsUnchanged) {
    const std::u16string samples[] = {u"",
                                      u"plain",
                                      u"\u4e2d\u6587",
                                      u"\U0001F600 emoji",
                                      std::u16string(u"nul\0inside", 10),
                                      std::u16string(1, char16_t(0xD800)),
                                      u"\uFFFF\u0080"};
    for (const auto& s : samples) {
        String in{std::u16string(s)};
        String out = probe->CallStatic<String>("echo", {in});
        EXPECT_EQ(out, in);
        EXPECT_EQ(probe->CallStatic<int32_t>("length", {in}), static_cast<int32_t>(s.size()));
    }
    EXPECT_EQ(probe->CallStatic<String>("codeUnits", {String(u"\U0001F600")}), String("d83d de00"));
    EXPECT_TRUE(probe->CallStatic<String>("echo", {String()}).IsNull());
}

TEST_F(JavaBridgeTest, AJavaExceptionBecomesAJavaExceptionErrorAndLeavesNothingPending) {
    try {
        probe->CallStatic("fail", {String("broken on purpose")});
        FAIL() << "no error";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.JavaClassName(), String("java.lang.IllegalStateException"));
        EXPECT_EQ(e.JavaMessage(), String("broken on purpose"));
        EXPECT_EQ(e.Message(), String("java.lang.IllegalStateException: broken on purpose"));
    }
    EXPECT_FALSE(JavaVm::Env()->ExceptionCheck());
    EXPECT_EQ(probe->CallStatic<int32_t>("twice", {int32_t{2}}), 4);
}

TEST_F(JavaBridgeTest, AMissingMethodOrWrongKindsIsNoSuchMethodNamingTheSignatureOnly) {
    try {
        probe->CallStatic("isText", {int32_t{1}});
        FAIL() << "no error";
    } catch (const NoSuchMethodException& e) {
        EXPECT_EQ(e.Message(), String("No static method isText(I)V in Java class com.felcor.qel.engine.probe.Probe"));
    }
    EXPECT_THROW(probe->CallStatic("nothingLikeThis"), NoSuchMethodException);
    EXPECT_FALSE(JavaVm::Env()->ExceptionCheck());
}

// Every way a call can fail, each ending in its error with no Java exception
// left pending. The tests run under the VM's JNI checks, so a JNI call made on
// the way with an exception pending or unchecked fails the test too.
TEST_F(JavaBridgeTest, EveryFailingCallEndsInItsErrorWithNothingPendingForTheNextCall) {
    auto list = probe->CallStatic<JavaObjectHandle>("newList");
    auto integer = JavaClass::Find("java.lang.Integer");
    auto locale = JavaClass::Find("java.util.Locale");
    const char* noClass = "Platform.Java.ClassNotFoundException";
    const char* noMember = "Platform.Java.NoSuchMethodException";
    const char* thrown = "Platform.Java.JavaException";
    const struct {
        const char* what;
        const char* error;
        std::function<void()> call;
    } cases[] = {
        {"class not found", noClass, [] { JavaClass::Find("com.felcor.qel.engine.probe.Nope"); }},
        {"static method not found", noMember, [&] { probe->CallStatic("nothingLikeThis", {int32_t{1}}); }},
        {"other parameter kinds", noMember, [&] { probe->CallStatic<bool>("isText", {int64_t{1}}); }},
        {"another result type", noMember, [&] { probe->CallStatic<int32_t>("echo", {String("x")}); }},
        {"object result read as a number", noMember, [&] { probe->CallStatic<float>("newList"); }},
        {"object no parameter takes", noMember,
         [&] {
             probe->CallStatic("sum", {JValue(list), int32_t{1}});
         }},
        {"static method that throws", thrown, [&] { probe->CallStatic("fail", {String("on purpose")}); }},
        {"reflected method that throws", thrown, [&] { probe->CallStatic<String>("reject", {nullptr}); }},
        {"instance method not found", noMember, [&] { list->Call("nothingLikeThis"); }},
        {"instance result of another type", noMember, [&] { list->Call<String>("size"); }},
        {"instance method that throws", thrown, [&] { list->Call<JavaObjectHandle>("get", {int32_t{5}}); }},
        {"constructor not found", noMember, [&] { locale->New({int32_t{1}}); }},
        {"constructor that throws", thrown, [&] { integer->New({String("no number")}); }},
        {"static field not found", noMember, [&] { integer->GetStatic<int32_t>("NOPE"); }},
        {"number field read as text", noMember, [&] { integer->GetStatic<String>("MAX_VALUE"); }},
        {"int field read as long", noMember, [&] { integer->GetStatic<int64_t>("MAX_VALUE"); }},
        {"object field read as a number", noMember, [&] { locale->GetStatic<int32_t>("US"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error = "no error";
        try {
            c.call();
        } catch (const Exception& e) {
            error = e.TypeName();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(JavaVm::Env()->ExceptionCheck());
        EXPECT_EQ(probe->CallStatic<int32_t>("twice", {int32_t{3}}), 6);
    }
}

TEST_F(JavaBridgeTest, AnUnconvertibleArgumentFailsBeforeJavaIsCalled) {
    probe->CallStatic<String>("echo", {String("before")});
    try {
        probe->CallStatic<String>("echo", {JValue(Unconvertible{"System.Guid"})});
        FAIL() << "no error";
    } catch (const ArgumentConversionException& e) {
        EXPECT_EQ(e.Message(), String("Argument 1 of echo (System.Guid) cannot be passed to Java."));
    }
}

TEST_F(JavaBridgeTest, AMissingClassIsClassNotFoundAndCounted) {
    EXPECT_THROW(JavaClass::Find("com.felcor.qel.engine.probe.Nope"), ClassNotFoundException);
    EXPECT_THROW(JavaClass::Find("com.felcor.qel.engine.probe.Nope"), ClassNotFoundException);
    EXPECT_EQ(detail::LookupCount("com.felcor.qel.engine.probe.Nope"), 2);
    EXPECT_EQ(detail::FailedLookupCount("com.felcor.qel.engine.probe.Nope"), 2);
    EXPECT_EQ(detail::FailedLookupCount("com.felcor.qel.engine.probe.Probe"), 0);
}

TEST_F(JavaBridgeTest, AClassAddedToTheLookupPathIsFoundAfterEarlierFailures) {
    const char* name = "com.felcor.qel.engine.late.LateClass";
    EXPECT_THROW(JavaClass::Find(name), ClassNotFoundException);
    JavaVm::AddLookupPath(ORVANE_JAVA_LATE_JAR_PATH);
    auto late = JavaClass::Find(name);
    EXPECT_EQ(late->CallStatic<int32_t>("answer"), 42);
    EXPECT_EQ(detail::LookupCount(name), 2);
    EXPECT_EQ(detail::FailedLookupCount(name), 1);
}

TEST_F(JavaBridgeTest, EveryLookupMakesANewIndependentHandleAndSlashesAreAccepted) {
    auto second = JavaClass::Find("com/felcor/qel/engine/probe/Probe");
    EXPECT_NE(second.get(), probe.get());
    EXPECT_EQ(second->Name(), String("com.felcor.qel.engine.probe.Probe"));
    EXPECT_TRUE(JavaVm::Env()->IsSameObject(second->Get(), probe->Get()));
    probe.reset();
    EXPECT_EQ(second->CallStatic<int32_t>("twice", {int32_t{5}}), 10);
}

TEST_F(JavaBridgeTest, ObjectsAndNullsCrossAsObjects) {
    auto list = probe->CallStatic<JavaObjectHandle>("newList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->ClassName(), String("java.util.ArrayList"));
    EXPECT_EQ(probe->CallStatic<String>("describe", {JValue(list)}), String("java.util.ArrayList"));
    EXPECT_EQ(probe->CallStatic<String>("describe", {nullptr}), String("null"));
}

TEST_F(JavaBridgeTest, ManyCallsInOneFrameLeaveTheLocalReferenceCountUnchanged) {
    const int64_t before = detail::LiveLocalReferences();
    for (int i = 0; i < 100'000; ++i) {
        probe->CallStatic<String>("echo", {String("x")});
        if (i % 1000 == 0) {
            EXPECT_THROW(probe->CallStatic("fail", {String("f")}), JavaException);
        }
    }
    EXPECT_EQ(detail::LiveLocalReferences(), before);
}

TEST_F(JavaBridgeTest, AnotherThreadIsAttachedOnFirstUse) {
    int32_t result = 0;
    std::thread t([&] { result = probe->CallStatic<int32_t>("twice", {int32_t{21}}); });
    t.join();
    EXPECT_EQ(result, 42);
}

class Receiver : public Behaviour {
public:
    std::vector<std::pair<String, bool>> got;  // text, on the main thread
    void OnPing(String text) { got.emplace_back(text, MainThread::IsCurrent()); }
    const MessageTable* Messages() const override {
        static const MessageTable t = MessageTable::Of<Receiver>({{"OnPing", &Receiver::OnPing}});
        return &t;
    }
};

TEST_F(JavaBridgeTest, AMessageSentFromAJavaThreadIsDeliveredOnTheMainThreadAtTheNextFrame) {
    auto obj = SceneObject::Create("JavaReceiver");
    auto r = obj->AddComponent<Receiver>();
    probe->CallStatic("sendFromThread", {String("JavaReceiver"), String("OnPing"), String(u"hi \U0001F600")});
    probe->CallStatic("sendFromThread", {String("JavaReceiver"), String("OnPing"), String()});
    EXPECT_TRUE(r->got.empty());
    Engine::Step(0.01f);
    ASSERT_EQ(r->got.size(), 2u);
    EXPECT_EQ(r->got[0].first, String(u"hi \U0001F600"));
    EXPECT_TRUE(r->got[0].second);
    EXPECT_EQ(r->got[1].first, String(""));
    EXPECT_FALSE(r->got[1].first.IsNull());
}

TEST(JavaVmTest, ASecondStartIsRefused) {
    JavaTest::EnsureVm();
    EXPECT_THROW(JavaVm::Start({}), InvalidOperationException);
}

}  // namespace
