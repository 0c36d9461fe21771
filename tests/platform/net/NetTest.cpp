/*
 * Checks requests through WebClient, picture decoding and the reading of route tables. HTTP
 * requests go to a LoopbackServer in the same process, while file URLs point into a temporary
 * folder tree that StreamingFolder builds and removes around each test. Requests finish in the
 * background, so waitFor normally comes before reading the result, code, body or error. Pictures
 * are encoded in memory, and some have header bytes changed before decodeImage sees them. Several
 * refusals are checked both in the returned error and in the captured log, which must be cleared
 * beforehand.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "LoopbackServer.h"
#include "platform/log/Log.h"
#include "platform/net/Image.h"
#include "platform/net/Reachability.h"
#include "platform/net/StreamingPath.h"
#include "platform/net/WebRequest.h"

namespace furrow {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// ---- HTTP ----

struct HttpCase {
    const char* path;
    WebResult result;
    long code;
    // Null would skip the body check; an empty string demands an empty body.
    const char* body;
};

// Gives each test a fresh server and client. The plain TEST_F tests share this fixture but must
// not call GetParam, which works only in TEST_P tests.
class HttpGet : public ::testing::TestWithParam<HttpCase> {
protected:
    void SetUp() override {
        log::setEchoToStderr(false);
        ::setenv("no_proxy", "127.0.0.1", 1);  // a proxy in the environment must not see loopback tests
    }
    // Declared before the client, so it is destroyed after it and still listens while the client
    // shuts down.
    testing::LoopbackServer server;
    WebClient client{WebClientConfig{{}, 2000ms, 5000ms}};
};

TEST_P(HttpGet, ReportsCodeResultAndBody) {
    const auto& c = GetParam();
    auto r = client.get(server.url(c.path));
    ASSERT_TRUE(r->waitFor(10s));
    EXPECT_EQ(r->result(), c.result) << r->error();
    EXPECT_EQ(r->responseCode(), c.code);
    if (c.body) {
        EXPECT_EQ(r->text(), c.body);
    }
    // The error text must be empty exactly when the request succeeded, so a 404 needs a message
    // too.
    EXPECT_EQ(r->error().empty(), c.result == WebResult::Success);
}

// A followed redirect reports the final answer, so /redirect gives the 200 and "hello" of /ok. A
// refused one keeps the code of the redirect itself, 302, although the result is ConnectionError.
INSTANTIATE_TEST_SUITE_P(Answers, HttpGet,
                         ::testing::Values(HttpCase{"/ok", WebResult::Success, 200, "hello"},
                                           HttpCase{"/missing", WebResult::ProtocolError, 404, "nothing here"},
                                           HttpCase{"/redirect", WebResult::Success, 200, "hello"},
                                           // A redirect may not turn an http request into a file read.
                                           HttpCase{"/to-file", WebResult::ConnectionError, 302, ""}));

TEST_F(HttpGet, HangingServerTimesOutAndOtherRequestsStillFinish) {
    // Shorter times are passed with this request so that it fails well within the 5 s wait below.
    // The server sets the /hang connection aside and goes on accepting, so its single thread can
    // still answer /ok.
    auto hang = client.get(server.url("/hang"), 1000ms, 800ms);
    auto ok = client.get(server.url("/ok"));
    ASSERT_TRUE(ok->waitFor(5s));
    EXPECT_FALSE(hang->isDone()) << "the hanging request should still be waiting";
    ASSERT_TRUE(hang->waitFor(5s));
    EXPECT_EQ(hang->result(), WebResult::ConnectionError);
    EXPECT_NE(hang->error().find("timed out"), std::string::npos) << hang->error();
    EXPECT_EQ(ok->result(), WebResult::Success);
}

TEST_F(HttpGet, ClosedPortAndOddSchemesFailWithoutAnAnswer) {
    int closedPort;
    {
        testing::LoopbackServer gone;
        closedPort = std::stoi(gone.url("").substr(17));
    }
    const std::string urls[] = {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "ftp://127.0.0.1/x", "gopher:x"};
    for (const auto& u : urls) {
        auto r = client.get(u);
        ASSERT_TRUE(r->waitFor(5s)) << u;
        EXPECT_EQ(r->result(), WebResult::ConnectionError) << u;
        // Code 0 means that no HTTP answer arrived, unlike the 404 case, which has both a code and
        // an error.
        EXPECT_EQ(r->responseCode(), 0) << u;
        EXPECT_FALSE(r->error().empty()) << u;
    }
}

TEST_F(HttpGet, AbortAndShutdownCompleteTheRequest) {
    auto aborted = client.get(server.url("/hang"));
    aborted->abort();
    ASSERT_TRUE(aborted->waitFor(5s));
    EXPECT_EQ(aborted->error(), "aborted");

    WebRequestPtr pending;
    {
        // The request pointer outlives its client here. Destroying the client must complete the
        // request, which is why isDone is checked below without waiting.
        WebClient shortLived;
        pending = shortLived.get(server.url("/hang"));
    }
    ASSERT_TRUE(pending->isDone());
    EXPECT_EQ(pending->result(), WebResult::ConnectionError);
}

// ---- file URLs ----

class StreamingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        base = fs::temp_directory_path() / ("furrow-net-" + std::to_string(::getpid()));
        root = base / "StreamingAssets";
        fs::create_directories(root / "sub");
        // Its name begins with the root's full name, so comparing paths as plain text prefixes
        // would wrongly count it as inside.
        fs::create_directories(base / "StreamingAssetsEvil");
        std::ofstream(root / "splash.jpg") << "picture";
        std::ofstream(root / "sub" / "inner.txt") << "inner";
        std::ofstream(base / "secret.txt") << "secret";
        std::ofstream(base / "StreamingAssetsEvil" / "x.txt") << "x";
        fs::create_symlink(base / "secret.txt", root / "link-out");
        fs::create_symlink(root / "splash.jpg", root / "link-in");
        // This link leads to the parent of the root, so a path through it looks inside by its text
        // but resolves outside.
        fs::create_directory_symlink(base, root / "dir-out");
    }
    // remove_all deletes symlinks without following them, so the loop made by dir-out does no
    // harm.
    void TearDown() override { fs::remove_all(base); }
    fs::path base, root;
};

TEST_F(StreamingFolder, OnlyPathsResolvingInsideTheFolderAreServed) {
    const std::string r = root.string();
    struct Case {
        std::string url;
        bool allowed;
    };
    // The verdict depends on where a path ends up after unescaping, dot segments and links. For
    // example, sub/../splash.jpg stays inside and is served, while %2e%2e/secret.txt becomes
    // ../secret.txt and is refused. A foreign host, a broken escape, an encoded NUL or another
    // scheme is refused as well.
    const Case cases[] = {
        {"file://" + r + "/splash.jpg", true},
        {"file:///" + r + "/splash.jpg", true},  // "file:///" + an absolute folder path
        {"file://localhost" + r + "/sub/inner.txt", true},
        {"file://" + r + "/sub/../splash.jpg", true},
        {"file://" + r + "/link-in", true},
        {"file://" + r + "/splash%2Ejpg", true},
        {"file://" + r + "/../secret.txt", false},
        {"file://" + r + "/sub/../../secret.txt", false},
        {"file://" + r + "/%2e%2e/secret.txt", false},
        {"file:///etc/hostname", false},
        {"file://" + (base / "StreamingAssetsEvil" / "x.txt").string(), false},
        {"file://" + r + "/link-out", false},
        {"file://" + r + "/dir-out/secret.txt", false},
        {"file://evil.example/splash.jpg", false},
        {"file://" + r + "/bad%zzescape", false},
        {"file://" + r + "/nul%00.jpg", false},
        {"http://127.0.0.1/", false},
    };
    for (const auto& c : cases) {
        StreamingPath p = resolveStreamingUrl(c.url, root);
        EXPECT_EQ(p.ok(), c.allowed) << c.url << " -> " << p.path << " " << p.error;
        if (p.ok()) {
            // The root is made canonical first because the temporary directory may itself lie
            // behind a symlink; a relative path starting with ".." would mean the file is outside.
            EXPECT_FALSE(fs::relative(p.path, fs::weakly_canonical(root)).native().starts_with("..")) << p.path;
        }
    }
}

TEST_F(StreamingFolder, WebClientServesGoodFilesAndNamesTheRefusedOnes) {
    WebClient client(WebClientConfig{root});
    auto good = client.get("file:///" + root.string() + "/splash.jpg");
    auto out = client.get("file://" + root.string() + "/../secret.txt");
    auto missing = client.get("file://" + root.string() + "/ConsentS1.jpg");
    auto folder = client.get("file://" + root.string() + "/sub");
    // Waits for all four before any check; the loop takes pointers so that the request handles are
    // not copied.
    for (auto* r : {&good, &out, &missing, &folder}) ASSERT_TRUE((*r)->waitFor(5s));

    EXPECT_EQ(good->result(), WebResult::Success);
    // A file has no HTTP status of its own, yet a successful read reports 200 like a web answer.
    EXPECT_EQ(good->responseCode(), 200);
    EXPECT_EQ(good->text(), "picture");

    EXPECT_EQ(out->result(), WebResult::ConnectionError);
    EXPECT_TRUE(out->body().empty()) << "nothing of the outside file leaks";
    EXPECT_NE(out->error().find("outside the streaming-assets folder"), std::string::npos) << out->error();
    EXPECT_TRUE(log::contains(log::Level::Warning, "secret.txt"));

    EXPECT_NE(missing->error().find("ConsentS1.jpg"), std::string::npos);
    EXPECT_NE(missing->error().find("not found"), std::string::npos);
    // A folder inside the root passes the location rule but is still no file to serve.
    EXPECT_EQ(folder->result(), WebResult::ConnectionError);
}

// ---- pictures ----

std::vector<std::uint8_t> encode(bool png) {
    // Three pixels by two rows of RGBA: red, green, blue, then white, black and a half-transparent
    // dark colour whose last byte is 128.
    const std::uint8_t px[3 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                        255, 255, 255, 255, 0, 0, 0, 255, 10, 20, 30, 128};
    std::vector<std::uint8_t> out;
    // The writer may hand over its output in several pieces, so each is appended. The lambda
    // captures nothing, as it must convert to a plain function pointer, and reaches the vector
    // through ctx.
    auto sink = [](void* ctx, void* data, int n) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + n);
    };
    if (png) stbi_write_png_to_func(sink, &out, 3, 2, 4, px, 3 * 4);
    else stbi_write_jpg_to_func(sink, &out, 3, 2, 4, px, 90);
    return out;
}

TEST(Pictures, PngAndJpegDecodeToRgba) {
    DecodedImage png = decodeImage(encode(true), "a.png");
    ASSERT_TRUE(png) << png.error;
    EXPECT_EQ(png.image->width, 3);
    EXPECT_EQ(png.image->height, 2);
    ASSERT_EQ(png.image->rgba.size(), 24u);
    // Four bytes per pixel put the second pixel at offset 4, and its green byte at 5.
    EXPECT_EQ(png.image->rgba[4 + 1], 255) << "second pixel is green";
    EXPECT_EQ(png.image->rgba[23], 128) << "alpha survives";

    DecodedImage jpg = decodeImage(encode(false), "a.jpg");
    ASSERT_TRUE(jpg) << jpg.error;
    EXPECT_EQ(jpg.image->width, 3);
    // JPEG stores no alpha and changes colours slightly, so only the size and the added alpha are
    // compared.
    EXPECT_EQ(jpg.image->rgba[3], 255) << "JPEG gains an opaque alpha";
}

TEST(Pictures, CorruptOrForeignDataIsRefusedByName) {
    log::setEchoToStderr(false);
    auto png = encode(true);
    // The signature and header chunk take 33 bytes, so this cut falls 7 bytes into the next chunk,
    // before any pixel data.
    auto truncated = std::vector<std::uint8_t>(png.begin(), png.begin() + 40);
    auto jpegGarbage = std::vector<std::uint8_t>{0xff, 0xd8, 0xff, 0x00, 0x12, 0x34, 0x56};
    auto gif = std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    auto hugePng = png;  // header claims 100000 x 2
    // Bytes 16 to 19 hold the PNG width, high byte first: 0x000186a0 is 100000. The height in
    // bytes 20 to 23 stays 2.
    hugePng[16] = 0; hugePng[17] = 1; hugePng[18] = 0x86; hugePng[19] = 0xa0;
    auto moreDataThanPixels = png;  // header claims 1 x 1, the data holds 3 x 2
    // Only the low bytes change, 3 to 1 and 2 to 1. One RGBA pixel needs 5 unpacked bytes with its
    // row's filter byte, while the data unpacks to 2 x 13 = 26.
    moreDataThanPixels[19] = 1; moreDataThanPixels[23] = 1;
    // An interlaced 5 x 5 grey picture whose data comes as two streams: found by the
    // fuzzer, for which the decoder asked for 2 GiB.
    const std::vector<std::uint8_t> twoStreams = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x08, 0x00, 0x00, 0x00, 0x01, 0xdf, 0x03, 0x49, 0xaf, 0x00, 0x00, 0x00,
        0x26, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x7f, 0x60, 0x60, 0x64,
        0x62, 0x66, 0x61, 0xe0, 0xe2, 0xe6, 0xe1, 0xe5, 0x63, 0x10, 0x11, 0x15, 0x13, 0x97, 0x60, 0x90, 0x93, 0x57,
        0x50, 0x54, 0x62, 0xd0, 0xd0, 0xd4, 0xd2, 0xd6, 0x01, 0x00, 0x14, 0x6e, 0x02, 0x27, 0x2a, 0x49, 0x44, 0x41,
        0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x42, 0x60, 0x82};
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"empty.png", {}}, {"truncated.png", truncated}, {"garbage.jpg", jpegGarbage},
        {"anim.gif", gif}, {"huge.png", hugePng}, {"more-data.png", moreDataThanPixels},
        {"two-streams.png", twoStreams}};
    for (const auto& [name, bytes] : cases) {
        // Cleared for each case so that a warning from an earlier picture cannot satisfy this one.
        log::clearCapture();
        DecodedImage d = decodeImage(bytes, name);
        EXPECT_FALSE(d) << name;
        EXPECT_FALSE(d.error.empty()) << name;
        EXPECT_TRUE(log::contains(log::Level::Warning, name)) << name;
    }
}

// A picture is decoded only up to what the game can draw, so a small file that declares
// a huge size costs nothing; each refusal is one warning.
TEST(Pictures, SidesBeyond4096AreRefusedWithOneWarning) {
    log::setEchoToStderr(false);
    // Builds a valid PNG of the given size, so a refusal can only come from its dimensions.
    auto plain = [](int w, int h) {
        std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 200), out;
        auto sink = [](void* ctx, void* data, int n) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + n);
        };
        stbi_write_png_to_func(sink, &out, w, h, 4, px.data(), w * 4);
        return out;
    };
    auto forged = encode(true);  // header claims 16384 x 16384
    // 0x00004000 is 16384 for both sides, which would need 1 GiB as RGBA although the file is
    // tiny.
    forged[16] = 0, forged[17] = 0, forged[18] = 0x40, forged[19] = 0;
    forged[20] = 0, forged[21] = 0, forged[22] = 0x40, forged[23] = 0;
    // 4096 is the last accepted side and 4097 the first refused, tried in each direction. The
    // other side is 1, which keeps the real pictures small.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool decodes;
    } cases[] = {{"edge.png", plain(4096, 1), true},
                 {"wide.png", plain(4097, 1), false},
                 {"tall.png", plain(1, 4097), false},
                 {"forged.png", forged, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log::clearCapture();
        DecodedImage d = decodeImage(c.bytes, c.name);
        EXPECT_EQ(bool(d), c.decodes) << d.error;
        EXPECT_EQ(log::count(log::Level::Warning), c.decodes ? 0u : 1u);
        if (!c.decodes) {
            EXPECT_NE(d.error.find("out of range"), std::string::npos) << d.error;
        }
    }
}

// ---- reachability ----

TEST(Reachability, RouteTablesAndTheForcedAnswer) {
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // A default route has an all-zero destination and mask. Flags 0003 combine up (1) and gateway
    // (2); the next two lines fail on a nonzero destination and on flags 0002, which lack the up
    // bit.
    EXPECT_TRUE(ipv4RoutesHaveDefault(header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"));
    EXPECT_FALSE(ipv4RoutesHaveDefault(header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"));
    EXPECT_FALSE(ipv4RoutesHaveDefault(header + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"))
        << "a default route that is not up";
    EXPECT_FALSE(ipv4RoutesHaveDefault(header));

    const std::string zero(32, '0');
    EXPECT_TRUE(ipv6RoutesHaveDefault(zero + " 00 " + zero + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n"));
    // Destination and prefix length look like a default route, but flags 00200200 do not contain
    // the up bit.
    EXPECT_FALSE(ipv6RoutesHaveDefault(zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n"))
        << "the kernel's unreachable placeholder";

    Reachability r;
    r.force(false);
    EXPECT_FALSE(r.isReachable());
    r.force(true);
    EXPECT_TRUE(r.isReachable());
    // An empty optional removes the forced answer. isReachable is not asked afterwards, since its
    // answer could then depend on the machine running the test.
    r.force(std::nullopt);
    EXPECT_FALSE(r.forced().has_value());
}

}  // namespace
}  // namespace furrow
