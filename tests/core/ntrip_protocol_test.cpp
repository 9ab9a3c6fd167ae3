#include "chunked_decoder.h"
#include "ntrip_reply.h"
#include "ntrip_request.h"
#include "ntrip_url.h"
#include "sourcetable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UrlCase {
    const char *text;
    bool ok;
    NtripUrl url;
    const char *printable;
};

class NtripAddress : public testing::TestWithParam<UrlCase> {};

TEST_P(NtripAddress, ParsesAndPrintsWithoutThePassword)
{
    const UrlCase &c = GetParam();
    NtripUrl url;
    ASSERT_EQ(ParseNtripUrl(c.text, url), c.ok) << c.text;
    if (!c.ok)
        return;
    EXPECT_EQ(url.user, c.url.user);
    EXPECT_EQ(url.password, c.url.password);
    EXPECT_EQ(url.host, c.url.host);
    EXPECT_EQ(url.port, c.url.port);
    EXPECT_EQ(url.mount, c.url.mount);
    EXPECT_EQ(PrintableUrl(url), c.printable);
    if (!url.password.empty()) {
        EXPECT_EQ(PrintableUrl(url).find(url.password), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NtripAddress,
    testing::Values(
        UrlCase{"ntrip://caster.example:2102/MOUNT", true, {"", "", "caster.example", 2102, "MOUNT"},
                "ntrip://caster.example:2102/MOUNT"},
        UrlCase{"ntrip://127.0.0.1/M1", true, {"", "", "127.0.0.1", 2101, "M1"}, "ntrip://127.0.0.1:2101/M1"},
        UrlCase{"ntrip://ann:s3cret@host/RTCM3_EU", true, {"ann", "s3cret", "host", 2101, "RTCM3_EU"},
                "ntrip://ann@host:2101/RTCM3_EU"},
        UrlCase{"ntrip://ann@host:9000/M", true, {"ann", "", "host", 9000, "M"}, "ntrip://ann@host:9000/M"},
        UrlCase{"ntrip://ann:p%40ss:w@host/M", true, {"ann", "p@ss:w", "host", 2101, "M"}, "ntrip://ann@host:2101/M"},
        UrlCase{"ntrip://ann:a@b@host/M", true, {"ann", "a@b", "host", 2101, "M"}, "ntrip://ann@host:2101/M"},
        UrlCase{"ntrip://[::1]:2102/M", true, {"", "", "::1", 2102, "M"}, "ntrip://[::1]:2102/M"},
        UrlCase{"ntrip://u:pw9@[fe80::2]/M", true, {"u", "pw9", "fe80::2", 2101, "M"}, "ntrip://u@[fe80::2]:2101/M"},
        UrlCase{"ntrip://host:2101", true, {"", "", "host", 2101, ""}, "ntrip://host:2101/"},
        UrlCase{"ntrip://host:2101/", true, {"", "", "host", 2101, ""}, "ntrip://host:2101/"},
        UrlCase{"tcp://host:2101/M", false, {}, ""}, UrlCase{"ntrip://host:0/M", false, {}, ""},
        UrlCase{"ntrip://host:70000/M", false, {}, ""}, UrlCase{"ntrip://host:/M", false, {}, ""},
        UrlCase{"ntrip:///M", false, {}, ""}, UrlCase{"ntrip://::1/M", false, {}, ""},
        UrlCase{"ntrip://ho st/M", false, {}, ""}, UrlCase{"ntrip://host/M/N", false, {}, ""},
        UrlCase{"ntrip://:pw@host/M", false, {}, ""}, UrlCase{"ntrip://u:%4@host/M", false, {}, ""}));

TEST(NtripRequest, VersionTwoWithHostAgentAndBasicAuthorisation)
{
    NtripUrl url;
    ASSERT_TRUE(ParseNtripUrl("ntrip://Aladdin:open%20sesame@[::1]:2102/MOUNT", url));
    EXPECT_EQ(NtripRequest(url, "1.2.3"), "GET /MOUNT HTTP/1.1\r\n"
                                          "Host: [::1]:2102\r\n"
                                          "Ntrip-Version: Ntrip/2.0\r\n"
                                          "User-Agent: NTRIP Talvenor/1.2.3\r\n"
                                          "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
                                          "Connection: close\r\n\r\n");
    ASSERT_TRUE(ParseNtripUrl("ntrip://host", url));
    EXPECT_EQ(NtripRequest(url, "1"), "GET / HTTP/1.1\r\nHost: host:2101\r\nNtrip-Version: Ntrip/2.0\r\n"
                                      "User-Agent: NTRIP Talvenor/1\r\nConnection: close\r\n\r\n");
    for (const auto &[in, out] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}})
        EXPECT_EQ(Base64(in), out) << in;
}

struct ReplyCase {
    const char *name;
    std::string bytes;
    NtripReplyKind kind;
    bool chunked;
    size_t bodyAt; // where the body begins
};

void PrintTo(const ReplyCase &c, std::ostream *os) { *os << c.name; }

