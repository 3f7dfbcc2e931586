// The complaint form against loopback servers the tests start: blank input,
// the exact body, the endpoint setting, replies of every kind and none, a
// reply after the form closed, one tip at a time, the edit boxes' limits and
// the touch shield over the title.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "BattleFixture.h"
#include "Fixture.h"
#include "LoopbackHttpServer.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "assets/Texture2D.h"
#include "menus/title/MainScene.h"
#include "menus/title/PX_TouSuScene.h"
#include "net/HttpClient.h"
#include "ui/TextInput.h"

using engine::test::LoopbackHttpServer;
using engine::ui::Widget;

namespace {

// A plain connection to a loopback port that sends nothing; -1 on failure.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // The address and port are in network byte order by this point. A failed connect closes the
    // descriptor here, so -1 leaves nothing open; on success the caller owns the descriptor and
    // has to close it.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The environment variable that pointAt sets. The endpoint test also searches the log for this
// name to see whether a setting was refused.
const char* const kHostVariable = "TARVOQUEST_SERVICE_HOST";
// Tips are recognised by texture name, so these two strings have to match the names of the loaded
// textures exactly.
const char* const kThanks = "MainUI/TouSu/thanks.png";
const char* const kFillIn = "MainUI/TouSu/wanzhengxinxi.png";

// Shared base of the tests. The form depends on process-wide state (an environment variable, the
// Global singleton and PX_TouSuScene_type), so both SetUp and TearDown put the launch state back.
// The tests then either call the form's callback directly or, in the last one, go through real
// taps.
class ComplaintFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        unsetenv(kHostVariable);
        PX_TouSuScene_type = 1;
    }
    // The wait uses EXPECT, not ASSERT, so a timeout is reported and the clean-up below still
    // runs. Without it the host setting would leak into the next test of the process.
    void TearDown() override {
        // No request may outlive the fixture's director.
        EXPECT_TRUE(waitForReplies());
        unsetenv(kHostVariable);
        screentest::resetToLaunch();
    }

    // The setting is read at each send, so a test can repoint it between two sends and have them
    // go to different servers. The server must be started first, since its port goes into the
    // value.
    void pointAt(int port) { setenv(kHostVariable, ("127.0.0.1:" + std::to_string(port)).c_str(), 1); }

    // A form on a plain screen, popped in.
    PX_TouSuScene* openForm() {
        engine::Scene* scene = fixture.runScene();
        PX_TouSuScene* form = PX_TouSuScene::create();
        scene->addChild(form, 999999);
        // Enough frames for the pop-in to finish before a test uses the form.
        fixture.step(40);
        return form;
    }
    // Calls the button callback directly with ENDED and skips touch dispatch, so a press gets
    // through even when the form is closing and a tap might not.
    static void press(PX_TouSuScene* form, engine::ui::Button* button) {
        form->menuCloseCallback(button, Widget::TouchEventType::ENDED);
    }
    // setText replaces whatever the boxes hold, without going through the typing path of
    // insertText. That is how the tests can put in bytes that are not UTF-8.
    static void send(PX_TouSuScene* form, const std::string& phone, const std::string& content) {
        form->phoneBox->setText(phone);
        form->contentBox->setText(content);
        press(form, form->submitButton);
    }
    // Steps frames until every request sent has been answered or has failed,
    // within a bounded wall-clock wait (the transfers run on real sockets).
    // With `left`, until no more than that many are still pending.
    bool waitForReplies(double seconds = 15.0, int left = 0) {
        // A steady clock keeps the limit right even if the system time is changed during the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The count belongs to the shared client, so it covers the requests of all forms. With two
        // pending and left at 1, the loop ends after the first one completes. With nothing pending
        // it returns true without stepping a single frame.
        while (engine::HttpClient::getInstance()->getPendingCount() > left) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            fixture.step();
            // Gives the socket transfers a little real time between frames, so the loop does not
            // spin through frames at full speed.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The tip pictures on the form now.
    std::vector<std::string> tips(PX_TouSuScene* form) {
        std::vector<std::string> names;
        for (engine::Node* child : form->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite || !sprite->getTexture()) continue;
            const std::string& name = sprite->getTexture()->getName();
            if (name == kThanks || name == kFillIn) names.push_back(name);
        }
        return names;
    }
    // Counts requests when they are sent, before any reply. The count covers the whole test, so a
    // loop over cases has to compare with the value taken before its own send.
    size_t sends() { return fixture.events("http").size(); }

    // GoogleTest destroys members after TearDown, so the fixture can still step frames there while
    // the last replies come in.
    engine::test::Fixture fixture;
};

