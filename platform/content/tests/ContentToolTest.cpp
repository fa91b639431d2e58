// The content tool as the build runs it: key pairs, server and app sides,
// bundles any zip lister can read, its command line, and the checks of a
// description and of its scenes before anything is written.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include "ContentFixture.h"
#include "platform/content/CatalogueFile.h"

using namespace Platform::Content;
using namespace ContentTest;
using nlohmann::json;

namespace {

// The code is the tool's exit status, or -1 when the command could not be started or did not exit
// normally. The tests below expect 0 for success, 1 for refused content or keys and 2 for a wrong
// command line.
struct ToolRun {
    int code;
    std::string out;
};

// Runs the command through the shell and waits for it. Both output streams land in one text,
// unless the command is itself a parenthesised group that has already sent one of them elsewhere;
// then only what the group lets through arrives here.
ToolRun Shell(const std::string& command) {
    ToolRun r{-1, {}};
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // The pipe has been read to its end by now, so the child cannot be stuck on a full pipe while
    // pclose waits for it.
    int status = ::pclose(p);
    // pclose gives a wait status, not an exit code: on Linux an exit with 1 arrives as 256. The
    // macros take the code out, and a command ended by a signal stays at -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The macro must be defined by the build as the path of the tool's executable. One test also reads
// that path as a file to pack.
std::string Tool() { return ORVANE_CONTENT_TOOL; }

class ContentToolTest : public ContentFixture {};

// ContentFixture makes no "keys" folder, so this also expects keygen to create the folders above
// its files.
TEST_F(ContentToolTest, KeygenWritesAnOwnerOnlyPrivateKeyAndNeverOverwritesIt) {
    std::string priv = (root_ / "keys" / "content.key").string(), pub = (root_ / "keys" / "content.pub").string();
    ASSERT_EQ(Shell(Tool() + " keygen " + priv + " " + pub).code, 0);
    struct stat st {};
    ASSERT_EQ(::stat(priv.c_str(), &st), 0);
    // The mask drops the file-type bits that stat puts in the same field. What remains must be
    // exactly read and write for the owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(IsPublicKey(ReadAll(pub)));
    std::string before = ReadAll(priv);
    // The same arguments again. Comparing the bytes afterwards matters as well as the exit code,
    // since a fresh key pair would also be a valid file but would no longer fit what was signed
    // with the first.
    ToolRun again = Shell(Tool() + " keygen " + priv + " " + pub);
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.out.find("will not overwrite"), std::string::npos);
    EXPECT_EQ(ReadAll(priv), before);
}

// Follows one small description through the whole command: keygen, build, then each output is read
// back with the library's own functions and, for the bundle, with a program that knows nothing of
// this format.
TEST_F(ContentToolTest, BuildWritesSignedCataloguesAndBundlesThatUnzipLists) {
    std::string priv = (root_ / "k.key").string(), pub = (root_ / "k.pub").string();
    ASSERT_EQ(Shell(Tool() + " keygen " + priv + " " + pub).code, 0);
    Source("unit.so", Noise(5000, 1));
    Source("boot.json", R"({"objects":[]})");
    WriteAll(Src() / "content.json",
             json{{"version", "2.0"},
                  {"stage", "release"},
                  {"catalogues",
                   {{{"id", "MainGame"},
                     {"bundles",
                      {{{"name", "code"},
                        {"assets",
                         {{{"path", "Assets/MainGame/Packs/HotfixDlls/Android/MainGame.dll.bytes"},
                           {"file", "unit.so"}}}}}}}}}},
                  {"appFiles", {{{"path", "scenes/Boot.scene.json"}, {"file", "boot.json"}}}}}
                 .dump());
    // With --server and --app both given, the one run writes the folder to publish and the files
    // that ship inside the app.
    ToolRun r = Shell(Tool() + " build " + (Src() / "content.json").string() + " --key " + priv + " --server " +
                      ServerDir().string() + " --app " + AppDir().string());
    ASSERT_EQ(r.code, 0) << r.out;

    std::string text = ReadAll(ServerDir() / "MainGame.json");
    std::string sig = ReadAll(ServerDir() / "MainGame.sig");
    // The signature covers the exact bytes of the JSON file, so the text is checked as read,
    // before any parsing. Parsing and writing it out again could change spacing or key order and
    // break the match.
    EXPECT_TRUE(VerifySignature(ReadAll(pub), {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                {reinterpret_cast<const uint8_t*>(sig.data()), sig.size()}));
    CatalogueData cat = ParseCatalogue(text);
    // The small .hash file must repeat the hash held inside the catalogue, so that the two can be
    // compared without reading the catalogue.
    EXPECT_EQ(ReadAll(ServerDir() / "MainGame.hash"), cat.hash);
    ASSERT_EQ(cat.bundles.size(), 1u);
    // The address of a bundle is relative to the server folder. This step needs the unzip program
    // on the machine that runs the tests.
    ToolRun list = Shell("unzip -l " + (ServerDir() / cat.bundles[0].address).string());
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("Assets/MainGame/Packs/HotfixDlls/Android/MainGame.dll.bytes"), std::string::npos);
    // The app's copy of the catalogue is byte for byte the server's, so the same signature fits
    // both. App files, by contrast, go to their own path directly below the app folder.
    EXPECT_EQ(ReadAll(AppDir() / "content" / "MainGame.json"), text);
    EXPECT_EQ(ReadAll(AppDir() / "scenes" / "Boot.scene.json"), R"({"objects":[]})");
    EXPECT_EQ(json::parse(ReadAll(AppDir() / "opv" / "catalogVerison.txt"))["Stage"], "release");

    // The same content built again gives the same bundle and hash: nothing to download.
    ToolRun again = Shell(Tool() + " build " + (Src() / "content.json").string() + " --key " + priv + " --server " +
                          (root_ / "server2").string());
    ASSERT_EQ(again.code, 0) << again.out;
    // Only the hash is compared, not the whole text. This second run also leaves out --app, which
    // must be accepted.
    EXPECT_EQ(ParseCatalogue(ReadAll(root_ / "server2" / "MainGame.json")).hash, cat.hash);
}

// Each case breaks one rule, and the expected text quotes the offending value so that the writer
// of a description can find it. The last case has a good path but names a source file that does
// not exist.
TEST_F(ContentToolTest, ADescriptionWithAnUnsafePathIsRefusedNamingIt) {
    std::string priv = (root_ / "k.key").string();
    ASSERT_EQ(Shell(Tool() + " keygen " + priv + " " + (root_ / "k.pub").string()).code, 0);
    Source("x", "x");
    struct Case {
        json description;
        const char* text;
    } cases[] = {
        {json{{"catalogues",
               {{{"id", "G"}, {"bundles", {{{"name", "b"}, {"assets", {{{"path", "../x"}, {"file", "x"}}}}}}}}}}},
         "asset path '../x' is not a safe path"},
        {json{{"catalogues", {{{"id", "../G"}}}}}, "catalogue id '../G' is not a safe name"},
        {json{{"appFiles", {{{"path", "/etc/x"}, {"file", "x"}}}}}, "app file path '/etc/x' is not a safe path"},
        {json{{"catalogues",
               {{{"id", "G"}, {"bundles", {{{"name", "b"}, {"assets", {{{"path", "a"}, {"file", "none"}}}}}}}}}}},
         "no file"},
    };
    // One key serves all the cases, since keygen refuses to replace it; only content.json is
    // rewritten each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteAll(Src() / "content.json", c.description.dump());
        ToolRun r = Shell(Tool() + " build " + (Src() / "content.json").string() + " --key " + priv + " --server " +
                          ServerDir().string() + " --app " + AppDir().string());
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(root_ / "etc"));
    }
}

