// A grant of progress that may change both save stores, made all-or-nothing:
// after a kill at any moment, a full disk or a failing store, the grant is
// given exactly once or not at all. Every grant (a prize, a purchase, a
// reward) goes through it:
//
//   SaveGrant grant;
//   grant.addPreference(SavedKeys::Game_JinBiNum, 5000);   // preferences store
//   grant.setData(SavedKeys::Continue, day);               // key/value store
//   if (!grant.commit()) { /* nothing was given; it has been logged */ }
//
// A grant of both stores: commit() writes the key/value changes together with
// a record of the preferences' new values in one database transaction (which
// also drops the record of the grant before), then writes those values (and
// the number of the grant) to the preferences in one file write. A record
// whose preferences did not reach the disk is completed the next time the
// database is opened at start, or by the next commit() before it computes its
// own values; a record row that is not a number is left out with a logged
// line. A grant of one store is that store's one write (a transaction, or one
// file write of the preferences) and keeps no record. Adds are computed from
// the stored values at commit() and saturate at the int range; a stored value
// that is not a number counts as 0.
// commit() opens its own batch; call it outside a transaction of the store.
#pragma once

#include <string>
#include <utility>
#include <vector>

class SaveGrant {
public:
    SaveGrant& setData(const std::string& key, int value);
    SaveGrant& addData(const std::string& key, int amount);
    SaveGrant& setPreference(const std::string& key, int value);
    SaveGrant& addPreference(const std::string& key, int amount);

    // True when the grant is made: the key/value side is on disk and the
    // preferences hold the new values (on disk now, or completed at the next
    // start). False when nothing was given.
    bool commit();

    // Writes the preferences of grants recorded but not yet written (the
    // store calls it whenever it opens its file anew, inside that batch).
    static void completePending();

private:
    // The preferences' values after the grant, as text, one per key.
    std::vector<std::pair<std::string, std::string>> newPreferences() const;

    struct Change {
        std::string key;
        int value;
        bool add;
    };
    std::vector<Change> _data;
    std::vector<Change> _preferences;
};