TEST_F(ComplaintFormTest, BlankInputShowsTheFillInTipAndSendsNothing) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "ok"));
    ASSERT_TRUE(server.started());
    pointAt(server.port());
    // Blank means empty or made of spaces only. One other character is enough, so " 1" passes as a
    // phone and a lone tab passes as content.
    const struct {
        const char* phone;
        const char* content;
        bool sent;
    } cases[] = {
        {"", "", false},
        {"", "the boss is too hard", false},
        {"   ", "the boss is too hard", false},  // the phone is checked first
        {"13800138000", "", false},
        {"13800138000", "    ", false},
        {"13800138000", " the boss is too hard", true},  // a leading space is fine
        {"13800138000", "\t", true},                     // tabs and line breaks are not blank
        {"13800138000", "\n", true},
        {" 1", "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.phone << "' / '" << c.content << "'");
        // Each case gets its own form, because a fill-in tip left from the case before would keep
        // the next one from showing.
        PX_TouSuScene* form = openForm();
        const size_t before = sends();
        send(form, c.phone, c.content);
        EXPECT_EQ(sends() - before, c.sent ? 1u : 0u);
        // Checked before the wait on purpose: a send that went out has no reply yet, so no thanks
        // tip may show at this point.
        EXPECT_EQ(tips(form), c.sent ? std::vector<std::string>{} : std::vector<std::string>{kFillIn});
        ASSERT_TRUE(waitForReplies());
    }
    // Four of the nine cases are marked as sent. Counting at the server confirms that the five
    // blank ones did not reach it by another route.
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(ComplaintFormTest, TheServerReceivesTheExactBodyAndAReplyThanksAndClears) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "{\"status\":1}"));
    ASSERT_TRUE(server.started());
    pointAt(server.port());
    // Set after SetUp has reset the globals. The quote and the backslash in the channel show that
    // identifiers are escaped just like typed text.
    Global* g = Global::getInstance();
    g->deviceImei = "864209031234567";
    g->channelId = "61\"00\\01";
    // Mixes characters that JSON must escape (quotes, backslash, newline, tab, a control byte)
    // with multi-byte UTF-8 that should pass unchanged. The braces at the end show that JSON typed
    // by the player stays plain text.
    const std::string content =
        "He said \"no\" \\ then\nleft\ttwice \x01 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 {\"x\":1}";
    PX_TouSuScene* form = openForm();
    // The field is separate from contentBox. Its text must not show up in the body, yet a reply
    // has to empty it along with the boxes.
    form->contentField->setString("leftover");
    send(form, "13800138000", content);
    ASSERT_TRUE(waitForReplies());

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/complain/index.php");
    rapidjson::Document body;
    body.Parse(seen[0].body.data(), seen[0].body.size());
    ASSERT_FALSE(body.HasParseError()) << seen[0].body;
    ASSERT_TRUE(body.IsObject());
    const std::pair<const char*, std::string> expected[] = {
        {"phone", "13800138000"},    {"name", "Tarvoquest2"},     {"content", content},
        {"channelId", "61\"00\\01"}, {"imei", "864209031234567"},
    };
    // Asserted before the walk below, which steps one member for each of the five expected entries
    // and would otherwise run past the end of a shorter object.
    ASSERT_EQ(body.MemberCount(), 5u);
    auto member = body.MemberBegin();
    // Walks the members in document order, so the order of the keys is checked as well as their
    // values.
    for (const auto& e : expected) {
        EXPECT_STREQ(member->name.GetString(), e.first);
        ASSERT_TRUE(member->value.IsString());
        EXPECT_EQ(std::string(member->value.GetString(), member->value.GetStringLength()), e.second);
        ++member;
    }
    // Written without white space, control characters escaped, UTF-8 kept.
    EXPECT_EQ(
        seen[0].body,
        "{\"phone\":\"13800138000\",\"name\":\"Tarvoquest2\",\"content\":\"He said \\\"no\\\" \\\\ then\\nleft\\ttwice "
        "\\u0001 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 {\\\"x\\\":1}\",\"channelId\":\"61\\\"00\\\\01\",\"imei\":"
        "\"864209031234567\"}");

    EXPECT_EQ(tips(form), std::vector<std::string>{kThanks});
    EXPECT_EQ(form->phoneBox->getText(), "");
    EXPECT_EQ(form->contentBox->getText(), "");
    EXPECT_EQ(form->contentField->getString(), "");
    const auto http = fixture.events("http");
    ASSERT_EQ(http.size(), 1u);
    EXPECT_EQ(http[0].details, "POST " + server.url("/complain/index.php"));
    // The device identifier belongs in the request body but must not appear in any log line.
    for (const std::string& line : fixture.logs()) EXPECT_EQ(line.find("864209031234567"), std::string::npos) << line;
}

