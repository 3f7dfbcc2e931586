// Shared set-up of the core-services tests: a headless director with a fresh
// data folder, fresh stores, an empty recorder and Global's switches back at
// their start values.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "assets/FileUtils.h"
#include "storage/UserDefault.h"

namespace coretest {

// Puts back every plain member of the process-wide Global (the store state
// excepted) as a fresh launch has it.
inline void resetGlobal() {
    Global fresh;
    Global* g = Global::getInstance();
    g->mainScene = nullptr;
    g->touSuScene = nullptr;
    g->xuanMurraLayer = nullptr;
    g->upTiaoLayer = nullptr;
    g->chongWuLayer = nullptr;
    g->shengJiLayer = nullptr;
    g->shengXingLayer = nullptr;
    g->xuanGuanLayer = nullptr;
    g->zhanQianLayer = nullptr;
    g->newHongBaoLayer = nullptr;
    g->newJianZaoLayer = nullptr;
    g->newBuChongTiLiLayer = nullptr;
    g->newShengLiLayer = nullptr;
    g->jiaoXueLayer = nullptr;
    g->liBaoJiHeLayer = nullptr;
    g->renWuBuyTiShiLayer = nullptr;
    g->loadForBattle = fresh.loadForBattle;
    g->soundPreloadPending = fresh.soundPreloadPending;
    g->complaintUsesEditBox = fresh.complaintUsesEditBox;
    g->activityShown = fresh.activityShown;
    g->coinGiftMinutes = g->coinGiftSeconds = g->coinGiftCount = 0;
    g->staminaMinutes = g->staminaSeconds = 0;
    g->deviceImei = fresh.deviceImei;
    g->channelId = fresh.channelId;
    g->gameName = fresh.gameName;
    g->dropPackA = fresh.dropPackA;
    g->dropPackB = fresh.dropPackB;
    g->dropPackC = fresh.dropPackC;
    g->dropPackE = fresh.dropPackE;
    g->freeGiftPacks = fresh.freeGiftPacks;
    g->moreGameShown = fresh.moreGameShown;
    g->customerServiceShown = fresh.customerServiceShown;
    g->editionArt = fresh.editionArt;
    g->toyClaimShown = fresh.toyClaimShown;
    g->bannerAdsEnabled = fresh.bannerAdsEnabled;
    g->interstitialAdsEnabled = fresh.interstitialAdsEnabled;
    g->infoFeedAdsEnabled = fresh.infoFeedAdsEnabled;
    g->rewardedAdsEnabled = fresh.rewardedAdsEnabled;
    g->isMusicOpen = g->isSoubdEffectOpen = g->isFirstLoadSound = true;
    // Close any batch a failed test left open.
    while (g->getToskBatchDepth() > 0) g->closeToskSql();
}

class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        engine::UserDefault::reset();
        engine::Recorder::instance().clear();
        resetGlobal();
    }
    ~CoreTest() override {
        resetGlobal();
        engine::UserDefault::reset();
    }

    std::string dbFile() const { return engine::FileUtils::getInstance()->getWritablePath() + "toskData.tz"; }

    // Rows of the table as read by a connection of the test's own.
    std::vector<std::pair<std::string, std::string>> rows() const {
        std::vector<std::pair<std::string, std::string>> result;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "select key, value from toskData", -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    auto text = [&](int column) {
                        const unsigned char* t = sqlite3_column_text(statement, column);
                        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>");
                    };
                    result.emplace_back(text(0), text(1));
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return result;
    }
    std::map<std::string, std::string> rowMap() const {
        std::map<std::string, std::string> result;
        for (auto& row : rows()) result[row.first] = row.second;
        return result;
    }

    // Runs SQL on the database with a connection of the test's own.
    void execRaw(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // One batch around a read or a write.
    std::string read(const std::string& key) {
        Global* g = Global::getInstance();
        g->openToskSql();
        std::string value = g->searchDataFromTable(key);
        g->closeToskSql();
        return value;
    }
    void write(const std::string& key, const std::string& value) {
        Global* g = Global::getInstance();
        g->openToskSql();
        g->setDataValue(key, value);
        g->closeToskSql();
    }

    // Index of the first log line containing `fragment` at or after `from`; -1 when none.
    int logIndex(const std::string& fragment, int from = 0) const {
        const auto& lines = fixture.logs();
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[i].find(fragment) != std::string::npos) return i;
        return -1;
    }

    engine::test::Fixture fixture;
};

}  // namespace coretest
