// The glossary of the game's names (Classes/GLOSSARY.md) against the headers
// of Classes/: every class defined in a header, and every named namespace of
// the game, has its row with the header's folder, and every row names one of
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kSource(TARVOQUEST_SOURCE_DIR);

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder of a header as the glossary writes it: "Classes/battle/enemies/".
std::string folderOf(const fs::path& header) {
    return fs::relative(header.parent_path(), kSource).generic_string() + "/";
}

// Name -> folder of every class defined (not only declared) at the start of
// a line of a header of Classes/, and of every named namespace but the
// engine's and the battle's own.
std::map<std::string, std::string> namesInHeaders() {
    const std::regex classDefinition(R"(\nclass (\w+)[^;{]*\{)");
    const std::regex namedNamespace(R"(\nnamespace (\w+) \{)");
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "Classes")) {
        if (entry.path().extension() != ".h") continue;
        const std::string text = "\n" + readFile(entry.path());
        const std::string folder = folderOf(entry.path());
        for (std::sregex_iterator m(text.begin(), text.end(), classDefinition), end; m != end; ++m)
            names[(*m)[1]] = folder;
        for (std::sregex_iterator m(text.begin(), text.end(), namedNamespace), end; m != end; ++m) {
            const std::string name = (*m)[1];
            if (name != "engine" && name != "Vantor" && name != "ui") names[name] = folder;
        }
    }
    return names;
}

// Name -> folder of every row of the glossary's class table.
std::map<std::string, std::string> glossaryRows() {
    const std::regex row(R"(^\| `(\w+)` \| [^|]+ \| `([^`]+)` \|$)");
    std::map<std::string, std::string> rows;
    std::istringstream lines(readFile(kSource / "Classes" / "GLOSSARY.md"));
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, row)) {
            EXPECT_EQ(rows.count(m[1]), 0u) << m[1] << " has two rows";
            rows[m[1]] = m[2];
        }
    }
    return rows;
}

TEST(GlossaryTest, EveryClassOfTheGameHasItsRowWithItsFolder) {
    const std::map<std::string, std::string> names = namesInHeaders();
    const std::map<std::string, std::string> rows = glossaryRows();
    // The walks read something: the game has about a hundred classes.
    ASSERT_GE(names.size(), 90u);
    for (const auto& [name, folder] : names) {
        SCOPED_TRACE(name);
        auto row = rows.find(name);
        if (row == rows.end()) {
            ADD_FAILURE() << name << " (" << folder << ") has no row in Classes/GLOSSARY.md";
            continue;
        }
        EXPECT_EQ(row->second, folder) << "the row gives another folder";
    }
}

TEST(GlossaryTest, EveryRowNamesAClassOfTheGame) {
    const std::map<std::string, std::string> names = namesInHeaders();
    for (const auto& [name, folder] : glossaryRows()) {
        EXPECT_EQ(names.count(name), 1u) << name << " (row in " << folder << ") is no class of Classes/";
    }
}

}  // namespace