// Until the host answers the identifier requests, a launch sends the
// built-in channel, device and game names.
TEST_F(ComplaintFormTest, BeforeTheHostAnswersTheBodyCarriesTheBuiltInIdentifiers) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "{\"status\":1}"));
    ASSERT_TRUE(server.started());
    pointAt(server.port());
    // No identifiers are set in this test, so the body shows what the launch state alone provides.
    PX_TouSuScene* form = openForm();
    send(form, "13800138000", "it crashed");
    ASSERT_TRUE(waitForReplies());
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body,
              "{\"phone\":\"13800138000\",\"name\":\"Tarvoquest2\",\"content\":\"it crashed\","
              "\"channelId\":\"6100001\",\"imei\":\"111111111111111\"}");
}

TEST_F(ComplaintFormTest, TheEndpointHostIsASetting) {
    // A plain host gets port 9448. In a bracketed address only a colon after the closing bracket
    // starts a port, so "[::1]" keeps the default port. Ports 0 and 65536 lie just outside the
    // valid range. A refused setting falls back whole to the default address and is logged, while
    // an empty one counts as unset and logs nothing.
    const struct {
        const char* setting;  // null: unset
        const char* url;
        bool logged;
    } cases[] = {
        {nullptr, "http://service.tarvoquest.invalid:9448/complain/index.php", false},
        {"", "http://service.tarvoquest.invalid:9448/complain/index.php", false},
        {"kf.example.com", "http://kf.example.com:9448/complain/index.php", false},
        {"10.0.0.7:8080", "http://10.0.0.7:8080/complain/index.php", false},
        {"[::1]:5000", "http://[::1]:5000/complain/index.php", false},
        {"[::1]", "http://[::1]:9448/complain/index.php", false},
        {"host:0", "http://service.tarvoquest.invalid:9448/complain/index.php", true},
        {"host:65536", "http://service.tarvoquest.invalid:9448/complain/index.php", true},
        {"host:", "http://service.tarvoquest.invalid:9448/complain/index.php", true},
        {"host:80x", "http://service.tarvoquest.invalid:9448/complain/index.php", true},
        {"evil.org/x?", "http://service.tarvoquest.invalid:9448/complain/index.php", true},
        {"user@evil.org", "http://service.tarvoquest.invalid:9448/complain/index.php", true},
        {"[::1", "http://service.tarvoquest.invalid:9448/complain/index.php", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        if (c.setting) {
            setenv(kHostVariable, c.setting, 1);
        } else {
            // A null case has to remove the variable, since setenv cannot take a null value.
            unsetenv(kHostVariable);
        }
        // Otherwise the log line of a refused setting would still be found in the cases after it.
        fixture.clearLogs();
        EXPECT_EQ(PX_TouSuScene::endpointUrl(), c.url);
        EXPECT_EQ(fixture.logged(kHostVariable), c.logged);
    }
}

TEST_F(ComplaintFormTest, AnyReplyCountsButNoReplyKeepsTheText) {
    // What counts is whether an HTTP response arrived, not its status: a 500 is thanked like a
    // 200. Bytes that do not parse as HTTP are treated like a refused connection.
    const struct {
        const char* name;
        std::string reply;  // empty: a refused connection
        bool received;
    } cases[] = {
        {"an error status", LoopbackHttpServer::reply(500, "down"), true},
        {"an empty reply body", LoopbackHttpServer::reply(200, ""), true},
        {"not HTTP at all", "garbage\r\n\r\n", false},
        {"a refused connection", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the branch so that the server lives until the end of the pass, after
        // the reply has been waited for.
        std::unique_ptr<LoopbackHttpServer> server;
        engine::test::RefusingPort refusing;
        if (c.reply.empty()) {
            pointAt(refusing.port());
        } else {
            server = std::make_unique<LoopbackHttpServer>(c.reply);
            ASSERT_TRUE(server->started());
            pointAt(server->port());
        }
        PX_TouSuScene* form = openForm();
        // Drops the "not delivered" line of an earlier case, which would otherwise satisfy or
        // break the checks below.
        fixture.clearLogs();
        send(form, "13800138000", "it crashed");
        ASSERT_TRUE(waitForReplies());
        if (c.received) {
            EXPECT_EQ(tips(form), std::vector<std::string>{kThanks});
            EXPECT_EQ(form->contentBox->getText(), "");
            EXPECT_EQ(form->phoneBox->getText(), "");
            EXPECT_FALSE(fixture.logged("not delivered"));
        } else {
            // A failure shows no tip and leaves both boxes filled, so the player can press submit
            // again. Only the log records it.
            EXPECT_EQ(tips(form), std::vector<std::string>{});
            EXPECT_EQ(form->contentBox->getText(), "it crashed");
            EXPECT_EQ(form->phoneBox->getText(), "13800138000");
            EXPECT_TRUE(fixture.logged("not delivered"));
        }
    }
}

TEST_F(ComplaintFormTest, AReplyAfterClosingChangesNothingAndTheFormLivesUntilIt) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "ok"));
    ASSERT_TRUE(server.started());
    pointAt(server.port());
    // The server answers one connection at a time: an idle one opened first
    // holds the form's reply back until it is closed.
    const int idle = connectTo(server.port());
    ASSERT_GE(idle, 0);
    engine::Scene* scene = fixture.runScene();
    PX_TouSuScene* form = PX_TouSuScene::create();
    scene->addChild(form, 999999);
    fixture.step(40);
    send(form, "13800138000", "late");
    // The close comes while the request is still pending, which starts the pop-out without
    // cancelling the request.
    press(form, form->closeButton);
    press(form, form->submitButton);  // on its way out: nothing more is sent
    EXPECT_EQ(sends(), 1u);
    fixture.step(10);
    EXPECT_EQ(form->getParent(), nullptr) << "off the screen after its pop-out";
    // The raw pointer may still be used here only because the pending request holds the form.
    // After the wait below it may dangle, so the later checks go through Global and the scene
    // instead.
    EXPECT_EQ(Global::getInstance()->touSuScene, form) << "kept alive by the pending request";
    EXPECT_EQ(form->contentBox->getText(), "late");
    ::close(idle);
    ASSERT_TRUE(waitForReplies());
    // The wait returns as soon as the pending count drops, so one more frame runs before the form
    // is expected to be gone.
    fixture.step();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Global::getInstance()->touSuScene, nullptr) << "the form went with its reply";
    EXPECT_EQ(server.requests().size(), 1u);
}