class NtripReply : public testing::TestWithParam<ReplyCase> {};

// Whole, and a byte at a time: the same kind, and the body at the same byte.
TEST_P(NtripReply, TellsTheKindAndWhereTheBodyBegins)
{
    const ReplyCase &c = GetParam();
    const auto *bytes = reinterpret_cast<const uint8_t *>(c.bytes.data());
    NtripReplyHead whole;
    EXPECT_EQ(whole.Push(bytes, c.bytes.size()), c.bodyAt);
    EXPECT_EQ(whole.Kind(), c.kind);
    EXPECT_EQ(whole.Chunked(), c.chunked);

    NtripReplyHead bytewise;
    size_t taken = 0;
    for (size_t i = 0; i < c.bytes.size() && bytewise.Kind() == NtripReplyKind::Incomplete; ++i)
        taken += bytewise.Push(bytes + i, 1);
    EXPECT_EQ(bytewise.Kind(), c.kind);
    if (c.kind != NtripReplyKind::Incomplete && c.kind != NtripReplyKind::Malformed) {
        EXPECT_EQ(taken, c.bodyAt);
    }
}

const std::string rtcm = "\xD3\x00\x13\x3E\xD0";
const std::string okChunked =
    "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nTransfer-Encoding: chunked\r\nContent-Type: gnss/data\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, NtripReply,
    testing::Values(
        ReplyCase{"Version2Chunked", okChunked + "5\r\n" + rtcm, NtripReplyKind::Stream, true, okChunked.size()},
        ReplyCase{"Version2Plain", "HTTP/1.1 200 OK\r\nContent-Type: gnss/data\r\n\r\n" + rtcm, NtripReplyKind::Stream,
                  false, 44},
        ReplyCase{"IcyWithoutHeaders", "ICY 200 OK\r\n" + rtcm, NtripReplyKind::Stream, false, 12},
        ReplyCase{"IcyBlankLine", "ICY 200 OK\r\n\r\n" + rtcm, NtripReplyKind::Stream, false, 14},
        ReplyCase{"IcyWithHeaders", "ICY 200 OK\r\nServer: x\r\n\r\n" + rtcm, NtripReplyKind::Stream, false, 25},
        ReplyCase{"IcyBareLineFeed", "ICY 200 OK\n" + rtcm, NtripReplyKind::Stream, false, 11},
        ReplyCase{"Version1Sourcetable", "SOURCETABLE 200 OK\r\nContent-Length: 9\r\n\r\nSTR;A;B\r\n",
                  NtripReplyKind::Sourcetable, false, 41},
        ReplyCase{"Version2Sourcetable",
                  "HTTP/1.1 200 OK\r\ncontent-type: GNSS/Sourcetable\r\ntransfer-encoding: Chunked\r\n\r\n9\r\n",
                  NtripReplyKind::Sourcetable, true, 79},
        ReplyCase{"Unauthorized", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"M\"\r\n\r\n",
                  NtripReplyKind::Unauthorized, false, 64},
        ReplyCase{"Version1Unauthorized", "HTTP/1.0 401 Unauthorized\r\n\r\n", NtripReplyKind::Unauthorized, false,
                  29},
        ReplyCase{"NotFound", "HTTP/1.1 404 Not Found\r\n\r\n", NtripReplyKind::NotFound, false, 26},
        ReplyCase{"OtherStatus", "HTTP/1.1 503 Busy\r\n\r\n", NtripReplyKind::Other, false, 21},
        ReplyCase{"NotACaster", "SSH-2.0-OpenSSH\r\n", NtripReplyKind::Malformed, false, 17},
        ReplyCase{"HeadUnfinished", "HTTP/1.1 200 OK\r\nServer: x\r\n", NtripReplyKind::Incomplete, false, 28},
        ReplyCase{"HeadTooLong", "HTTP/1.1 200 OK\r\n" + std::string(NtripReplyHead::Capacity, 'a'),
                  NtripReplyKind::Malformed, false, NtripReplyHead::Capacity}));

TEST(NtripReply, StatusLineWithoutItsLineEnd)
{
    NtripReplyHead head;
    const std::string reply = "HTTP/1.1 503 Service Unavailable\r\n\r\n";
    head.Push(reinterpret_cast<const uint8_t *>(reply.data()), reply.size());
    EXPECT_EQ(head.StatusLine(), "HTTP/1.1 503 Service Unavailable");
}

struct ChunkedCase {
    const char *name;
    std::string body;
    std::string data;
    bool finished;
    bool failed;
};

void PrintTo(const ChunkedCase &c, std::ostream *os) { *os << c.name; }

class Chunked : public testing::TestWithParam<ChunkedCase> {};

