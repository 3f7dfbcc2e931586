// The complaint form: a popup that the title, hero select and the level select
// add over themselves. The player types a phone number and a text; a send with
// both filled posts them, with the game name, the channel id and the device
// IMEI, as one JSON object to the customer-service endpoint. Two more buttons
// ask the host to open customer service in QQ or to phone it. Any HTTP reply
// thanks the player and clears the boxes if they still hold what it sent; no reply at all (no connection, a
// time-out) keeps the text for another try. The form keeps itself in Global's
// screen registry while it lives, and lives on while a request is pending.
//
// Openers set PX_TouSuScene_type, then add PX_TouSuScene::create() over all
// their content: the title and the level select at z 999999 with type 1,
// hero select at z 99999999 with type 2 after clearing its own touchEnabled
// (a type-2 form gives hero select its input back when it closes).
#pragma once

#include <string>

#include "engine.h"
#include "net/HttpClient.h"
#include "scene/Sprite.h"
#include "ui/Button.h"
#include "ui/EditBox.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"

// Who opened the form: 1 the title or the level select, 2 hero select.
extern int PX_TouSuScene_type;

class PX_TouSuScene : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(PX_TouSuScene)
    ~PX_TouSuScene() override;
    bool init() override;

    // The four buttons; acts on the end of a touch only.
    void menuCloseCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Empty, or nothing but spaces (tabs and line breaks are not blank).
    static bool checkIsNoInfo(const std::string& text);
    // Posts the current texts.
    void submitComplaints();
    // What one send posted, and how many times a reply had cleared the form
    // by then.
    struct Sent {
        std::string phone;
        std::string content;
        int clearedCount = 0;
    };
    // A reply thanks the player; it clears the boxes only while they still
    // hold what it delivered.
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response, const Sent& sent);
    // A tip picture: 1 thanks, 2 fill in everything. None while one shows.
    void Create_Tishi(int kind);

    // The endpoint: http://<host>:9448/complain/index.php. The host is
    // TARVOQUEST_SERVICE_HOST when set (a host name or address, with an
    // optional ":port" that replaces 9448), else the built-in one.
    static std::string endpointUrl();
    // The request body: {"phone":...,"name":...,"content":...,"channelId":...,
    // "imei":...}, no white space, every value JSON-escaped; a byte sequence
    // that is not UTF-8 goes in as U+FFFD, so the body is always valid JSON.
    static std::string requestBody(const std::string& phone, const std::string& content);

    bool tipShown = false;
    // Replies that cleared the form so far.
    int clearedCount = 0;
    // Owned by the scene graph.
    engine::ui::Button* qqButton = nullptr;
    engine::ui::Button* phoneButton = nullptr;
    engine::ui::Button* submitButton = nullptr;
    engine::ui::Button* closeButton = nullptr;
    engine::Node* formRoot = nullptr;
    engine::ui::ImageView* formPanel = nullptr;
    engine::ui::TextField* contentField = nullptr;
    engine::ui::TextField* phoneField = nullptr;
    engine::ui::EditBox* contentBox = nullptr;
    engine::ui::EditBox* phoneBox = nullptr;

private:
    void close();
    // The close button was pressed: the form is on its way out.
    bool closing = false;
};