// A reply clears only the text it delivered: not text typed after an
// earlier reply cleared the form, nor boxes edited while it was on its way.
TEST_F(ComplaintFormTest, AReplyClearsOnlyTheTextItDelivered) {
    // Two servers make the order of the replies certain: the second send is answered at once by
    // one, while the first waits at the other.
    LoopbackHttpServer prompt(LoopbackHttpServer::reply(200, "ok"));
    LoopbackHttpServer held(LoopbackHttpServer::reply(200, "ok"));
    ASSERT_TRUE(prompt.started());
    ASSERT_TRUE(held.started());
    PX_TouSuScene* form = openForm();

    // Two sends of one text; the first reply thanks and clears, new text is
    // typed, then the second reply comes in.
    int idle = connectTo(held.port());
    ASSERT_GE(idle, 0);
    pointAt(held.port());
    send(form, "13800138000", "first");
    // Only sends from here on use the new address; the request already on its way stays with the
    // held server.
    pointAt(prompt.port());
    send(form, "13800138000", "first");
    // Two requests are pending, so stopping at one left means the prompt reply is in and the held
    // one is not.
    ASSERT_TRUE(waitForReplies(15.0, 1));
    EXPECT_EQ(tips(form), std::vector<std::string>{kThanks});
    EXPECT_EQ(form->contentBox->getText(), "");
    // By now the boxes differ from the text of the held request, so its reply must leave them
    // alone.
    form->phoneBox->setText("13900139000");
    form->contentBox->setText("typed after the thanks");
    ::close(idle);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(held.requests().size(), 1u);
    EXPECT_EQ(form->phoneBox->getText(), "13900139000");
    EXPECT_EQ(form->contentBox->getText(), "typed after the thanks");

    // The text edited while its reply was on the way stays.
    fixture.stepSeconds(2.7);
    idle = connectTo(held.port());
    ASSERT_GE(idle, 0);
    // The setting still names the prompt server from the second send above, so it has to be put
    // back.
    pointAt(held.port());
    send(form, "13800138000", "sent");
    form->contentBox->setText("sent, and more");
    ::close(idle);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(tips(form), std::vector<std::string>{kThanks}) << "delivered all the same";
    // Only the content was edited, yet the phone stays too: the boxes are cleared together or not
    // at all.
    EXPECT_EQ(form->phoneBox->getText(), "13800138000");
    EXPECT_EQ(form->contentBox->getText(), "sent, and more");
}

