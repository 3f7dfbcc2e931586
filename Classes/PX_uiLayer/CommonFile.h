// The game's one process-wide object, Global: the registry of live menu
// screens, the loading-screen mode, the countdowns shared by the menus, the
// device strings and feature switches that the Java host delivers, the menu
// audio switches, the sound-preload worker, and the key/value save store
// ("toskData.tz", see SaveStore.cpp). Nothing here is saved: every launch
// starts from the values the constructor gives.
#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace engine {
class Node;
}

class MyAsync;
class ToskConnection;

// The sixteen screens that keep themselves in the registry.
class MainScene;
class PX_TouSuScene;
class XuanMurraLayer;
class UpTiaoLayer;
class ChongWuLayer;
class ShengJiLayer;
class ShengXingLayer;
class XuanGuanLayer;
class ZhanQianLayer;
class NewHongBaoLayer;
class NewJianZaoLayer;
class NewBuChongTiLiLayer;
class NewShengLiLayer;
class JiaoXueLayer;
class LiBaoJiHeLayer;
class RenWuBuyTiShiLayer;

class Global {
public:
    // The one object, created on the first call (on the engine thread) and
    // never destroyed. Takes no lock: it must not race with its own first call.
    static Global* getInstance();

    // Public so that tests can look at a freshly made object; the game only
    // ever uses getInstance().
    Global();
    ~Global();
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    // --- screen registry: each screen stores itself during its set-up and
    // clears its slot when it is destroyed, if the slot still holds it.
    MainScene* mainScene = nullptr;
    PX_TouSuScene* touSuScene = nullptr;
    XuanMurraLayer* xuanMurraLayer = nullptr;
    UpTiaoLayer* upTiaoLayer = nullptr;
    ChongWuLayer* chongWuLayer = nullptr;
    ShengJiLayer* shengJiLayer = nullptr;
    ShengXingLayer* shengXingLayer = nullptr;
    XuanGuanLayer* xuanGuanLayer = nullptr;
    ZhanQianLayer* zhanQianLayer = nullptr;
    NewHongBaoLayer* newHongBaoLayer = nullptr;
    NewJianZaoLayer* newJianZaoLayer = nullptr;
    NewBuChongTiLiLayer* newBuChongTiLiLayer = nullptr;
    NewShengLiLayer* newShengLiLayer = nullptr;
    JiaoXueLayer* jiaoXueLayer = nullptr;
    LiBaoJiHeLayer* liBaoJiHeLayer = nullptr;
    RenWuBuyTiShiLayer* renWuBuyTiShiLayer = nullptr;

    // Mode of the next loading screen: 0 boot, 1 pre-battle.
    int loadForBattle = 0;
    // The boot sound preload has not been handed to the worker yet.
    bool soundPreloadPending = true;
    // The complaint form builds its fields as edit boxes while this holds.
    bool complaintUsesEditBox = true;
    // Set by the host: the hero select shows its activity button.
    bool activityShown = true;

    // Countdowns of the free coin gift and of the next stamina point.
    int coinGiftMinutes = 0;
    int coinGiftSeconds = 0;
    int coinGiftCount = 0;
    int staminaMinutes = 0;
    int staminaSeconds = 0;

    // Device strings; the host replaces the first two after the boot asks.
    std::string deviceImei = "111111111111111";
    std::string channelId = "6100001";
    std::string gameName = "Tarvoquest2";

    // Feature switches, set only through the host's exports.
    bool dropPackA = true;
    bool dropPackB = true;
    bool dropPackC = true;
    bool dropPackE = true;
    bool freeGiftPacks = true;
    bool moreGameShown = true;
    bool customerServiceShown = true;
    // False selects the alternate art of the splash, the loading screen and
    // the title menu.
    bool editionArt = true;
    bool toyClaimShown = true;
    bool bannerAdsEnabled = true;
    bool interstitialAdsEnabled = true;
    bool infoFeedAdsEnabled = false;
    bool rewardedAdsEnabled = false;

    // The sound-preload worker; made last by the constructor, never destroyed.
    MyAsync* myAsync = nullptr;

    // Key/value save store state. `db` is the open connection inside a batch
    // and null outside one.
    std::string dbPath;
    int dbResult = 0;
    sqlite3* db = nullptr;
    std::string dbLastValue;