// Adds a ready key pair and a Build that hides the fixture's own. The fixture's version calls
// BuildContent in this process; this one runs the executable, so that exit codes and printed
// messages can be checked.
class ContentToolChecksTest : public ContentToolTest {
protected:
    void SetUp() override {
        ContentToolTest::SetUp();
        // The base SetUp must come first, as the folders are made there. A failed assertion here
        // is fatal, so the test framework skips the test body instead of running it without a key.
        ASSERT_EQ(Shell(Tool() + " keygen " + Key() + " " + (root_ / "k.pub").string()).code, 0);
    }
    std::string Key() const { return (root_ / "k.key").string(); }
    ToolRun Build(const json& description, const std::string& extra = "") {
        WriteAll(Src() / "content.json", description.dump());
        return Shell(Tool() + " build " + (Src() / "content.json").string() + " --key " + Key() + " --server " +
                     ServerDir().string() + " --app " + AppDir().string() + extra);
    }
    // Nothing of a build is left: neither output folder exists.
    bool NothingWritten() const { return !fs::exists(ServerDir()) && !fs::exists(AppDir()); }

    // A description packing the scene of the source file login.json as "Login".
    static json LoginDescription() {
        // Holds only the description. A test must write login.json with Source before it builds.
        return json::parse(R"({"catalogues":[{"id":"G","bundles":[{"name":"s",
                               "scenes":[{"name":"Login","file":"login.json"}]}]}]})");
    }
};

