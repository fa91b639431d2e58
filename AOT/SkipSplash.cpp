#include "AOT/SkipSplash.h"

#include "platform/engine/LoadHooks.h"
#include "platform/engine/SplashScreen.h"
#include "platform/engine/ThreadPool.h"

void SkipSplash::BeforeSplashScreen() { Platform::ThreadPool::QueueUserWorkItem(&SkipSplash::AsyncSkip); }

void SkipSplash::AsyncSkip() { Platform::SplashScreen::Stop(Platform::SplashScreenStopBehavior::StopImmediate); }

void RegisterAotLoadHooks() {
    Platform::LoadHooks::Register(Platform::LoadHookPoint::BeforeSplashScreen, "SkipSplash.BeforeSplashScreen",
                                  &SkipSplash::BeforeSplashScreen);
}