TEST_P(Chunked, DecodesInAnyChunking)
{
    const ChunkedCase &c = GetParam();
    for (size_t chunk : {size_t(1), size_t(2), size_t(5), c.body.size()}) {
        ChunkedDecoder decoder;
        std::string data;
        std::string in = c.body;
        for (size_t at = 0; at < in.size(); at += chunk) {
            auto *bytes = reinterpret_cast<uint8_t *>(in.data() + at);
            const size_t n = decoder.Decode(bytes, std::min(chunk, in.size() - at), bytes); // in place
            data.append(reinterpret_cast<const char *>(bytes), n);
        }
        EXPECT_EQ(data, c.data) << chunk;
        EXPECT_EQ(decoder.Finished(), c.finished) << chunk;
        EXPECT_EQ(decoder.Failed(), c.failed) << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Chunked,
    testing::Values(ChunkedCase{"TwoChunksAndEnd", "5\r\nhello\r\n7\r\n, world\r\n0\r\n\r\n", "hello, world", true, false},
                    ChunkedCase{"HexSizesAndExtension", "a;name=x\r\n0123456789\r\n1F\r\n" + std::string(31, 'z') + "\r\n",
                                "0123456789" + std::string(31, 'z'), false, false},
                    ChunkedCase{"BinaryDataWithLineEnds", std::string("4\r\n\r\n\xD3\n\r\n", 9), std::string("\r\n\xD3\n", 4),
                                false, false},
                    ChunkedCase{"Trailers", "3\r\nabc\r\n0\r\nX-Checksum: 1\r\n\r\n", "abc", true, false},
                    ChunkedCase{"BareLineFeeds", "3\nabc\n0\n\n", "abc", true, false},
                    ChunkedCase{"NoSize", "\r\nabc", "", false, true},
                    ChunkedCase{"NotHex", "3x\r\nabc", "", false, true},
                    ChunkedCase{"DataOverrunsItsSize", "2\r\nabc\r\n", "ab", false, true},
                    ChunkedCase{"SizeTooLong", "1000000000000000\r\n", "", false, true}));

TEST(Sourcetable, MountpointsFromFullAndShortLines)
{
    const std::string table =
        "CAS;caster.example;2101;Example;Op;0;DEU;50.1;8.6;0.0.0.0;0;http://example\r\n"
        "NET;EX;Op;B;N;http://example;none;info@example;none\r\n"
        "STR;RTCM3_EU;Frankfurt;RTCM 3.2;1005(10),1077(1),1087(1);2;GPS+GLO+GAL+BDS;EX;DEU;50.09;8.66;0;0;"
        "sNTRIP;none;B;N;9600;\r\n"
        "STR;VRS;Virtual;RTCM 3.3;1006(10);2;GPS+GLO;EX;DEU;50.00;8.00;1;1;sNTRIP;none;B;Y;9600;\r\n"
        "STR;MOUNT;RTCM3\r\n"
        "STR;BADPOS;x;RTCM 3;;2;GPS;EX;DEU;north;8.0;1\n"
        "STR;\r\n"
        "ENDSOURCETABLE\r\n";
    const std::vector<SourcetableMount> mounts = ParseSourcetable(table);
    ASSERT_EQ(mounts.size(), 4u);
    const struct {
        const char *mount, *format, *systems;
        bool hasPosition;
        double latitude, longitude;
        bool needsGga;
    } expected[] = {{"RTCM3_EU", "RTCM 3.2", "GPS+GLO+GAL+BDS", true, 50.09, 8.66, false},
                    {"VRS", "RTCM 3.3", "GPS+GLO", true, 50.0, 8.0, true},
                    {"MOUNT", "RTCM3", "", false, 0, 0, false},
                    {"BADPOS", "RTCM 3", "GPS", false, 0, 0, true}};
    for (size_t i = 0; i < mounts.size(); ++i) {
        EXPECT_EQ(mounts[i].mount, expected[i].mount);
        EXPECT_EQ(mounts[i].format, expected[i].format) << i;
        EXPECT_EQ(mounts[i].systems, expected[i].systems) << i;
        EXPECT_EQ(mounts[i].hasPosition, expected[i].hasPosition) << i;
        if (expected[i].hasPosition) {
            EXPECT_DOUBLE_EQ(mounts[i].latitude, expected[i].latitude) << i;
            EXPECT_DOUBLE_EQ(mounts[i].longitude, expected[i].longitude) << i;
        }
        EXPECT_EQ(mounts[i].needsGga, expected[i].needsGga) << i;
    }
    EXPECT_EQ(FindMount(mounts, "VRS"), &mounts[1]);
    EXPECT_EQ(FindMount(mounts, "vrs"), nullptr);
    EXPECT_EQ(MissingMountText("NOPE", mounts), "NTRIP: no mountpoint NOPE (the caster has: RTCM3_EU, VRS, MOUNT, BADPOS)");
    EXPECT_EQ(MissingMountText("NOPE", {}), "NTRIP: no mountpoint NOPE");
    const std::string listing = SourcetableListing(mounts);
    EXPECT_NE(listing.find("VRS              RTCM 3.3        GPS+GLO          50.00 8.00            yes\n"),
              std::string::npos)
        << listing;
}

} // namespace
