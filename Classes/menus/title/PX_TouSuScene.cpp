/*
 * Runs the complaint form from its opening to the reply. init builds the layout's buttons and two
 * edit boxes; the buttons share one touch callback, which closes the form, calls the platform, or
 * checks the boxes and sends. A send copies both texts and the clear count, and the reply handler
 * compares that copy with the live form before it clears anything, so a late reply can't wipe
 * newer input. Two flags limit what may happen meanwhile: `closing` from the close press on, and
 * `tipShown` while a tip is up.
 */
#include "menus/title/PX_TouSuScene.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>

#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "menus/title/PopupLook.h"
#include "menus/title/XuanMurraLayer.h"
#include "ui/LayoutLoader.h"

// Read when the form closes, not when it is created, so it must still hold the opener's value
// then. With the initial 0, closing leaves hero select alone.
int PX_TouSuScene_type = 0;

namespace {

constexpr int kTipThanks = 1;
constexpr int kTipFillIn = 2;
// Both limits are enforced by the edit boxes alone; requestBody writes whatever length it is
// given.
constexpr int kContentMaxChars = 180;
constexpr int kPhoneMaxChars = 11;
constexpr int kServicePort = 9448;
const char* const kServicePath = "/complain/index.php";
// Reserved, so that no stranger ever receives a device identifier: a build
// that sends complaints names its host in TARVOQUEST_SERVICE_HOST.
const char* const kBuiltInHost = "service.tarvoquest.invalid";
const char* const kHostVariable = "TARVOQUEST_SERVICE_HOST";
const char* const kRequestTag = "Submit";
const char* const kEditFont = "Marker Felt";
constexpr float kEditFontSize = 16;

// Plain range tests keep the result independent of the locale. Bytes above 0x7F fail them whether
// char is signed or not.
bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

// "name", "1.2.3.4" or "[v6 address]", then an optional ":port" (1-65535).
bool parseHost(const std::string& setting, std::string& host, int& port) {
    // Ends up one past the host: "desk:81" stops at 4, giving host "desk" and digits "81";
    // "[a:b]:81" finds the bracket at 4 and steps to 5, so the brackets stay part of the host.
    size_t hostEnd = 0;
    if (!setting.empty() && setting[0] == '[') {
        hostEnd = setting.find(']');
        // Refuses a bracket that is never closed, and "[]", whose closing bracket sits at index 1.
        if (hostEnd == std::string::npos || hostEnd == 1) return false;
        for (size_t i = 1; i < hostEnd; ++i) {
            const char c = setting[i];
            const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex && c != ':' && c != '.') return false;
        }
        ++hostEnd;
    } else {
        while (hostEnd < setting.size() && isHostCharacter(setting[hostEnd])) ++hostEnd;
        if (hostEnd == 0) return false;
    }
    // Written before the port is checked, so a false return can leave `host` changed. Callers
    // should pass a scratch string, as endpointUrl does.
    host = setting.substr(0, hostEnd);
    // Without a port part `port` is left untouched, so the caller must preset it to the default.
    if (hostEnd == setting.size()) return true;
    if (setting[hostEnd] != ':') return false;
    const std::string digits = setting.substr(hostEnd + 1);
    // At most five digits keeps atoi within int: "99999" converts cleanly and is then refused by
    // the range check, as is "0".
    if (digits.empty() || digits.size() > 5) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    port = std::atoi(digits.c_str());
    return port >= 1 && port <= 65535;
}

// The text with every byte sequence that is not well-formed UTF-8 (a stray
// or cut-short sequence, an overlong form, a surrogate, a code point past
// U+10FFFF) replaced by U+FFFD, one for each maximal ill-formed part.
std::string wellFormedUtf8(const std::string& text) {
    static const char kReplacement[] = "\xef\xbf\xbd";
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        // These bounds apply to the second byte only; later bytes are checked against 80-BF. Four
        // lead bytes narrow them: E0 and F0 raise the lower bound to shut out overlong forms, ED
        // lowers the upper one to shut out surrogates, and F4 lowers it to stop at U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 could only start overlong forms, so they match no branch. Like stray
        // continuation bytes and F5-FF they keep length 0.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // Counts the bytes that fit so far, lead included. E2 82 41 stops at 2, so E2 82 becomes
        // one U+FFFD and 41 is then read as "A". ED A0 80 stops at 1, because A0 is above 9F, and
        // yields three replacements, one for each byte.
        size_t good = length == 0 ? 0 : 1;
        while (good > 0 && good < length && i + good < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + good]);
            if (next < (good == 1 ? low : 0x80) || next > (good == 1 ? high : 0xBF)) break;
            ++good;
        }
        if (length > 0 && good == length) {
            out.append(text, i, length);
            i += length;
        } else {
            out += kReplacement;
            // Skips at least one byte even when the lead itself was bad; otherwise the loop would
            // never advance.
            i += good == 0 ? 1 : good;
        }
    }
    return out;
}

void playSound(int id) {
    Global::getInstance()->dealSoundEffect(id, kPlay, false, 0);
}