// Command-line mistakes give 2, so that a script can tell them from refused content, which gives
// 1.
TEST_F(ContentToolChecksTest, TheCommandLineRefusesWhatItDoesNotKnowAndHelpsOnStdout) {
    Source("x", "x");
    WriteAll(Src() / "content.json",
             R"({"catalogues":[{"id":"G","bundles":[{"name":"b","assets":[{"path":"a","file":"x"}]}]}]})");
    const std::string build = Tool() + " build " + (Src() / "content.json").string();
    const struct {
        std::string command;
        int code;
        const char* text;
    } cases[] = {
        {build + " --key " + Key() + " --server " + ServerDir().string() + " --bogus", 2, "--bogus"},
        {build + " --server " + ServerDir().string(), 2, "--key is required"},
        {Tool() + " keygen only-one.pem", 2, "public-key"},
        {Tool() + " pack", 2, "A subcommand is required"},
        {Tool(), 2, "subcommand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The order of the redirections matters: stderr is first pointed at the pipe, and only
        // then is stdout thrown away. The other way round, both would be lost.
        ToolRun err = Shell("(" + c.command + " 2>&1 >/dev/null)");  // stderr only
        EXPECT_EQ(err.code, c.code);
        EXPECT_NE(err.out.find(c.text), std::string::npos) << err.out;
        EXPECT_NE(err.out.find("Usage: content"), std::string::npos) << err.out;
        EXPECT_FALSE(fs::exists(ServerDir()));
    }
    const struct {
        std::string command;
        const char* text;
    } helps[] = {
        {Tool() + " --help", "keygen"}, {build + " --help", "--server"}, {Tool() + " keygen --help", "private-key"}};
    for (const auto& h : helps) {
        SCOPED_TRACE(h.command);
        // Here stderr is dropped, so the help text is found only if it went to stdout. "build
        // --help" gives no --key and must still succeed: asking for help comes before the check
        // for required options.
        ToolRun out = Shell("(" + h.command + " 2>/dev/null)");  // stdout only
        EXPECT_EQ(out.code, 0);
        EXPECT_NE(out.out.find(h.text), std::string::npos) << out.out;
    }
}

// The first case also leaves its bundle without assets, yet the message must name the misspelled
// key, which is the real cause. No folders are cleared between cases, because each refusal must
// leave none behind.
TEST_F(ContentToolChecksTest, ABadDescriptionIsRefusedNamingWhatIsWrongAndLeavesNoOutputFolders) {
    Source("x", "x");
    const struct {
        const char* description;
        const char* text;
    } cases[] = {
        {R"({"catalogues":[{"id":"G","bundles":[{"name":"b","asets":[{"path":"a","file":"x"}]}]}]})",
         "a bundle of catalogue 'G' has an unknown key \"asets\""},
        {R"({"catalogue":[]})", "the description has an unknown key \"catalogue\""},
        {R"({"catalogues":[{"id":"G","bundles":[{"name":"b","assets":[{"path":"a","file":"x","key":"k"}]}]}]})",
         "an asset of bundle 'b' has an unknown key \"key\""},
        {R"({"catalogues":[{"id":"G","bundles":[{"name":"b","installed":"yes","assets":[{"path":"a","file":"x"}]}]}]})",
         "needs true or false for \"installed\""},
        {R"({"catalogues":[{"id":"G","bundles":[{"name":"b"}]}]})", "bundle 'b' of catalogue 'G' holds no assets"},
        {R"({"version":2})", "needs the text \"version\""},
        {R"({"catalogues":[{"id":"G","bundles":[{"name":"b","assets":[{"path":"a","file":"x"}]},
                                                {"name":"b","assets":[{"path":"c","file":"x"}]}]}]})",
         "bundle 'b' of catalogue 'G' is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ToolRun r = Build(json::parse(c.description));
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
        EXPECT_TRUE(NothingWritten()) << r.out;
    }
}