// Bytes that are not UTF-8 go in as U+FFFD, so the server always gets JSON.
TEST_F(ComplaintFormTest, TextThatIsNotUtf8IsSentWithReplacementCharacters) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "ok"));
    ASSERT_TRUE(server.started());
    pointAt(server.port());
    const std::string r = "\xef\xbf\xbd";
    // One U+FFFD stands for the longest start of a valid sequence, or for a single byte that
    // cannot start or continue one. So E6 97 before "z" gives one replacement and leaves the "z",
    // while E0 80 AF gives three, because 80 may not follow E0.
    const struct {
        const char* name;
        std::string typed;
        std::string sent;
    } cases[] = {
        {"a stray continuation byte", "a\x80z", "a" + r + "z"},
        {"a byte never in UTF-8", "a\xff\xfez", "a" + r + r + "z"},
        {"a cut-short sequence, then ASCII", "\xe6\x97z", r + "z"},
        {"a cut-short sequence at the end", "ok\xf0\x9f\x98", "ok" + r},
        {"an overlong slash", "\xc0\xaf", r + r},
        {"an overlong three-byte form", "\xe0\x80\xaf", r + r + r},
        {"a surrogate", "\xed\xa0\x80", r + r + r},
        {"past U+10FFFF", "\xf4\x90\x80\x80", r + r + r + r},
        {"well-formed text around", "\xe6\x97\xa5\xff\xf0\x9f\x98\x80", "\xe6\x97\xa5" + r + "\xf0\x9f\x98\x80"},
    };
    // One form serves all the cases. The thanks tip may still be up from the case before, but it
    // does not hold back the next send.
    PX_TouSuScene* form = openForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = server.requests().size();
        // The phone carries a bad byte as well, so its replacement is checked in each pass
        // alongside the content.
        send(form, "138\xff", c.typed);
        ASSERT_TRUE(waitForReplies());
        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), before + 1);
        rapidjson::Document body;
        // By default RapidJSON copies string bytes without checking them. The flag makes
        // ill-formed UTF-8 a parse error, so a raw byte in the body cannot slip through.
        body.Parse<rapidjson::kParseValidateEncodingFlag>(seen.back().body.data(), seen.back().body.size());
        ASSERT_FALSE(body.HasParseError()) << seen.back().body;
        ASSERT_TRUE(body.HasMember("content") && body["content"].IsString());
        EXPECT_EQ(std::string(body["content"].GetString(), body["content"].GetStringLength()), c.sent);
        EXPECT_EQ(std::string(body["phone"].GetString()), "138" + r);
    }
}

