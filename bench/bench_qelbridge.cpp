// The SDK bridge against what it stands on: a guarded static call against the
// raw JNI call of the same Java method, a responder message against a bare
// parse of its text, DoPay against serialising and calling by hand, and the
// local references left after many calls in one frame.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "QelBridge/IAPBridge.h"
#include "QelBridge/QelResponser.h"
#include "QelBridge/QelSdkObject.h"
#include "QelBridge/QelUtility.h"
#include "QelBridge/StandInPaths.h"
#include "QelBridge/detail/BridgeState.h"
#include "platform/engine/Engine.h"
#include "platform/java/BuildPaths.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/JavaTesting.h"

// The Java VM uses SIGSEGV on purpose and keeps its memory to the end; under
// the sanitizers this binary says so itself (it is run without a test's env).
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime looks this name up
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1";
}  // NOLINT(bugprone-reserved-identifier): the sanitizer runtime looks this name up
extern "C" const char*
__lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier): the sanitizer runtime looks this name up
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

namespace {

using namespace Qel;
using Platform::String;
using Platform::Java::JavaClass;
using Platform::Java::JavaVm;

const char* kProbe = "com.felcor.qel.engine.probe.Probe";

void EnsureVm() {
    if (JavaVm::IsRunning()) return;
    JavaVm::Start({.classPath = {},
                   .lookupPath = {ORVANE_JAVA_PROBE_JAR_PATH, QEL_SDK_BENCH_JAR_PATH},
                   .options = {"-Xmx256m"},
                   .bridgeJar = {}});
}

// The raw side's method id; a missing method ends the benchmark with an error.
jmethodID RawStaticMethod(benchmark::State& state, JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        state.SkipWithError("no such static method");
    }
    return id;
}

// Whether a raw text could not be made (the VM is out of memory); the
// benchmark then ends with an error and no exception is left pending.
bool OutOfMemory(benchmark::State& state, JNIEnv* env, jstring made) {
    if (made) return false;
    env->ExceptionClear();
    state.SkipWithError("the Java VM is out of memory");
    return true;
}

void BM_SafeCallStaticTextToBoolean(benchmark::State& state) {
    EnsureVm();
    auto probe = QelUtility::Java::AcquireJavaClass(String(kProbe));
    const String arg("payload");
    for (auto _ : state) benchmark::DoNotOptimize(QelUtility::Java::SafeCallStatic<bool>(probe, "isText", {arg}));
}
BENCHMARK(BM_SafeCallStaticTextToBoolean);

