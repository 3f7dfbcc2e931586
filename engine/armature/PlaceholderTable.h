// The placeholder armature table: the movements (names, loop flags, lengths)
// and frame events every armature of the game needs, used when its export file
// is missing. The table is a small text file shipped in the asset tree
// ("armatures/placeholders.txt"):
//
//   # comment
//   armature <name> [<name> ...] [<width>x<height>] [at <x>,<y>] [effect] [tint <r>,<g>,<b>]
//   <movement name | -> <loop | once> <frames> [x<count>] [@<frame>[:<bone>]=<event> ...]
//
// "at" places the centre of the placeholder's box away from the armature's
// origin (where the export's art stands); "effect" marks a light, a glow or
// weather, drawn faint over what lies below without hiding its names; "tint"
// gives the placeholder's colour (a kind of object's) instead of one made
// from its name.
// Movement lines follow their armature line in index order; "-" gives the
// default name "mv<index>", "x<count>" repeats the line. A name may hold one
// numeric range, "vek_xiaoguai{1..20}", which stands for twenty armatures
// with the same movements. Events default to the bone "Layer1".
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "armature/ArmatureData.h"

namespace engine {

struct PlaceholderTable {
    std::unordered_map<std::string, ArmatureDataPtr> armatures;
    // Names in the order the table gives them.
    std::vector<std::string> names;
};

// Parses the table. Bad lines are reported in `problems` (with their line
// number) and skipped; the rest of the table still loads.
PlaceholderTable parsePlaceholderTable(const std::string& text, std::vector<std::string>& problems);

}  // namespace engine