    // Menu audio switches; every launch starts with both on.
    bool isMusicOpen = true;
    bool isSoubdEffectOpen = true;
    // The boot sound preload may still run (the preload task clears it).
    bool isFirstLoadSound = true;

    bool getIsMusicOpen() const { return isMusicOpen; }
    void setMusic(bool open) { isMusicOpen = open; }
    bool getIsSoubdEffectOpen() const { return isSoubdEffectOpen; }
    void setSoundEffect(bool open) { isSoubdEffectOpen = open; }
    bool getIsFirstLoadSound() const { return isFirstLoadSound; }
    void setFirstLoadSoundOver() { isFirstLoadSound = false; }
    MyAsync* getMyAsync() const { return myAsync; }

    // --- menu sounds by fixed id (SoundTables.cpp; ids and operations are
    // named in SoundIds.h). op 0 preload, 1 play (only while the matching
    // switch is on), 2 stop. dealSoundEffect gives
    // the player's handle of a started effect, -1 otherwise.
    int dealSoundEffect(int id, int op, bool loop, int soundId);
    void dealSoundMusic(int id, int op, bool loop);

    // The first node named `name` in the tree under root (root included),
    // depth first, each node before its children; null when none.
    // (NodeLookup.cpp)
    engine::Node* backNodeForCSB(std::string name, engine::Node* root);

    // --- key/value save store. Callers bracket each batch of reads and
    // writes with openToskSql() and closeToskSql(); batches may nest and the
    // store closes at the outermost close.
    void openToskSql();
    void closeToskSql();
    // The value under the key (matched with LIKE, last matching row); a key
    // with no row reads "0" (and gets no row). A read given since the store's
    // last write is served again without SQLite (SaveStore.cpp).
    std::string searchDataFromTable(std::string key);
    // Updates every row of the key, or inserts one when none matches.
    void setDataValue(std::string key, std::string value);
    bool isExistTableByName(std::string name);
    void tableCreate(std::string keyColumn, std::string valueColumn);
    // Inserts the row only when the key has no row yet.
    void insetDataToTable(std::string key, std::string value);
    // The row callback of the table check (sqlite3_exec's callback shape).
    static int isExistTableCallback(void* result, int columnCount, char** values, char** columnNames);

    // Groups the writes of a batch into one transaction (the first-run
    // defaults); the outermost close commits one that is still open.
    // Both return whether they succeeded (the commit also when none was open).
    // A commit also fails when SQLite has already ended the transaction
    // after a failed write in it.
    bool beginToskTransaction();
    bool commitToskTransaction();
    // Drops the writes of the open transaction (nothing when none is open).
    void rollbackToskTransaction();
    // Nesting depth of the open batches (0: closed).
    int getToskBatchDepth() const { return dbBatchDepth; }
    // Closes the connection that is kept between batches (outside a batch);
    // the next batch opens the file again and checks it as at a start.
    void releaseToskConnection();
    // A batch of this run found the database damaged and replaced it by what
    // could still be read (see ToskConnection.h); the first-run step then adds
    // the start values of the keys that have no row.
    bool dbRepaired = false;

    // Registry helpers for the screens: store on set-up, clear on destruction.
    template <class Screen>
    static void registerScreen(Screen*& slot, Screen* screen) {
        slot = screen;
    }
    template <class Screen>
    static void unregisterScreen(Screen*& slot, const Screen* screen) {
        if (slot == screen) slot = nullptr;
    }

private:
    // Makes the key index of the table once per connection (lookups scan the
    // table without it).
    void ensureKeyIndex();
    // Opens the store's file at dbPath anew (or keeps the connection on that
    // very file) with the checks of a start.
    void openToskFile();
    // Before SQLite is used in a batch: the file is still the one open (it is
    // opened anew otherwise). Whether there is a connection.
    bool checkToskFile();
    // One lookup "select value from toskData where key like ?"; returns the
    // SQLite code, sets *found and *lastValue from the last row.
    int lookupValue(const std::string& key, bool* found, std::string* lastValue, std::string* error);

    int dbBatchDepth = 0;
    // The batch has checked that its file is the one open.
    bool dbFileChecked = false;
    // beginToskTransaction has begun one that no commit has ended yet.
    bool dbInTransaction = false;
    // The physical connection; kept between batches so that a batch costs no
    // file open, and reopened when the data folder or its file changes.
    std::unique_ptr<ToskConnection> dbConnection;
};
