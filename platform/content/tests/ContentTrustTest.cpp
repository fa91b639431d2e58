// What fails a check is never used, kept or handed on: tampered catalogues,
// signatures and bundles, another maker's key, wrong sizes; hostile catalogue
// JSON and hostile archives are refused with an error.
#include <zip.h>

#include "ContentFixture.h"
#include "platform/content/Bundle.h"
#include "platform/content/CatalogueFile.h"

using namespace Platform;
using namespace Platform::Content;
using namespace ContentTest;
using nlohmann::json;

namespace {

// Used both as the path in the description and as the key of the loads, so the two cannot drift
// apart.
const char* kAsset = "Assets/Game/Code/Game.dll.bytes";

// The tests share one sequence: InstallThenPublishNewer prepares the folders, the test damages
// something, Configure points the catalogue at them, and UpdateAndDownload reports the first step
// that failed.
class ContentTrustTest : public ContentFixture {
protected:
    // Installed: the catalogue at build time 1000; the server then holds a newer one.
    // From empty folders, so that every case of a table starts alike.
    void InstallThenPublishNewer() {
        // The cache must go too. A bundle or catalogue kept from an earlier case could otherwise
        // satisfy a load that is meant to fail.
        fs::remove_all(ServerDir());
        fs::remove_all(AppDir());
        fs::remove_all(CacheDir());
        Source("game.bytes", "v1");
        // Without a server argument, Build fills the server and the app folder, with build time
        // 1000.
        Build(Desc());
        Source("game.bytes", Noise(200'000, 9));
        // Naming the server folder explicitly leaves the app output empty, so the app keeps "v1"
        // while the server moves on to build time 2000. The 200,000 bytes of noise do not
        // compress, so the new bundle is large enough for the tests to change a byte well inside
        // it.
        Build(Desc(), ServerDir(), 2000);
    }
    json Desc() {
        return json{{"catalogues",
                     {{{"id", "Game"},
                       {"bundles", {{{"name", "code"}, {"assets", {{{"path", kAsset}, {"file", "game.bytes"}}}}}}}}}}};
    }
    // After two builds the folder can hold the old bundle as well as the new one. The right one is
    // the file whose name occurs in the current catalogue; the path is empty if there is none.
    fs::path ServerBundle() {
        for (const auto& e : fs::recursive_directory_iterator(ServerDir() / "bundles"))
            if (e.is_regular_file() &&
                ReadAll(ServerDir() / "Game.json").find(e.path().filename().string()) != std::string::npos)
                return e.path();
        return {};
    }
    // Runs check, update, download; returns the first failure text, or "".
    std::string UpdateAndDownload() {
        // The order is fixed: the result of the check is the input of the update, and the download
        // must follow the update so that the asset is looked up in the new catalogue.
        auto check = AssetCatalogue::CheckForCatalogUpdates();
        RunUntilDone(check);
        if (check.Status() != OperationStatus::Succeeded) return check.OperationException().ToUtf8();
        auto update = AssetCatalogue::UpdateCatalogs(check.Result());
        RunUntilDone(update);
        if (update.Status() != OperationStatus::Succeeded) return update.OperationException().ToUtf8();
        auto download = AssetCatalogue::DownloadDependenciesAsync({Value(kAsset)});
        RunUntilDone(download);
        if (download.Status() != OperationStatus::Succeeded) return download.OperationException().ToUtf8();
        return "";
    }
    bool CachedCatalogue() const { return fs::exists(CacheDir() / "content" / "catalogues" / "Game.json"); }
};

// All four cases must fail before the new catalogue is kept, and must leave the installed one in
// use.
TEST_F(ContentTrustTest, TamperedCataloguesAndSignaturesFailTheUpdateAndNothingIsKept) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& server)> tamper;
        const char* text;
    } cases[] = {
        {"catalogue byte changed",
         [](const fs::path& s) {
             std::string j = ReadAll(s / "Game.json");
             // The offset lands on a digit inside the bundle's size, which has six digits here.
             // Flipping the lowest bit turns a digit into its neighbour, such as 4 into 5, so the
             // text is still valid JSON and only the signature can tell.
             j[j.find("\"size\"") + 9] ^= 1;
             WriteAll(s / "Game.json", j);
         },
         "catalogue 'Game' does not verify against its signature"},
        {"signature byte changed",
         [](const fs::path& s) {
             std::string g = ReadAll(s / "Game.sig");
             // One flipped bit leaves the length alone, so the refusal has to come from the
             // verification itself.
             g[10] ^= 0x20;
             WriteAll(s / "Game.sig", g);
         },
         "catalogue 'Game' does not verify against its signature"},
        {"signed by another key",
         [](const fs::path& s) {
             // This signature is genuine and covers the very bytes on the server. The maker is the
             // only thing wrong with it.
             std::string j = ReadAll(s / "Game.json");
             WriteAll(s / "Game.sig",
                      Sign(OtherKeys().privatePem, {reinterpret_cast<const uint8_t*>(j.data()), j.size()}));
         },
         "catalogue 'Game' does not verify against its signature"},
        {"signature missing", [](const fs::path& s) { fs::remove(s / "Game.sig"); },
         "catalogue 'Game' signature download failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding comes before tampering, so that each case carries just its own damage.
        InstallThenPublishNewer();
        c.tamper(ServerDir());
        AssetCatalogue::Configure(Settings(FileServer()));
        std::string error = UpdateAndDownload();
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        // The message must not print the configured key; these words stand in the header line of a
        // PEM public key.
        EXPECT_EQ(error.find("PUBLIC KEY"), std::string::npos);
        EXPECT_FALSE(CachedCatalogue());
        // Counted before the load below, which may itself fetch the old bundle into the cache.
        EXPECT_EQ(CachedBundles(), 0u);
        // The installed catalogue still serves its own content (its bundle is still on the server).
        auto h = AssetCatalogue::LoadTextAssetAsync(Value(kAsset));
        h.WaitForCompletion();
        EXPECT_EQ(h.Result().text().ToUtf8(), "v1");
    }
}

// The catalogue is left intact, so check and update succeed and the failure comes from the
// download step, with a message that names the bundle and its catalogue.
TEST_F(ContentTrustTest, BundlesThatDoNotMatchTheirEntryFailTheDownloadAndLeaveNoBundle) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& bundle)> tamper;
        const char* text;
    } cases[] = {
        {"byte changed",
         [](const fs::path& b) {
             std::string s = ReadAll(b);
             // The size stays right, so only the hash can show the change. The other two cases are
             // caught by size, from above and from below.
             s[s.size() / 2] ^= 1;
             WriteAll(b, s);
         },
         "does not match its SHA-256"},
        {"longer", [](const fs::path& b) { WriteAll(b, ReadAll(b) + "x"); }, "is larger than its catalogue entry"},
        {"truncated",
         [](const fs::path& b) {
             std::string s = ReadAll(b);
             WriteAll(b, s.substr(0, s.size() / 2));
         },
         "download ended early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallThenPublishNewer();
        c.tamper(ServerBundle());
        auto s = Settings(FileServer());
        // Two tries instead of the three that Settings gives: the damage is lasting, so every
        // retry meets the same bytes.
        s.maxAttempts = 2;
        AssetCatalogue::Configure(s);
        std::string error = UpdateAndDownload();
        EXPECT_NE(error.find("bundle 'code' of catalogue 'Game'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        EXPECT_EQ(CachedBundles(), 0u);
        auto h = AssetCatalogue::LoadTextAssetAsync(Value(kAsset));
        h.WaitForCompletion();
        // Unlike after a refused catalogue, there is no return to "v1" here. The new catalogue was
        // accepted and is in force, so its asset has no content until a matching bundle arrives.
        EXPECT_EQ(h.Status(), OperationStatus::Failed);
        EXPECT_TRUE(h.Result().bytes.empty());
    }
}

TEST_F(ContentTrustTest, ACachedBundleChangedOnDiskIsRefusedOnReadAndDropped) {
    InstallThenPublishNewer();
    AssetCatalogue::Configure(Settings(FileServer()));
    ASSERT_EQ(UpdateAndDownload(), "");
    // Must be fatal: the next line takes the first entry of the folder, which is not valid if the
    // folder is empty.
    ASSERT_EQ(CachedBundles(), 1u);
    fs::path cached = fs::directory_iterator(BundleCache())->path();
    std::string s = ReadAll(cached);
    // Changes a byte and keeps the size, so a comparison of sizes alone would accept the file.
    s[100] ^= 1;
    WriteAll(cached, s);
    auto h = AssetCatalogue::LoadTextAssetAsync(Value(kAsset));
    // Not on hand any more after the failed read, so nothing is read from it.
    EXPECT_EQ(h.Status(), OperationStatus::Failed);
    // Having been checked at download is not enough; the error shows that the file is hashed again
    // when it is read.
    EXPECT_NE(h.OperationException().ToUtf8().find("does not match its SHA-256"), std::string::npos);
    EXPECT_FALSE(fs::exists(cached));
}

// A damaged cached catalogue is no reason to fail, because the installed one lies beneath it. The
// next test covers the case with nothing to fall back on.
TEST_F(ContentTrustTest, ACachedCatalogueThatNoLongerVerifiesIsDroppedAndTheInstalledOneServes) {
    InstallThenPublishNewer();
    AssetCatalogue::Configure(Settings(FileServer()));
    ASSERT_EQ(UpdateAndDownload(), "");
    fs::path cached = CacheDir() / "content" / "catalogues" / "Game.json";
    std::string j = ReadAll(cached);
    // Changes one digit of the build time 2000. The file still parses and still looks newer than
    // the installed 1000, so only the signature check can reject it.
    j[j.find("\"built\"") + 9] ^= 1;
    WriteAll(cached, j);
    // With no server address, initialising has just the files on disk to work from.
    AssetCatalogue::Configure(Settings(""));
    auto init = AssetCatalogue::InitializeAsync();
    ASSERT_EQ(init.Status(), OperationStatus::Succeeded);
    EXPECT_FALSE(fs::exists(cached));
    // The signature goes together with its catalogue, so no half of the pair is left.
    EXPECT_FALSE(fs::exists(CacheDir() / "content" / "catalogues" / "Game.sig"));
}

TEST_F(ContentTrustTest, AnInstalledCatalogueThatDoesNotVerifyFailsInitialiseNamingIt) {
    Source("game.bytes", "v1");
    Build(Desc());
    std::string j = ReadAll(AppDir() / "content" / "Game.json");
    // Depending on where the middle falls, this may or may not break the JSON. Either way the
    // error must name the installed catalogue.
    j[j.size() / 2] ^= 1;
    WriteAll(AppDir() / "content" / "Game.json", j);
    AssetCatalogue::Configure(Settings(FileServer()));
    auto init = AssetCatalogue::InitializeAsync();
    EXPECT_EQ(init.Status(), OperationStatus::Failed);
    EXPECT_NE(init.OperationException().ToUtf8().find("installed catalogue 'Game'"), std::string::npos)
        << init.OperationException().ToUtf8();
}

TEST_F(ContentTrustTest, PlainHttpIsRefusedUnlessTheSettingsAllowIt) {
    InstallThenPublishNewer();
    TestServer server(ServerDir());
    AssetCatalogue::Configure(Settings(server.Url()));
    auto check = AssetCatalogue::CheckForCatalogUpdates();
    ASSERT_TRUE(RunUntilDone(check));
    EXPECT_EQ(check.Status(), OperationStatus::Failed);
    EXPECT_NE(check.OperationException().ToUtf8().find("scheme is not allowed"), std::string::npos);
    // The refusal must come before any traffic, so the server has counted no request for this
    // file.
    EXPECT_EQ(server.Requests("Game.hash"), 0);

    auto s = Settings(server.Url());
    s.allowPlainHttp = true;
    AssetCatalogue::Configure(s);
    // The same address now carries the whole sequence, which shows that the setting alone made the
    // difference.
    EXPECT_EQ(UpdateAndDownload(), "");
}

TEST(CatalogueFileTest, HostileCatalogueJsonIsRefusedWithAnError) {
    // The right length and alphabet for a SHA-256 in hex, so that a case fails for its own fault
    // and not for a bad hash.
    const std::string sha(64, 'a');
    // Pastes the two arrays in as raw text, so a case can hold things a JSON writer would not
    // produce.
    auto cat = [&](const std::string& bundles, const std::string& keys) {
        return R"({"format":1,"id":"G","hash":")" + sha + R"(","built":1,"bundles":)" + bundles + R"(,"keys":)" + keys +
               "}";
    };
    // The size is passed as text for the same reason: "-1", "1.5" and a 17-digit number go in as
    // they stand.
    auto bundle = [&](const std::string& name, const std::string& size, const std::string& address) {
        return R"([{"name":")" + name + R"(","size":)" + size + R"(,"sha256":")" + sha + R"(","address":")" + address +
               "\"}]";
    };
    const std::string ok = bundle("b", "10", "bundles/b.bundle");
    // The 17-digit size still fits a signed 64-bit integer, so it has to be refused by a limit and
    // not by overflow. In the encoded climb, %2e is a dot, so the address would become
    // "../../etc/passwd" once decoded. The last case is one byte over the limit.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "{"},
        {"not an object", "[]"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
        {"unknown format", R"({"format":2})"},
        {"huge size", cat(bundle("b", "99999999999999999", "bundles/b.bundle"), "[]")},
        {"negative size", cat(bundle("b", "-1", "bundles/b.bundle"), "[]")},
        {"fractional size", cat(bundle("b", "1.5", "bundles/b.bundle"), "[]")},
        {"climbing address", cat(bundle("b", "1", "../../etc/passwd"), "[]")},
        {"rooted address", cat(bundle("b", "1", "/etc/passwd"), "[]")},
        {"address with a scheme", cat(bundle("b", "1", "file:///etc/passwd"), "[]")},
        {"percent-encoded climb", cat(bundle("b", "1", "%2e%2e/%2e%2e/etc/passwd"), "[]")},
        {"address with a query", cat(bundle("b", "1", "b.bundle?x=1"), "[]")},
        {"bundle name with a slash", cat(bundle("a/b", "1", "bundles/b.bundle"), "[]")},
        {"bad sha", cat(R"([{"name":"b","size":1,"sha256":"XYZ","address":"b"}])", "[]")},
        {"climbing location", cat(ok, R"([{"key":"k","locations":[{"id":"../x","bundle":"b"}]}])")},
        {"unknown bundle", cat(ok, R"([{"key":"k","locations":[{"id":"x","bundle":"nope"}]}])")},
        {"key twice", cat(ok, R"([{"key":"k","locations":[]},{"key":"k","locations":[]}])")},
        {"bundle twice", cat(R"([{"name":"b","size":1,"sha256":")" + sha +
                                 R"(","address":"b"},{"name":"b","size":1,"sha256":")" + sha + R"(","address":"c"}])",
                             "[]")},
        {"bad id", R"({"format":1,"id":"../G","hash":")" + sha + R"(","built":1,"bundles":[],"keys":[]})"},
        {"text too large", std::string(kMaxCatalogueBytes + 1, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ParseCatalogue(c.text), FormatException);
    }
    // The control case: the same helpers with harmless values are accepted, so the refusals above
    // come from the varied parts and not from the frame around them.
    EXPECT_NO_THROW(ParseCatalogue(cat(ok, R"([{"key":"k","locations":[{"id":"x/y","bundle":"b"}]}])")));
}

