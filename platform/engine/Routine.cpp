#include "platform/engine/Routine.h"

#include <exception>
#include <memory>

#include "platform/engine/detail/EngineCore.h"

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

// ---------------------------------------------------------------- the routine phase

namespace {

bool OwnerGone(const RoutineState& r) { return r.ownerRef.expired() || r.owner->IsDestroyed(); }

// Whether the routine's wait is over in this frame's routine phase. A routine
// whose component is gone ends here instead.
bool WaitIsOver(EngineState& s, RoutineState& r) {
    if (r.done) return false;
    if (OwnerGone(r)) {
        r.done = true;
        return false;
    }
    if (r.waitBeganFrame >= s.frameCount) return false;  // never in the frame in which it began
    switch (r.wait.GetKind()) {
        case Yield::Kind::None:
        case Yield::Kind::NextFrame: return true;
        case Yield::Kind::Seconds: return (r.waited += s.deltaTime) >= r.wait.SecondsValue();
        case Yield::Kind::Until:
        case Yield::Kind::UntilDone: return EngineCore::PredicateHolds(r);
        case Yield::Kind::RoutineEnd: return r.wait.Routine().IsDone();
    }
    return false;
}

// Routines earlier in start order that wait for `ended` resume in the same
// routine phase in which it ends, not a frame later; later ones see it ended
// at their own turn. Chains of waiters resolve the same way.
void ResumeWaitersOf(EngineState& s, const RoutineState& ended, size_t before) {
    for (size_t j = 0; j < before && j < s.routines.size(); ++j) {
        std::shared_ptr<RoutineState> w = s.routines[j];
        if (w->done || w->waitBeganFrame >= s.frameCount) continue;
        if (w->wait.GetKind() != Yield::Kind::RoutineEnd || w->wait.Routine().State().get() != &ended) continue;
        if (OwnerGone(*w)) continue;
        EngineCore::Resume(*w);
        if (w->done) ResumeWaitersOf(s, *w, j);
    }
}

}  // namespace

// Each routine whose wait is over runs its next step, in start order, over the
// routines started before the phase began; the ended ones leave the list.
void EngineCore::StepRoutines() {
    EngineState& s = S();
    for (size_t i = 0, n = s.routines.size(); i < n; ++i) {
        std::shared_ptr<RoutineState> r = s.routines[i];  // kept alive while its step runs
        if (!WaitIsOver(s, *r) || r->done) continue;      // a wait condition may stop its own routine
        Resume(*r);
        if (r->done) ResumeWaitersOf(s, *r, i);
    }
    std::erase_if(s.routines, [](const std::shared_ptr<RoutineState>& r) { return r->done; });
}

}  // namespace Platform