TEST_F(ComplaintFormTest, OneTipAtATimeAndTwoSendsSendTwice) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "ok"));
    ASSERT_TRUE(server.started());
    pointAt(server.port());
    PX_TouSuScene* form = openForm();
    send(form, "13800138000", "first");
    // Sent without waiting for the first reply: a pending request does not block another send.
    send(form, "13800138000", "second");
    EXPECT_EQ(sends(), 2u);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server.requests().size(), 2u);
    // Two replies came in, but the second found the thanks already showing and added no tip of its
    // own.
    EXPECT_EQ(tips(form), std::vector<std::string>{kThanks});
    // A blank send while the thanks show: no second tip.
    send(form, "", "");
    EXPECT_EQ(tips(form), std::vector<std::string>{kThanks});
    // The tip goes after its 2.6 s; then the next one may show.
    fixture.stepSeconds(2.7);
    EXPECT_EQ(tips(form), std::vector<std::string>{});
    // The flag has to fall together with the picture, since a flag left set would keep every later
    // tip away.
    EXPECT_FALSE(form->tipShown);
    send(form, "", "");
    EXPECT_EQ(tips(form), std::vector<std::string>{kFillIn});
}

TEST_F(ComplaintFormTest, TheTitleOpensItOverEverythingAndTheBoxesTakeTypedTextToTheirLimits) {
    battletest::writeStore("yearMr", "2026");  // no daily reward in the way
    battletest::writeStore("monthMr", "3");
    battletest::writeStore("dayMr", "14");
    battletest::writeStore("continue", "1");
    Global::getInstance()->toyClaimShown = false;
    Global::getInstance()->bannerAdsEnabled = false;  // the button at the top right
    fixture.runScene(MainScene::createScene());
    fixture.step(2);
    MainScene* title = fixture.findByType<MainScene>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->touchEnabled);
    // SetUp leaves this at 1, so it is cleared here to prove that opening the form from the title
    // sets it.
    PX_TouSuScene_type = 0;
    // From here on the input goes through real touch dispatch, not through press, so the positions
    // of the controls and what lies under them matter.
    fixture.tap(engine::Vec2(448, 684));
    fixture.step(40);
    PX_TouSuScene* form = fixture.findByType<PX_TouSuScene>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(PX_TouSuScene_type, 1);
    EXPECT_EQ(form->getParent(), title);
    EXPECT_EQ(form->getLocalZOrder(), 999999);
    EXPECT_EQ(Global::getInstance()->touSuScene, form);
    EXPECT_TRUE(title->touchEnabled) << "the form leaves the title's flag alone";

    // Taps on the boxes give them the keys; what the mode refuses is dropped.
    fixture.tap(engine::Vec2(172.87f, 156));
    engine::ui::TextInput::insertText("138-0013 8000 99 abc");
    // The first eleven characters stay. The dash and the space are accepted and count towards the
    // limit, so only two digits of the second group's tail still fit.
    EXPECT_EQ(form->phoneBox->getText(), "138-0013 80");
    fixture.tap(engine::Vec2(237, 254));
    const std::string longText(200, 'w');
    engine::ui::TextInput::insertText(longText);
    // The content box stops at 180 characters, so the last 20 of the 200 are dropped.
    EXPECT_EQ(form->contentBox->getText(), std::string(180, 'w'));
    // The second tap moved the keys to the content box, so the phone must be unchanged.
    EXPECT_EQ(form->phoneBox->getText(), "138-0013 80");

    // Taps beside the form's controls reach nothing under it.
    FanHuiXuanMurra = 5;
    fixture.tap(engine::Vec2(240, 560));
    fixture.tap(engine::Vec2(10, 10));
    fixture.step();
    EXPECT_EQ(FanHuiXuanMurra, 5) << "the title's start area must not see the tap";
    EXPECT_EQ(fixture.findByType<PX_TouSuScene>(), form);

    // The close button, by touch: the form pops out and the title is as it was.
    fixture.tap(engine::Vec2(434, 654));
    fixture.step(10);
    EXPECT_EQ(fixture.findByType<PX_TouSuScene>(), nullptr);
    // No request is pending this time, so nothing holds the form and it is gone as soon as it has
    // popped out.
    EXPECT_EQ(Global::getInstance()->touSuScene, nullptr);
    EXPECT_TRUE(title->touchEnabled);
}

}  // namespace