// Error texts tend to be logged or shown, so they must not carry pieces of input that failed to
// parse. Each case plants a marker that is easy to search for.
TEST(CatalogueFileTest, ACatalogueThatIsNoJsonIsRefusedWithoutAnyOfItsText) {
    const std::pair<const char*, std::string> cases[] = {
        {"a number too large", R"({"format":73577357e999999})"},
        {"a number of 5,000 digits", "{\"format\":" + std::string(5000, '7') + "}"},
        {"a literal cut short", R"({"format":SECRET})"},
        {"a text never closed", R"({"id":"SECRET)"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        try {
            ParseCatalogue(text);
            // Reached only if no exception was thrown; a catalogue like these must not parse.
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.find("SECRET"), std::string::npos) << what.substr(0, 160);
            EXPECT_EQ(what.find("73577357"), std::string::npos) << what.substr(0, 160);
            // Three sevens in a row are enough to show that part of the long number leaked.
            // Cutting the printed message to 160 characters keeps a failure readable even then.
            EXPECT_EQ(what.find("777"), std::string::npos) << what.substr(0, 160);
        }
    }
}

// Archives made by hand, as a hostile server could.
std::vector<uint8_t> Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t err;
    zip_error_init(&err);
    // Starts as an empty memory buffer that libzip grows as it writes, so no file is needed.
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    // Closing the archive gives up its reference to the source. This extra one keeps the finished
    // bytes readable afterwards and is returned by zip_source_free below.
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    for (const auto& [name, data] : entries) {
        auto* copy = new std::string(data);
        // The last argument, 0, tells libzip not to free the data. It does not copy it either,
        // hence the heap string that outlives this loop.
        zip_source_t* s = zip_source_buffer(z, copy->data(), copy->size(), 0);
        // The raw flag stores the name's bytes as given, with no guess at their encoding.
        zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW);
        // The entry just added is the last one, so its index is the count minus one.
        zip_set_file_compression(z, zip_get_num_entries(z, 0) - 1, ZIP_CM_DEFLATE, 9);
        // The archive reads the buffers at close; they are freed after it.
        static std::vector<std::unique_ptr<std::string>> keep;
        // The list is static, so the buffers of all calls stay alive past their zip_close.
        keep.emplace_back(copy);
    }
    // The archive is actually written here; before this, the source holds no bytes to read.
    zip_close(z);
    zip_source_open(out);
    // The length is found by seeking to the end. The seek back to the start is needed, or the read
    // would return nothing.
    zip_source_seek(out, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    zip_source_read(out, bytes.data(), bytes.size());
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&err);
    return bytes;
}

