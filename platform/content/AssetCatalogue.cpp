#include "platform/content/AssetCatalogue.h"

#include "platform/content/detail/CatalogueState.h"

namespace Platform::Content {

using detail::CatalogueState;

namespace {

std::shared_ptr<CatalogueState> g_state;

// What an operation is, for its start.
struct OperationKind {
    const char* name = "";
    bool overFrames = false;      // it finishes over frames and cannot be waited for
    bool needsCatalogues = true;  // it fails when the catalogues could not be loaded
};

// An operation as it starts: its new record in the facility configured last.
struct Started {
    std::shared_ptr<CatalogueState> state;  // null: not configured, and the handle is invalid
    uint64_t id = 0;
    // Its work may begin; false when it is not configured or has already failed
    // with the reason the catalogues could not be loaded.
    bool ready = false;
};

// The start every operation shares.
Started Begin(const OperationKind& kind) {
    Started op{g_state};
    if (!op.state) return op;
    op.id = op.state->ops.Add(kind.name);
    op.state->ops.Find(op.id)->needsFrames = kind.overFrames;
    op.ready = op.state->EnsureInitialised() || !kind.needsCatalogues;
    if (!op.ready) op.state->ops.Fail(op.id, op.state->initError);
    return op;
}

}  // namespace

const std::shared_ptr<CatalogueState>& detail::CurrentState() { return g_state; }

void AssetCatalogue::Configure(const CatalogueSettings& settings) {
    Shutdown();
    g_state = std::make_shared<CatalogueState>(settings);
}

void AssetCatalogue::Shutdown() { g_state.reset(); }

std::vector<Locator> AssetCatalogue::ResourceLocators() {
    std::vector<Locator> out;
    if (!g_state) return out;
    g_state->EnsureInitialised();
    for (const auto& c : g_state->catalogues.Loaded()) out.emplace_back(std::vector{c});
    return out;
}

Operation<Locator> AssetCatalogue::InitializeAsync() {
    Started op = Begin({"InitializeAsync"});
    if (op.ready) op.state->ops.Succeed(op.id, Locator(op.state->catalogues.Loaded()));
    return Operation<Locator>(op.id);
}

Operation<std::vector<String>> AssetCatalogue::CheckForCatalogUpdates() {
    Started op = Begin({"CheckForCatalogUpdates"});
    if (op.ready) op.state->CheckForUpdates(op.id);
    return Operation<std::vector<String>>(op.id);
}

Operation<std::vector<Locator>> AssetCatalogue::UpdateCatalogs(const std::vector<String>& catalogueIds) {
    Started op = Begin({"UpdateCatalogs"});
    if (op.ready) op.state->UpdateCatalogues(op.id, catalogueIds);
    return Operation<std::vector<Locator>>(op.id);
}

Operation<int64_t> AssetCatalogue::GetDownloadSizeAsync(const std::vector<Value>& keys) {
    Started op = Begin({"GetDownloadSizeAsync"});
    if (op.ready) op.state->ops.Succeed(op.id, op.state->DownloadSize(keys));
    return Operation<int64_t>(op.id);
}

OperationHandle AssetCatalogue::DownloadDependenciesAsync(const std::vector<Value>& keys) {
    Started op = Begin({"DownloadDependenciesAsync"});
    if (op.ready) op.state->Download(op.id, keys);
    return OperationHandle(op.id);
}

Operation<TextAsset> AssetCatalogue::LoadTextAssetAsync(const Value& key) {
    Started op = Begin({"LoadTextAssetAsync"});
    if (op.ready) op.state->LoadText(op.id, key);
    return Operation<TextAsset>(op.id);
}

Operation<SceneInstance> AssetCatalogue::LoadSceneAsync(const String& key, LoadSceneMode mode, bool activateOnLoad,
                                                        int32_t priority) {
    Started op = Begin({.name = "LoadSceneAsync", .overFrames = true});
    if (op.state) op.state->ops.Find(op.id)->scene = SceneOptions{mode, activateOnLoad, priority};
    if (op.ready) op.state->LoadScene(op.id, key, mode);
    return Operation<SceneInstance>(op.id);
}

Operation<bool> AssetCatalogue::CleanBundleCache() {
    // Cleaning goes on when the catalogues could not be loaded: none is referenced then.
    Started op = Begin({.name = "CleanBundleCache", .overFrames = true, .needsCatalogues = false});
    if (op.ready) op.state->CleanCache(op.id);
    return Operation<bool>(op.id);
}

}  // namespace Platform::Content