TEST_F(ContentToolChecksTest, ASigningKeyThatIsNoPrivateKeyIsNamedWithoutTheToolsOwnParameterNames) {
    Source("x", "x");
    // The file is still well-formed PEM, so the tool has to look at the kind of key and not just
    // at whether the text can be read.
    WriteAll(root_ / "k.key", ReadAll(root_ / "k.pub"));  // the public key where the private one belongs
    ToolRun r = Build(
        json::parse(R"({"catalogues":[{"id":"G","bundles":[{"name":"b","assets":[{"path":"a","file":"x"}]}]}]})"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("the signing key is not an Ed25519 private key"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Parameter"), std::string::npos) << r.out;
    // This is the name of a field in BuildOptions, which means nothing to someone who passed
    // --key.
    EXPECT_EQ(r.out.find("privateKeyPem"), std::string::npos) << r.out;
    EXPECT_TRUE(NothingWritten()) << r.out;
}

// The app's own types (those of the code units it carries, such as the boot's
// SceneCheck and the framework's launcher) are known to the tool; a type or
// field that neither they nor a packed unit register is refused when packing.
TEST_F(ContentToolChecksTest, AScenePackedIsCheckedAgainstTheTypesTheAppWillHave) {
    // The refused cases are near misses of the accepted first one: a shortened type name and a
    // field with one letter missing.
    const struct {
        const char* component;
        const char* refused;  // null: packed
    } cases[] = {
        {R"({"type":"Orvane.OrvaneLauncher","settings":{"drawDebugWindow":false}})", nullptr},
        {R"({"type":"AOTQelResponser"})", nullptr},
        {R"({"type":"Orvane.Launcher"})", "unknown component type 'Orvane.Launcher'"},
        {R"({"type":"Orvane.OrvaneLauncher","settings":{"drawDebugWindw":false}})",
         "unknown field 'drawDebugWindw' on component type 'Orvane.OrvaneLauncher'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // An accepted case leaves both output folders in place. Without this clean-up,
        // NothingWritten would fail for the refused cases that follow.
        fs::remove_all(ServerDir());
        fs::remove_all(AppDir());
        // Wraps the component in the smallest scene that can carry it: one object with one
        // component.
        Source("login.json", std::string(R"({"objects":[{"name":"o","components":[)") + c.component + "]}]}");
        ToolRun r = Build(LoginDescription());
        if (!c.refused) {
            EXPECT_EQ(r.code, 0) << r.out;
            continue;
        }
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find("Scene 'Login'"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.refused), std::string::npos) << r.out;
        EXPECT_TRUE(NothingWritten()) << r.out;
    }
}

// The contents decide, not the asset's name: the build test above packs plain noise under a path
// with the same ending and expects success.
TEST_F(ContentToolChecksTest, APackedSharedLibraryThatIsNoCodeUnitIsRefused) {
    Source("tool.so", ReadAll(Tool()));  // a shared-library file with no code unit entry
    ToolRun r = Build(json::parse(
        R"({"catalogues":[{"id":"G","bundles":[{"name":"b","assets":[{"path":"Assets/x.dll.bytes","file":"tool.so"}]}]}]})"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("asset 'Assets/x.dll.bytes'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("is no code unit of this platform"), std::string::npos) << r.out;
    EXPECT_TRUE(NothingWritten()) << r.out;
}

}  // namespace
