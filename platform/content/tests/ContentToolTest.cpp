// The content tool as the build runs it: key pairs, server and app sides, and
// bundles any zip lister can read.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include "ContentFixture.h"
#include "platform/content/CatalogueFile.h"

using namespace Platform::Content;
using namespace ContentTest;
using nlohmann::json;

namespace {

struct ToolRun {
    int code;
    std::string out;
};

ToolRun Shell(const std::string& command) {
    ToolRun r{-1, {}};
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Tool() { return ORVANE_CONTENT_TOOL; }

class ContentToolTest : public ContentFixture {};

TEST_F(ContentToolTest, KeygenWritesAnOwnerOnlyPrivateKeyAndNeverOverwritesIt) {
    std::string priv = (root_ / "keys" / "content.key").string(), pub = (root_ / "keys" / "content.pub").string();
    ASSERT_EQ(Shell(Tool() + " keygen " + priv + " " + pub).code, 0);
    struct stat st {};
    ASSERT_EQ(::stat(priv.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(IsPublicKey(ReadAll(pub)));
    std::string before = ReadAll(priv);
    ToolRun again = Shell(Tool() + " keygen " + priv + " " + pub);
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.out.find("will not overwrite"), std::string::npos);
    EXPECT_EQ(ReadAll(priv), before);
}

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
    ToolRun r = Shell(Tool() + " build " + (Src() / "content.json").string() + " --key " + priv + " --server " +
                      ServerDir().string() + " --app " + AppDir().string());
    ASSERT_EQ(r.code, 0) << r.out;

    std::string text = ReadAll(ServerDir() / "MainGame.json");
    std::string sig = ReadAll(ServerDir() / "MainGame.sig");
    EXPECT_TRUE(VerifySignature(ReadAll(pub), {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                {reinterpret_cast<const uint8_t*>(sig.data()), sig.size()}));
    CatalogueData cat = ParseCatalogue(text);
    EXPECT_EQ(ReadAll(ServerDir() / "MainGame.hash"), cat.hash);
    ASSERT_EQ(cat.bundles.size(), 1u);
    ToolRun list = Shell("unzip -l " + (ServerDir() / cat.bundles[0].address).string());
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("Assets/MainGame/Packs/HotfixDlls/Android/MainGame.dll.bytes"), std::string::npos);
    EXPECT_EQ(ReadAll(AppDir() / "content" / "MainGame.json"), text);
    EXPECT_EQ(ReadAll(AppDir() / "scenes" / "Boot.scene.json"), R"({"objects":[]})");
    EXPECT_EQ(json::parse(ReadAll(AppDir() / "opv" / "catalogVerison.txt"))["Stage"], "release");

    // The same content built again gives the same bundle and hash: nothing to download.
    ToolRun again = Shell(Tool() + " build " + (Src() / "content.json").string() + " --key " + priv + " --server " +
                          (root_ / "server2").string());
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(ParseCatalogue(ReadAll(root_ / "server2" / "MainGame.json")).hash, cat.hash);
}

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

}  // namespace