void BM_RawJniTextToBoolean(benchmark::State& state) {
    EnsureVm();
    auto probe = JavaClass::Find(String(kProbe));
    JNIEnv* env = JavaVm::Env();
    jclass cls = probe->Get();
    jmethodID id = RawStaticMethod(state, env, cls, "isText", "(Ljava/lang/String;)Z");
    const String arg("payload");
    for (auto _ : state) {
        auto v = arg.View();
        jstring s = env->NewString(reinterpret_cast<const jchar*>(v.data()), static_cast<jsize>(v.size()));
        if (OutOfMemory(state, env, s)) break;
        jboolean r = env->CallStaticBooleanMethod(cls, id, s);
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(s);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RawJniTextToBoolean);

const char* kLoginText =
    R"({"isSuccess":true,"info":{"user_id":10001,"oauth_token":"0123456789abcdef0123456789abcdef",)"
    R"("nick_name":"Player One","username":"player1","user_account":"player1@example.invalid",)"
    R"("oauth_token_expire":"86400","is_register":false,"oauth_token_expire_time":"2099-01-01 00:00:00"},)"
    R"("code":0,"msg":"ok","channels":"official,guest"})";

void BM_ResponderLoginMessage(benchmark::State& state) {
    Platform::Engine::Reset();
    auto responder = Platform::SceneObject::Create(kQelSdkObjectName)->AddComponent<QelResponser>();
    int32_t seen = 0;
    Platform::Delegate<void(std::shared_ptr<QELOAuthResult>)> handler(
        [&](const std::shared_ptr<QELOAuthResult>& r) { seen += r->info->user_id; });
    QelResponser::OnQELOAuthEvent += handler;
    const String text(kLoginText);
    for (auto _ : state) responder->OnLoginCallback(text);
    benchmark::DoNotOptimize(seen);
    QelResponser::OnQELOAuthEvent -= handler;
    Platform::Engine::Reset();
}
BENCHMARK(BM_ResponderLoginMessage);

void BM_NlohmannParseLoginText(benchmark::State& state) {
    const std::string text(kLoginText);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_NlohmannParseLoginText);

QELPayInfo FullPay() {
    QELPayInfo p;
    p.recharge_id = String("R-2026-000123");
    p.item_name = String("Gem Pack");
    p.pay_channel = String("store");
    p.amount = 600;
    p.exchange_item = String("gems");
    p.exchange_item_price = 60;
    p.exchange_item_id = String("gem-60");
    p.newbie = true;
    p.open_scenes = String("shop");
    p.buy_scenes = String("shop/main");
    p.recharge_reason = String("top-up");
    p.currency = String("CNY");
    p.isNeedPayView = true;
    p.inapp_spm = String("a.b.c.d");
    p.mall_item_id = 17;
    p.aristocrat_scheme_id = 2;
    p.coupon_id = String("C-1");
    p.lottery_id = String("L-9");
    p.auto_exchange_check = true;
    p.save_box_aristocrat_scheme_id = 4;
    return p;
}

void BM_DoPayFullRecord(benchmark::State& state) {
    EnsureVm();
    Qel::detail::ResetBridgeStateForTests();
    const QELPayInfo pay = FullPay();
    for (auto _ : state) IAPBridge::DoPay(&pay);
}
BENCHMARK(BM_DoPayFullRecord);

void BM_NlohmannDumpAndRawJniPay(benchmark::State& state) {
    EnsureVm();
    auto helper = JavaClass::Find(String("com.felcor.qel.bridge.helpers.IAPBridgeHelper"));
    JNIEnv* env = JavaVm::Env();
    jclass cls = helper->Get();
    jmethodID id = RawStaticMethod(state, env, cls, "doPay", "(Ljava/lang/String;)V");
    const QELPayInfo p = FullPay();
    for (auto _ : state) {
        nlohmann::ordered_json j;
        j["recharge_id"] = p.recharge_id.ToUtf8();
        j["item_name"] = p.item_name.ToUtf8();
        j["pay_channel"] = p.pay_channel.ToUtf8();
        j["amount"] = p.amount;
        j["exchange_item"] = p.exchange_item.ToUtf8();
        j["exchange_item_price"] = p.exchange_item_price;
        j["exchange_item_id"] = p.exchange_item_id.ToUtf8();
        j["newbie"] = p.newbie;
        j["open_scenes"] = p.open_scenes.ToUtf8();
        j["buy_scenes"] = p.buy_scenes.ToUtf8();
        j["recharge_reason"] = p.recharge_reason.ToUtf8();
        j["currency"] = p.currency.ToUtf8();
        j["isNeedPayView"] = p.isNeedPayView;
        j["mall_auto_exchange"] = p.mall_auto_exchange;
        j["inapp_spm"] = p.inapp_spm.ToUtf8();
        j["mall_item_id"] = p.mall_item_id;
        j["aristocrat_scheme_id"] = p.aristocrat_scheme_id;
        j["coupon_id"] = p.coupon_id.ToUtf8();
        j["lottery_id"] = p.lottery_id.ToUtf8();
        j["auto_exchange_check"] = p.auto_exchange_check;
        j["save_box_aristocrat_scheme_id"] = p.save_box_aristocrat_scheme_id;
        std::string text = j.dump();
        jstring s = env->NewStringUTF(text.c_str());
        if (OutOfMemory(state, env, s)) break;
        env->CallStaticVoidMethod(cls, id, s);
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(s);
    }
}
BENCHMARK(BM_NlohmannDumpAndRawJniPay);

// 100,000 bridge calls in one frame leave the thread's local references as
// they were; the benchmark fails when they do not.
void BM_HundredThousandBridgeCalls(benchmark::State& state) {
    EnsureVm();
    auto probe = QelUtility::Java::AcquireJavaClass(String(kProbe));
    const String arg("x");
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t before = Platform::Java::detail::LiveLocalReferences();
        state.ResumeTiming();
        for (int i = 0; i < 100'000; ++i)
            benchmark::DoNotOptimize(QelUtility::Java::SafeCallStatic<String>(probe, "echo", {arg}));
        state.PauseTiming();
        const int64_t after = Platform::Java::detail::LiveLocalReferences();
        state.ResumeTiming();
        if (after != before) {
            state.SkipWithError("local references leaked");
            break;
        }
        state.counters["local_refs_delta"] = static_cast<double>(after - before);
    }
}
BENCHMARK(BM_HundredThousandBridgeCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HundredThousandRawJniCalls(benchmark::State& state) {
    EnsureVm();
    auto probe = JavaClass::Find(String(kProbe));
    JNIEnv* env = JavaVm::Env();
    jclass cls = probe->Get();
    jmethodID id = RawStaticMethod(state, env, cls, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
    for (auto _ : state) {
        for (int i = 0; i < 100'000; ++i) {
            jstring s = env->NewStringUTF("x");
            if (OutOfMemory(state, env, s)) break;
            auto r = static_cast<jstring>(env->CallStaticObjectMethod(cls, id, s));
            if (env->ExceptionCheck()) env->ExceptionClear();
            env->DeleteLocalRef(r);
            env->DeleteLocalRef(s);
        }
    }
}
BENCHMARK(BM_HundredThousandRawJniCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
