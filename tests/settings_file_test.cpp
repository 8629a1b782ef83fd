// The settings file: reading with defaults, writing one key while keeping the rest, and the values the
// window remembers between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "level/settings_file.h"
#include "tests/test_levels.h"

namespace {

namespace fs = std::filesystem;

// A fresh, empty folder for one test.
fs::path freshFolder(const std::string& name) {
    // One scratch folder serves every test in this binary. It is made on the first call and
    // removed when the static is destroyed at exit. Each test clears and recreates its own named
    // subfolder inside it, so every test starts empty.
    static const cwtest::ScratchDir scratch;
    const fs::path dir = scratch.path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void writeFile(const fs::path& path, const std::string& text) {
    // Binary mode writes the text byte for byte, so the CR LF test below keeps its carriage
    // returns.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsFile, FreshFolderGivesDefaults) {
    // The file does not exist, so every value checked below must come from the defaults.
    const cw::SettingsFile file((freshFolder("fresh") / "korrin.ini").string());
    const cw::Settings s = cw::readSettings(file);
    EXPECT_EQ(s.playAfter, 1);
    EXPECT_EQ(s.output, 0);
    EXPECT_EQ(s.wTrace, 0);
    EXPECT_EQ(s.uTime, 600);
    EXPECT_EQ(s.speed, 3);
    EXPECT_EQ(s.inputFile, "");
    EXPECT_EQ(s.inputFolder, "");
    EXPECT_EQ(s.outputFile, "");
    EXPECT_EQ(file.readString("FILE", "InputFile", "none"), "none");
    EXPECT_FALSE(fs::exists(file.path())); // reading creates nothing
}

TEST(SettingsFile, OptionsRoundTripThroughAFreshFile) {
    const fs::path path = freshFolder("roundtrip") / "korrin.ini";
    cw::SettingsFile file(path.string());
    cw::Settings s;
    s.playAfter = 0;
    s.output = 1;
    s.wTrace = 1;
    s.uTime = 45;
    s.speed = 1;
    s.solvers = "one,feature";
    ASSERT_TRUE(cw::writeOptions(file, s, "/home/ann/results/run one.txt"));
    ASSERT_TRUE(cw::rememberInputFile(file, "/home/ann/levels/set.txt"));
    ASSERT_TRUE(cw::rememberInputFolder(file, "/home/ann/levels/numbered"));

    // A new SettingsFile object on the same path is used, so the values come back from what was
    // written.
    const cw::Settings back = cw::readSettings(cw::SettingsFile(path.string()));
    EXPECT_EQ(back.playAfter, 0);
    EXPECT_EQ(back.output, 1);
    EXPECT_EQ(back.wTrace, 1);
    EXPECT_EQ(back.uTime, 45);
    EXPECT_EQ(back.speed, 1);
    EXPECT_EQ(back.solvers, "one,feature");
    EXPECT_EQ(back.outputFile, "/home/ann/results/*");
    EXPECT_EQ(back.inputFile, "/home/ann/levels/*");
    EXPECT_EQ(back.inputFolder, "/home/ann/levels/");
    // The exact text has three sections, each followed by a blank line except the last. Keys are
    // written as name=value with no spaces.
    EXPECT_EQ(cwtest::readFile(path), "[BATCH]\nPlayAfter=0\nOutput=1\nwTrace=1\n\n"
                                      "[OPTION]\nuTime=45\nSpeed=1\nSolvers=one,feature\n\n"
                                      "[FILE]\nOutputFile=/home/ann/results/*\nInputFile=/home/ann/levels/*\n"
                                      "InputFolder=/home/ann/levels/\n");
}

TEST(SettingsFile, WriteKeepsOtherSectionsKeysAndComments) {
    const fs::path path = freshFolder("keep") / "korrin.ini";
    writeFile(path, "; written by hand\n"
                    "[Window]\n"
                    "Left=40\n"
                    "\n"
                    "[option]\n"
                    "# time in seconds\n"
                    "UTIME = 90\n"
                    "Colour=blue\n"
                    "\n"
                    "[BATCH]\n"
                    "Extra=yes\n"
                    "\n"
                    "trailing text without equals\n");
    cw::SettingsFile file(path.string());
    // uTime is found in "[option]" as "UTIME = 90" without regard to case. It is rewritten in
    // place in the caller's spelling, without the spaces, and the comment line above it stays.
    ASSERT_TRUE(file.writeInt("OPTION", "uTime", 120));
    // BATCH has no Output key, so the key is added at the end of that section. The section runs to
    // the end of the file, so the key lands after the line without "=", not before the inner blank
    // line.
    ASSERT_TRUE(file.writeInt("BATCH", "Output", 1));
    // There is no FILE section, so one is appended after a blank line.
    ASSERT_TRUE(file.writeString("FILE", "InputFile", "/data/*"));
    EXPECT_EQ(cwtest::readFile(path), "; written by hand\n"
                                      "[Window]\n"
                                      "Left=40\n"
                                      "\n"
                                      "[option]\n"
                                      "# time in seconds\n"
                                      "uTime=120\n"
                                      "Colour=blue\n"
                                      "\n"
                                      "[BATCH]\n"
                                      "Extra=yes\n"
                                      "\n"
                                      "trailing text without equals\n"
                                      "Output=1\n"
                                      "\n"
                                      "[FILE]\n"
                                      "InputFile=/data/*\n");
    // Keys in other sections, and other keys in the rewritten section, still read as before the
    // writes.
    EXPECT_EQ(file.readString("Window", "Left", ""), "40");
    EXPECT_EQ(file.readString("OPTION", "Colour", ""), "blue");
}

TEST(SettingsFile, KeyGoesBeforeTheBlankLinesThatEndItsSection) {
    const fs::path path = freshFolder("insert") / "korrin.ini";
    // With CR LF endings, the new key goes after Output=1 and before the blank line that ends
    // BATCH. It takes the file's CR LF ending too.
    writeFile(path, "[BATCH]\r\nOutput=1\r\n\r\n[OPTION]\r\nSpeed=2\r\n");
    cw::SettingsFile file(path.string());
    ASSERT_TRUE(file.writeInt("BATCH", "wTrace", 1));
    EXPECT_EQ(cwtest::readFile(path), "[BATCH]\r\nOutput=1\r\nwTrace=1\r\n\r\n[OPTION]\r\nSpeed=2\r\n");
    EXPECT_EQ(file.readInt("OPTION", "Speed", 0), 2);
}

TEST(SettingsFile, SectionsAndKeysMatchWithoutRegardToCase) {
    const fs::path path = freshFolder("case") / "korrin.ini";
    // The file mixes the case of names, puts spaces inside and around the brackets, and pads the
    // key and value with spaces.
    writeFile(path, "[Batch]\nplayafter=0\n[OPTION]\nUTIME=77\n  [ File ]  \n  inputfile =  /x/y/*  \n");
    const cw::SettingsFile file(path.string());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Only whole keys match, so "Input" does not find InputFile. A key looked up in another
    // section, or in a section that does not exist, gives the fallback.
    const Case cases[] = {
        {"BATCH", "PlayAfter", "0"},    {"batch", "PLAYAFTER", "0"},       {"OPTION", "uTime", "77"},
        {"Option", "Utime", "77"},      {"FILE", "InputFile", "/x/y/*"},   {"FILE", "Input", "fallback"},
        {"BATCH", "uTime", "fallback"}, {"NONE", "PlayAfter", "fallback"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.readString(c.section, c.key, "fallback"), c.expected) << c.section << " " << c.key;
    }
    EXPECT_EQ(cw::readSettings(file).playAfter, 0);
    EXPECT_EQ(cw::readSettings(file).uTime, 77);
}

TEST(SettingsFile, NumbersThatCannotBeReadGiveTheFallback) {
    const fs::path path = freshFolder("numbers") / "korrin.ini";
    // readInt reads a whole value within int range, including a negative one. An empty value,
    // trailing letters, no digits, or a number past int range each give the fallback.
    writeFile(path, "[N]\na=12\nb=-3\nc=\nd=12x\ne=x\nf=99999999999\n"
                    "[OPTION]\nuTime=0\nSpeed=4\n[BATCH]\nOutput=yes\nwTrace=1\n");
    const cw::SettingsFile file(path.string());
    EXPECT_EQ(file.readInt("N", "a", 5), 12);
    EXPECT_EQ(file.readInt("N", "b", 5), -3);
    for (const char* key : {"c", "d", "e", "f", "missing"}) EXPECT_EQ(file.readInt("N", key, 5), 5) << key;
    // readSettings also refuses values that readInt reads but that fall outside what it allows.
    // uTime 0 and Speed 4 give the defaults 600 and 3, the unreadable Output gives 0, and wTrace 1
    // is kept.
    const cw::Settings s = cw::readSettings(file);
    EXPECT_EQ(s.uTime, 600);
    EXPECT_EQ(s.speed, 3);
    EXPECT_EQ(s.output, 0);
    EXPECT_EQ(s.wTrace, 1);
}

TEST(SettingsFile, FailedWriteLeavesTheOldFileAlone) {
    const fs::path dir = freshFolder("unwritable");
    const fs::path path = dir / "korrin.ini";
    const std::string old = "[OPTION]\nuTime=30\n";
    writeFile(path, old);
    // The temporary file beside it cannot be made when a folder stands in its place.
    fs::create_directory(dir / "korrin.ini.tmp");
    cw::SettingsFile file(path.string());
    // Both a single write and writeOptions fail, and afterwards the old text is unchanged. The
    // folder standing in the temporary file's place is left where it was.
    EXPECT_FALSE(file.writeInt("OPTION", "uTime", 60));
    EXPECT_FALSE(cw::writeOptions(file, cw::Settings{}, "/r/out.txt"));
    EXPECT_EQ(cwtest::readFile(path), old);
    EXPECT_TRUE(fs::is_directory(dir / "korrin.ini.tmp"));

    // A file inside a folder that does not exist is not created, nor is the folder.
    cw::SettingsFile nowhere((dir / "missing" / "korrin.ini").string());
    EXPECT_FALSE(nowhere.writeInt("OPTION", "uTime", 60));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // Reading a file that could not be made gives the default.
    EXPECT_EQ(cw::readSettings(nowhere).uTime, 600);
}

TEST(SettingsFile, ReadOnlyFolderRefusesTheWrite) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path dir = freshFolder("readonly");
    const fs::path path = dir / "korrin.ini";
    const std::string old = "[BATCH]\nOutput=1\n";
    writeFile(path, old);
    // The owner may list and enter the folder but not create in it, so nothing new can be made
    // beside the settings file.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    cw::SettingsFile file(path.string());
    EXPECT_FALSE(file.writeInt("BATCH", "Output", 0));
    // Write permission is restored before the checks, so the folder can be read and later cleared
    // by freshFolder or the scratch folder.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(cwtest::readFile(path), old);
    // The folder still holds only the settings file, so no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(RememberedPaths, DeriveFoldersFromChosenPaths) {
    struct Case {
        const char* chosen;
        const char* inputFile;   // "" when nothing is written
        const char* inputFolder; // "" when nothing is written
    };
    const Case cases[] = {
        {"/home/ann/levels/set.txt", "/home/ann/levels/*", "/home/ann/levels/"},
        {"/set.txt", "/*", "/"},
        {"rel/dir/x", "rel/dir/*", "rel/dir/"},
        {"plain.txt", "", ""},
    };
    // Each case gets its own folder, so whether the settings file exists reflects what that case
    // alone wrote.
    int n = 0;
    for (const Case& c : cases) {
        const fs::path path = freshFolder("remember" + std::to_string(n++)) / "korrin.ini";
        cw::SettingsFile file(path.string());
        EXPECT_TRUE(cw::rememberInputFile(file, c.chosen));
        EXPECT_TRUE(cw::rememberInputFolder(file, c.chosen));
        EXPECT_EQ(file.readString("FILE", "InputFile", ""), c.inputFile) << c.chosen;
        EXPECT_EQ(file.readString("FILE", "InputFolder", ""), c.inputFolder) << c.chosen;
        // A path without a folder, such as "plain.txt", writes nothing and does not even create
        // the settings file, yet both calls still report success.
        EXPECT_EQ(fs::exists(path), *c.inputFile != '\0') << c.chosen;
    }
}

TEST(RememberedPaths, OutputFileOnlyWhenTheResultPathHasAFolder) {
    const fs::path path = freshFolder("output") / "korrin.ini";
    cw::SettingsFile file(path.string());
    // A bare file name has no folder to remember, so OutputFile stays absent.
    ASSERT_TRUE(cw::writeOptions(file, cw::Settings{}, "result.txt"));
    EXPECT_EQ(file.readString("FILE", "OutputFile", "none"), "none");
    ASSERT_TRUE(cw::writeOptions(file, cw::Settings{}, "/tmp/out/result.txt"));
    EXPECT_EQ(file.readString("FILE", "OutputFile", "none"), "/tmp/out/*");
    ASSERT_TRUE(cw::writeOptions(file, cw::Settings{}, ""));
    EXPECT_EQ(file.readString("FILE", "OutputFile", "none"), "/tmp/out/*"); // kept from before
}

TEST(RememberedPaths, FolderOfARememberedValue) {
    // The folder is everything up to and including the last '/'. So a lone "*" or an empty value
    // gives "".
    EXPECT_EQ(cw::rememberedFolder("/home/ann/levels/*"), "/home/ann/levels/");
    EXPECT_EQ(cw::rememberedFolder("/home/ann/"), "/home/ann/");
    EXPECT_EQ(cw::rememberedFolder("/*"), "/");
    EXPECT_EQ(cw::rememberedFolder("*"), "");
    EXPECT_EQ(cw::rememberedFolder(""), "");
}

} // namespace