// Rewrites the declared uncompressed size of every entry (local and central headers).
void DeclareSize(std::vector<uint8_t>& z, uint32_t size) {
    // 30 bytes is the fixed part of a local header. The bound also keeps the write below inside
    // the buffer, since its last byte is at most at i + 27.
    for (size_t i = 0; i + 30 < z.size(); ++i) {
        // Zip numbers are little-endian: the bytes 'P', 'K', 3, 4 read as 0x04034b50. The top byte
        // is widened to unsigned first, so that the shift by 24 cannot run into a sign bit.
        uint32_t sig = z[i] | z[i + 1] << 8 | z[i + 2] << 16 | static_cast<uint32_t>(z[i + 3]) << 24;
        // The uncompressed size sits 22 bytes into a local header and 24 bytes into a central one.
        // Zero can mean "no header here" because a real position is at least 22.
        size_t at = sig == 0x04034b50 ? i + 22 : sig == 0x02014b50 ? i + 24 : 0;
        // Writes the lowest byte first: a size of 16 becomes 10 00 00 00 in hex.
        if (at)
            for (int b = 0; b < 4; ++b) z[at + b] = static_cast<uint8_t>(size >> (8 * b));
    }
}

TEST(BundleFileTest, HostileArchivesAreRefusedAndNeverExtracted) {
    // Covers climbing, rooted, climbing after a harmless first part, and a Windows drive path.
    // Each stands beside a good entry, so one bad name must refuse the whole archive.
    for (const char* bad : {"../evil.txt", "/etc/evil", "a/../../b", "C:\\evil"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(BundleReader::FromBytes(Zip({{"ok.txt", "x"}, {bad, "y"}}), "b"), FormatException);
    }
    // Begins like a zip file but has no directory of entries.
    EXPECT_THROW(BundleReader::FromBytes(std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0}, "b"), FormatException);

    // A bomb that says it is small: the read stops at the declared size and fails.
    auto bomb = Zip({{"bomb.bin", std::string(8 << 20, '\0')}});
    // The entry holds 8,388,608 zero bytes and now claims 16.
    DeclareSize(bomb, 16);
    // Both outcomes are right: the reader may refuse on opening or on reading. What fails the test
    // is a read that returns data.
    try {
        auto r = BundleReader::FromBytes(bomb, "b");
        EXPECT_THROW(r.Read("bomb.bin"), FormatException);
    } catch (const FormatException&) {
        SUCCEED();  // refused already when opened: the headers disagree with the data
    }
    // One that says it is huge is refused before any memory is taken.
    auto huge = Zip({{"huge.bin", "tiny"}});
    // About 4 GiB, and just below 0xFFFFFFFF, which the format reserves to say that the size is
    // stored in a zip64 field.
    DeclareSize(huge, 0xFFFFFFF0u);
    try {
        auto r = BundleReader::FromBytes(huge, "b");
        EXPECT_THROW(r.Read("huge.bin"), FormatException);
    } catch (const FormatException&) {
        SUCCEED();
    }
    // The control case: an ordinary archive from the same helper opens, lists its entry and gives
    // back its text. An unknown name gives an empty result and not an exception.
    auto good = BundleReader::FromBytes(Zip({{"a/b.txt", "hello"}}), "b");
    EXPECT_EQ(good.Entries(), std::vector<std::string>{"a/b.txt"});
    auto bytes = good.Read("a/b.txt");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "hello");
    EXPECT_FALSE(good.Read("missing").has_value());
}

TEST(ContentSignatureTest, OnlyTheMakersKeyVerifiesAndOnlyTheSignedBytes) {
    std::string data = "catalogue bytes";
    // Only a view, so the string must outlive it. The temporaries made in the calls below live
    // until the end of their full expression, which covers the call.
    auto span = [](const std::string& s) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    std::string sig = Sign(TestKeys().privatePem, span(data));
    EXPECT_TRUE(VerifySignature(TestKeys().publicPem, span(data), span(sig)));
    EXPECT_FALSE(VerifySignature(OtherKeys().publicPem, span(data), span(sig)));
    EXPECT_FALSE(VerifySignature(TestKeys().publicPem, span(data + " "), span(sig)));
    EXPECT_FALSE(VerifySignature(TestKeys().publicPem, span(data), span(sig.substr(1))));
    // Text that is no key at all must count as a failed check and not throw.
    EXPECT_FALSE(VerifySignature("garbage", span(data), span(sig)));
    // A private key in the place of the public one must be recognised as the wrong kind, though it
    // is PEM too.
    EXPECT_FALSE(IsPublicKey(TestKeys().privatePem));
}

}  // namespace
