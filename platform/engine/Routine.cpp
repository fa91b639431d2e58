#include "platform/engine/EngineCore.h"

namespace Platform {

bool RoutineHandle::IsDone() const noexcept { return !s_ || s_->done; }

RoutineHandle Behaviour::StartRoutine(std::shared_ptr<IEnumerator> routine) {
    if (!routine) throw ArgumentNullException("routine");
    return EngineCore::StartRoutine(*this, std::move(routine));
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!routine.Valid()) throw ArgumentNullException("routine");
    return EngineCore::StartRoutine(*this, std::make_shared<Routine>(std::move(routine)));
}

void Behaviour::StopRoutine(const IEnumerator* routine) {
    if (!routine) return;
    for (auto& r : EngineCore::S().routines)
        if (r->owner == this && r->routine.get() == routine) r->done = true;
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (auto& st = handle.State(); st && st->owner == this) st->done = true;
}

void Behaviour::StopAllRoutines() { EngineCore::StopRoutines(*this); }

void EngineCore::StopRoutines(const Behaviour& b) {
    for (auto& r : S().routines)
        if (r->owner == &b) r->done = true;
}

RoutineHandle EngineCore::StartRoutine(Behaviour& b, std::shared_ptr<IEnumerator> r) {
    if (b.IsDestroyed()) throw NullReferenceException();
    if (!b.owner_ || !b.owner_->activeInHierarchy())
        throw InvalidOperationException(String("Routine could not be started because the scene object '") +
                                        b.GetName() + String("' is inactive."));
    EngineState& s = S();
    auto st = std::make_shared<RoutineState>();
    st->owner = &b;
    st->ownerRef = b.weak_from_this();
    st->routine = std::move(r);
    s.routines.push_back(st);
    Resume(*st);
    return RoutineHandle(st);
}

void EngineCore::Resume(RoutineState& r) {
    // A step that waits for work already done is followed by the next one at once.
    do {
        bool more = false;
        try {
            more = r.routine->MoveNext();
        } catch (const std::exception& e) {
            r.done = true;
            EngineCore::LogCallbackError(e, r.ownerRef.expired() ? nullptr : r.owner);
            return;
        } catch (...) {
            r.done = true;
            EngineCore::LogUnknownError(r.ownerRef.expired() ? nullptr : r.owner);
            return;
        }
        if (r.done) return;  // stopped from inside its own step
        if (!more) {
            r.done = true;
            return;
        }
        r.wait = r.routine->Current();
        r.waitBeganFrame = S().frameCount;
        r.waited = 0.f;
    } while (r.wait.GetKind() == Yield::Kind::UntilDone && PredicateHolds(r));
}

bool EngineCore::PredicateHolds(RoutineState& r) {
    try {
        return r.wait.Predicate()();
    } catch (const std::exception& e) {
        r.done = true;
        EngineCore::LogCallbackError(e, r.owner);
    } catch (...) {
        r.done = true;
        EngineCore::LogUnknownError(r.owner);
    }
    return false;
}

}  // namespace Platform