engine::ui::EditBox* makeEditBox(engine::Node* parent, const engine::Size& size, const char* background,
                                 engine::ui::InputMode mode, const engine::Vec2& position, int maxChars) {
    engine::ui::EditBox* box = engine::ui::EditBox::create(size, background);
    box->setInputMode(mode);
    box->setPosition(position);
    box->setFont(kEditFont, kEditFontSize);
    box->setFontColor(engine::Color3B::BLACK);
    box->setPlaceHolder("");
    box->setPlaceholderFontColor(engine::Color3B::BLACK);
    box->setMaxLength(maxChars);
    box->setReturnType(engine::ui::KeyboardReturnType::DONE);
    parent->addChild(box);
    return box;
}

}  // namespace

PX_TouSuScene::~PX_TouSuScene() {
    Global::unregisterScreen(Global::getInstance()->touSuScene, this);
}

bool PX_TouSuScene::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    // Has to run before the form's content is added: siblings of equal z are drawn in the order
    // they were added, so the dimming and the touch shield end up beneath the form.
    popup_look::openPopup(this);
    Global::registerScreen(global->touSuScene, this);

    formRoot = engine::Node::create();
    formRoot->setPosition(engine::Vec2::ZERO);
    addChild(formRoot);
    // A layout that fails to load is skipped. The edit boxes don't come from it and are built all
    // the same.
    if (engine::Node* layout = engine::CSLoader::createNode("MainUI/TouSu/TouSuLayer.csb")) formRoot->addChild(layout);
    // A missing node, or one of another type, yields null and a warning instead of a failed init.
    // The callback turns away a null sender before it compares pointers, so a null button can't
    // match by accident.
    auto findButton = [&](const char* name) {
        auto* button = dynamic_cast<engine::ui::Button*>(global->backNodeForCSB(name, formRoot));
        if (button) {
            button->addTouchEventListener(this, &PX_TouSuScene::menuCloseCallback);
        } else {
            ENGINE_LOG_WARN("PX_TouSuScene: the layout has no button %s", name);
        }
        return button;
    };
    closeButton = findButton("Button_2");
    qqButton = findButton("Button_1");
    phoneButton = findButton("Button_3");
    submitButton = findButton("Button_6");

    // The boxes hang on formRoot, not on the panel, so the panel's pop-in scaling doesn't reach
    // them. Being added after the layout, they are drawn over it.
    contentBox = makeEditBox(formRoot, engine::Size(362, 95), "MainUI/TouSu/tsjy_02.png", engine::ui::InputMode::ANY,
                             engine::Vec2(237.47f, 254.51f), kContentMaxChars);
    phoneBox = makeEditBox(formRoot, engine::Size(186, 37), "MainUI/TouSu/tsjy_03.png",
                           engine::ui::InputMode::PHONE_NUMBER, engine::Vec2(172.87f, 156), kPhoneMaxChars);

    // The layout's own text fields stay out of sight; the edit boxes take the input.
    contentField = dynamic_cast<engine::ui::TextField*>(global->backNodeForCSB("TextField_1", formRoot));
    phoneField = dynamic_cast<engine::ui::TextField*>(global->backNodeForCSB("TextField_2", formRoot));
    for (engine::ui::TextField* field : {contentField, phoneField})
        if (field) field->setScale(0);
    // May stay null: the form then appears without the pop-in, and close() removes it at once.
    formPanel = dynamic_cast<engine::ui::ImageView*>(global->backNodeForCSB("Image_1", formRoot));
    if (formPanel) popup_look::popIn(formPanel);
    tipShown = false;
    return true;
}

void PX_TouSuScene::menuCloseCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // The form stays in the scene for the 0.14 s of its pop-out (0.08 + 0.06). Without the
    // `closing` test a second press in that time would start another pop-out or send a complaint.
    if (type != engine::ui::Widget::TouchEventType::ENDED || !sender || closing) return;
    if (sender == closeButton) {
        playSound(kSoundPopupClose);
        close();
    } else if (sender == qqButton) {
        playSound(kSoundClick);
        GameAndroidManager::QQFunc();
    } else if (sender == phoneButton) {
        playSound(kSoundClick);
        GameAndroidManager::PhoneFunc();
    } else if (sender == submitButton) {
        playSound(kSoundClick);
        if (checkIsNoInfo(phoneBox->getText()) || checkIsNoInfo(contentBox->getText())) {
            Create_Tishi(kTipFillIn);
        } else {
            submitComplaints();
        }
    }
}

void PX_TouSuScene::close() {
    closing = true;
    if (PX_TouSuScene_type == 2) {
        // Hero select may be gone by now, hence the test on the registered pointer.
        if (XuanMurraLayer* heroSelect = Global::getInstance()->xuanMurraLayer) {
            heroSelect->touchEnabled = true;
            heroSelect->slideDone = false;
        }
    }
    if (formPanel) {
        popup_look::popOutAndRemove(formPanel, this);
    } else {
        removeFromParent(true);
    }
}

bool PX_TouSuScene::checkIsNoInfo(const std::string& text) {
    // An empty text finds nothing either, so both cases come out as npos; " 5" does not.
    return text.find_first_not_of(' ') == std::string::npos;
}

std::string PX_TouSuScene::endpointUrl() {
    std::string host = kBuiltInHost;
    int port = kServicePort;
    const char* setting = std::getenv(kHostVariable);
    if (setting && *setting) {
        // Parsed into locals so that a refused setting, even one whose host part was fine, leaves
        // the built-in host and port together. "desk" alone keeps 9448; "desk:81" changes both.
        std::string parsedHost;
        int parsedPort = kServicePort;
        if (parseHost(setting, parsedHost, parsedPort)) {
            host = parsedHost;
            port = parsedPort;
        } else {
            ENGINE_LOG_WARN("PX_TouSuScene: %s='%s' is not a host[:port]; using %s", kHostVariable, setting,
                            kBuiltInHost);
        }
    }
    return "http://" + host + ":" + std::to_string(port) + kServicePath;
}

std::string PX_TouSuScene::requestBody(const std::string& phone, const std::string& content) {
    const Global* global = Global::getInstance();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The order here is the order in the body. The entries point at strings that outlive this
    // call, so nothing is copied until the UTF-8 pass.
    const std::pair<const char*, const std::string*> members[] = {
        {"phone", &phone},
        {"name", &global->gameName},
        {"content", &content},
        {"channelId", &global->channelId},
        {"imei", &global->deviceImei},
    };
    writer.StartObject();
    for (const auto& member : members) {
        writer.Key(member.first);
        // Done before writing because rapidjson's Writer doesn't validate the encoding by default.
        // Passing the length explicitly keeps a zero byte inside a value from cutting it short.
        const std::string value = wellFormedUtf8(*member.second);
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void PX_TouSuScene::submitComplaints() {
    auto* request = new engine::HttpRequest();
    request->setUrl(endpointUrl());
    request->setRequestType(engine::HttpRequest::Type::POST);
    // One copy serves both the request and the later comparison, so the reply is measured against
    // exactly what was posted, whatever the player types meanwhile.
    const Sent sent{phoneBox->getText(), contentBox->getText(), clearedCount};
    request->setRequestData(requestBody(sent.phone, sent.content));
    request->setTag(kRequestTag);
    // The client holds the request and this form until the reply is handled.
    engine::HttpClient* client = engine::HttpClient::getInstance();
    client->send(
        request,
        [this, client, sent](engine::HttpResponse* response) { onHttpRequestCompleted(client, response, sent); }, this);
    // Gives up the reference that came with `new`; the client's own keeps the request going.
    request->release();
}

void PX_TouSuScene::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response, const Sent& sent) {
    if (!response || !response->getHttpRequest() || response->getHttpRequest()->getTag() != kRequestTag) return;
    // Any answer counts as received; no answer at all leaves the text for
    // another try. (The error names the host, never the body.)
    if (response->getResponseCode() == 0) {
        ENGINE_LOG_WARN("PX_TouSuScene: the complaint was not delivered (%s); the text is kept",
                        response->getErrorBuffer().c_str());
        return;
    }
    // A form already closed shows nothing.
    if (closing || !isRunning()) return;
    // Comes before the comparison, so a delivered complaint earns its thanks even when the boxes
    // have changed since.
    Create_Tishi(kTipThanks);
    // Only what this request delivered is cleared: not the text of a form
    // cleared since (by an earlier reply), nor boxes edited since the send.
    if (sent.clearedCount != clearedCount || phoneBox->getText() != sent.phone || contentBox->getText() != sent.content)
        return;
    for (engine::ui::TextField* field : {contentField, phoneField})
        if (field) field->setString("");
    contentBox->setText("");
    phoneBox->setText("");
    // Tells overlapping sends apart. Two sends at count 0: the first reply clears the boxes and
    // makes it 1; the second finds 0 against 1 and leaves them, even if the same words were typed
    // again.
    ++clearedCount;
}

void PX_TouSuScene::Create_Tishi(int kind) {
    if (tipShown) return;
    engine::Sprite* tip =
        engine::Sprite::create(kind == kTipThanks ? "MainUI/TouSu/thanks.png" : "MainUI/TouSu/wanzhengxinxi.png");
    tip->setPosition(engine::Vec2(240, 400));
    tip->setScale(0);
    addChild(tip);
    // Grows for 0.6 s and stays for 2 s, so a further tip is dropped, not queued, for 2.6 s.
    tip->runAction(engine::Sequence::create(engine::EaseElasticOut::create(engine::ScaleTo::create(0.6f, 1), 0.3f),
                                            engine::DelayTime::create(2), engine::CallFunc::create([this, tip] {
                                                // The removal comes last so that no capture is used
                                                // once the tip and its action may be gone.
                                                tipShown = false;
                                                tip->removeFromParent(true);
                                            })));
    tipShown = true;
}
