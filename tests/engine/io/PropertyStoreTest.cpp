/*
 * Exercises PropertyStore, the XML-backed property tree. It covers parsing buffers into nodes,
 * values and vectors, refusing malformed or overly deep input, mending text that is not UTF-8,
 * condensing whitespace, and saving and loading files under each archive type. Tests that touch
 * disk use the PropertyStoreFiles fixture, which gives each test a fresh folder and deletes it
 * afterwards. ReadBytes, WriteBytes and FolderEntries let those tests compare saved bytes and
 * count leftover files. A store's files are registered through AddFile or its constructor before
 * Save or Load acts on them.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/io/FileArchive.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

using namespace ZQ2;

namespace {

// Reads the whole file in binary mode so saved bytes can be compared exactly; a missing file
// yields an empty string rather than an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Writes the bytes unchanged in binary mode; the temporary stream is destroyed, and so flushed and
// closed, before the function returns.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists the folder's entries other than . and .. in the order readdir returns them; a folder that
// cannot be opened yields an empty list.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Gives each file test its own fresh folder, so saved files never collide across tests and
// leftovers can be counted.
class PropertyStoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing X's in place, so the pattern must be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/delvor-store-XXXXXX";
        m_strFolder = mkdtemp(pattern);
    }
    // Removes the folder together with everything a test left in it.
    void TearDown() override { std::system(("rm -rf '" + m_strFolder + "'").c_str()); }
    std::string Path(const std::string& name) const { return m_strFolder + "/" + name; }

    std::string m_strFolder;
};

// Builds a store from an XML buffer. A parse failure is recorded, with the text, as a non-fatal
// expectation, so the caller still gets the store back to inspect.
SmartPtr<PropertyStore> Parse(const char* xml) {
    SmartPtr<PropertyStore> store(new PropertyStore);
    EXPECT_TRUE(store->ParseFromBuffer(xml)) << xml;
    return store;
}

// Covers each mapping rule at once. It holds a value whose element text beats its value attribute,
// and a node whose text becomes a child. It also has a vector that keeps duplicate ids and carries
// an extra attribute that is not counted among its entries, and a node in which a repeated id
// replaces the earlier child.
const char* const kSample =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<root>\n"
    "  <Integer id=\"a\" value=\"5\"/>\n"
    "  <!-- comments are dropped -->\n"
    "  <String id=\"s\" value=\"a\">b</String>\n"
    "  <Label id=\"t\" x=\"3\">Hello</Label>\n"
    "  <Vector id=\"list\" extra=\"lost\">\n"
    "    <Panel id=\"p\"/>\n"
    "    <Panel id=\"p\"/>\n"
    "    <Boolean value=\"true\"/>\n"
    "  </Vector>\n"
    "  <Dialog id=\"d\">\n"
    "    <Button id=\"b\" w=\"1\"/>\n"
    "    <Button id=\"b\" w=\"2\"/>\n"
    "  </Dialog>\n"
    "</root>\n";

}  // namespace

TEST(PropertyStore, ReadsTheXmlMapping) {
    SmartPtr<PropertyStore> store = Parse(kSample);
    EXPECT_EQ(store->GetTypeName(), "root");
    // Five children, a, s, t, list and d; the XML comment is not counted.
    EXPECT_EQ(store->GetCount(), 5);

    PropertyValue* a = store->GetValue("a");
    EXPECT_EQ(a->GetTypeName(), "Integer");
    EXPECT_EQ(a->ToInt(), 5);
    EXPECT_EQ(store->GetValue("s")->GetValue(), "b");  // text wins over the attribute

    PropertyNode* label = store->GetNode("t");
    EXPECT_EQ(label->GetTypeName(), "Label");
    // Attributes other than id become values flagged as attributes, and their text converts like
    // any other value's.
    EXPECT_TRUE(label->GetValue("x")->IsAttribute());
    EXPECT_EQ(label->GetValue("x")->ToInt(), 3);
    // Element text on a node becomes a child named value with the type name String.
    EXPECT_EQ(label->GetValue("value")->GetTypeName(), "String");
    EXPECT_EQ(label->GetValue("value")->GetValue(), "Hello");

    PropertyVector* list = store->GetVector("list");
    ASSERT_EQ(list->GetCount(), 3);  // duplicates kept in a vector
    EXPECT_EQ(list->GetNode(1)->GetTypeName(), "Panel");
    // Vector entries are read by position: entry 1 is the second Panel and entry 2 is the Boolean.
    EXPECT_EQ(list->GetValue(2)->GetTypeName(), "Boolean");

    PropertyNode* dialog = store->GetNode("d");
    EXPECT_EQ(dialog->GetCount(), 1);  // the second "b" replaced the first
    EXPECT_EQ(dialog->GetNode("b")->GetValue("w")->ToInt(), 2);
}

// Each input must fail both the full parse and the standalone check. They are empty text, a lone
// declaration, a mismatched close, plain text and an unterminated tag.
TEST(PropertyStore, RefusesWhatIsNotADocument) {
    const char* const bad[] = {"", "<?xml version=\"1.0\"?>", "<root><a></root>", "not xml at all", "<root"};
    for (const char* text : bad) {
        SmartPtr<PropertyStore> store(new PropertyStore);
        EXPECT_FALSE(store->ParseFromBuffer(text)) << '"' << text << '"';
        EXPECT_FALSE(PropertyStore::IsValidXMLBuffer(text));
    }
    // A root with no children is still a document and yields an empty store.
    SmartPtr<PropertyStore> empty = Parse("<root/>");
    EXPECT_EQ(empty->GetCount(), 0);
}

// 100000 unclosed opens must be refused, while 100 nested nodes inside a root stay under the
// limit. The same store is reused, so a refused parse must leave it able to parse again.
TEST(PropertyStore, RefusesNestingDeeperThanItsLimit) {
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    SmartPtr<PropertyStore> store(new PropertyStore);
    EXPECT_FALSE(store->ParseFromBuffer(deep.c_str()));

    std::string fine = "<root>";
    for (int i = 0; i < 100; ++i)
        fine += "<Node id=\"n\">";
    for (int i = 0; i < 100; ++i)
        fine += "</Node>";
    fine += "</root>";
    EXPECT_TRUE(store->ParseFromBuffer(fine.c_str()));
}

// Each prefix ends mid-tag or mid-attribute and is followed by the first bytes of a multi-byte
// UTF-8 sequence with no completing bytes. A decoder that trusted the lead byte's length would
// step past the terminator.
TEST(PropertyStore, TruncatedUtf8AtTheEndIsNotReadPast) {
    // Exactly sized buffers, so a read past the zero shows under ASan.
    const char* const endings[] = {"<root><a", "<root><a b", "<root", "<root><a b=\"x\" ", "<root><a b=\"x"};
    for (const char* start : endings) {
        for (const char* lead : {"\xC3", "\xE2\x82", "\xF0", "\xF0\x9F\x98"}) {
            const std::string text = std::string(start) + lead;
            // The copy holds exactly the text and its terminating zero with no slack, so any read
            // beyond it falls outside the allocation.
            std::unique_ptr<char[]> exact(new char[text.size() + 1]);
            std::memcpy(exact.get(), text.c_str(), text.size() + 1);
            SmartPtr<PropertyStore> store(new PropertyStore);
            EXPECT_FALSE(store->ParseFromBuffer(exact.get()));
        }
    }
}

// Every file reads as UTF-8 whatever its declaration says: a byte that is
// not UTF-8 becomes U+FFFD, and so does what a character reference makes
// that UTF-8 cannot hold.
TEST(PropertyStore, TextThatIsNotUtf8IsMendedOnReading) {
    // r holds the UTF-8 bytes of U+FFFD, the replacement named in the comment above.
    const std::string r = "\xEF\xBF\xBD";
    // The same body must read identically with no declaration, a UTF-8 one, a garbled one, and one
    // naming another encoding.
    const char* const prologues[] = {
        "",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n",
        "<#?xml version=\"1encoding=\"utf-8\"?>\n",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n",
    };
    for (const char* prologue : prologues) {
        // name carries a stray byte and title an accepted reference followed by a surrogate
        // reference. The second element's tag name also carries a stray byte, so mending is
        // checked in attribute values and in tag names.
        const std::string text = std::string(prologue) +
                                 "<root><Player id=\"p\" name=\"An\xEE\" title=\"&#xE9;&#xD800;\" plain=\"x\"/>"
                                 "<Sc\xEEre id=\"s\" score=\"7\"/></root>";
        SmartPtr<PropertyStore> store = Parse(text.c_str());
        PropertyNode* player = store->GetNode("p");
        EXPECT_EQ(player->GetPropString("name"), "An" + r) << prologue;
        // The first reference comes back as its UTF-8 form, and the surrogate reference comes back
        // as three replacement characters.
        EXPECT_EQ(player->GetPropString("title"), "\xC3\xA9" + r + r + r) << prologue;
        EXPECT_EQ(player->GetPropString("plain"), "x") << prologue;
        EXPECT_EQ(store->GetNode("s")->GetTypeName(), "Sc" + r + "re") << prologue;
    }
}

// By default, inner runs of spaces collapse to one and the ends are trimmed. Turning the flag off
// before parsing keeps the text exactly as written.
TEST(PropertyStore, WhitespaceFollowsTheStoreFlag) {
    const char* text = "<root><String id=\"s\">  two  spaces </String></root>";
    SmartPtr<PropertyStore> condensed = Parse(text);
    EXPECT_EQ(condensed->GetValue("s")->GetValue(), "two spaces");
    SmartPtr<PropertyStore> kept(new PropertyStore);
    kept->SetCondenseWhiteSpace(false);
    ASSERT_TRUE(kept->ParseFromBuffer(text));
    EXPECT_EQ(kept->GetValue("s")->GetValue(), "  two  spaces ");
}

// Saves twice and expects byte-identical output. It then loads that file into a fresh store and
// saves it under another name, expecting the same bytes again.
TEST_F(PropertyStoreFiles, SaveThenLoadGivesTheSameTree) {
    SmartPtr<PropertyStore> original = Parse(kSample);
    original->AddFile(Path("out.xml"));
    ASSERT_TRUE(original->Save());
    const std::string first = ReadBytes(Path("out.xml"));
    ASSERT_TRUE(original->Save());
    EXPECT_EQ(ReadBytes(Path("out.xml")), first);  // saving is deterministic

    SmartPtr<PropertyStore> reloaded(new PropertyStore);
    ASSERT_TRUE(reloaded->Load(Path("out.xml")));
    reloaded->AddFile(Path("again.xml"));
    ASSERT_TRUE(reloaded->Save());
    EXPECT_EQ(ReadBytes(Path("again.xml")), first);
    EXPECT_EQ(reloaded->GetNode("t")->GetValue("value")->GetValue(), "Hello");
    // Values are written as self-closing elements with id first and a space before the slash.
    EXPECT_NE(first.find("<Integer id=\"a\" value=\"5\" />"), std::string::npos) << first;
}

// With the encrypt archive type, the store writes to the registered path with .! appended. A store
// set to the same type finds that file when given the plain path.
TEST_F(PropertyStoreFiles, EncipheredStoreRoundTrips) {
    SmartPtr<PropertyStore> store = Parse(kSample);
    store->SetArchiveType(ARCHIVE_ENCRYPT_FILE);
    store->AddFile(Path("player.xml"));
    ASSERT_TRUE(store->Save());
    const std::string bytes = ReadBytes(Path("player.xml.!"));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("<root>"), std::string::npos);  // not readable as plain text
    EXPECT_FALSE(FolderEntries(m_strFolder).empty());

    SmartPtr<PropertyStore> back(new PropertyStore);
    back->SetArchiveType(ARCHIVE_ENCRYPT_FILE);
    ASSERT_TRUE(back->Load(Path("player.xml")));
    EXPECT_EQ(back->GetValue("a")->ToInt(), 5);
    // The validity check also resolves the enciphered file from the plain path.
    EXPECT_TRUE(back->IsValidXMLFile(Path("player.xml")));
}

// Files load in the order registered, and a missing one makes Load report failure without stopping
// the rest. The last file read becomes the current one.
TEST_F(PropertyStoreFiles, LoadReadsEveryFileAndLaterOnesWin) {
    WriteBytes(Path("one.xml"), "<root><Integer id=\"x\" value=\"1\"/><Integer id=\"y\" value=\"1\"/></root>");
    WriteBytes(Path("two.xml"), "<root><Integer id=\"x\" value=\"2\"/></root>");
    SmartPtr<PropertyStore> store(new PropertyStore(Path("one.xml")));
    store->AddFile(Path("missing.xml"));
    store->AddFile(Path("two.xml"));
    EXPECT_FALSE(store->Load());  // one file failed, the others still loaded
    // x is 1 in one.xml and 2 in two.xml, so the later file wins; y appears only in one.xml and
    // survives.
    EXPECT_EQ(store->GetValue("x")->ToInt(), 2);
    EXPECT_EQ(store->GetValue("y")->ToInt(), 1);
    EXPECT_EQ(store->GetCurrentFile(), Path("two.xml"));

    // Backslashes in a path read as slashes.
    std::string windows = Path("two.xml");
    for (char& c : windows)
        if (c == '/')
            c = '\\';
    SmartPtr<PropertyStore> other(new PropertyStore);
    EXPECT_TRUE(other->LoadStore(windows));
}

// A save that fails partway must leave the old file's bytes in place and no other file in the
// folder.
TEST_F(PropertyStoreFiles, AFailedSaveLeavesThePreviousFileIntact) {
    SmartPtr<PropertyStore> store = Parse(kSample);
    store->AddFile(Path("scores.xml"));
    ASSERT_TRUE(store->Save());
    const std::string before = ReadBytes(Path("scores.xml"));

    // 200 values of 64 characters give at least 12800 bytes, well past the 1024-byte cap set
    // below.
    for (int i = 0; i < 200; ++i)
        store->InsertProperty(new PropertyValue("k" + std::to_string(i), std::string(64, 'x')));
    // A full disk, as root can't be kept out of a folder: cap the file size.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1024;
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring it turns
    // the overflow into a failed write that Save can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so the previous limits can be restored right after.
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = store->Save();
    // The limit and the signal disposition are restored before any expectation runs, so a failure
    // here does not leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(Path("scores.xml")), before);
    EXPECT_EQ(FolderEntries(m_strFolder), std::vector<std::string>{"scores.xml"});  // no temporary left
}

// Players, scores and settings are stores that follow the global type; what
// they save must come back under every type, though the zip is never written.
TEST_F(PropertyStoreFiles, AStoreOfTheGlobalTypeReadsBackWhatItSaved) {
    // Loops over every archive type value from ARCHIVE_FILE to ARCHIVE_ENCRYPT_ZIP, treating the
    // enum values as contiguous.
    for (int global = ARCHIVE_FILE; global <= ARCHIVE_ENCRYPT_ZIP; ++global) {
        SCOPED_TRACE(global);
        // Sets the global archive type with a zip path that does not exist. A store built from
        // just a file path follows that type, and its save and load must still round-trip.
        FileArchive::CreateInstance(Path("missing.zip"), static_cast<eArchiveType>(global));
        const std::string file = Path("saved" + std::to_string(global) + ".xml");
        SmartPtr<PropertyStore> store(new PropertyStore(file));
        store->InsertProperty(new PropertyValue("score", 1200));
        ASSERT_TRUE(store->Save());

        SmartPtr<PropertyStore> back(new PropertyStore);
        EXPECT_TRUE(back->IsValidXMLFile(file));
        ASSERT_TRUE(back->Load(file));
        EXPECT_EQ(back->GetValue("score")->ToInt(), 1200);
        // Releases the global instance so the next iteration can create it with another type.
        FileArchive::ReleaseInstance();
    }
}

// Reads the same content with LF and with CRLF line ends under both whitespace settings. The text
// must match, with no carriage return left.
TEST_F(PropertyStoreFiles, CrLfLineEndsReadLikeLineFeeds) {
    const std::string lf = "<root>\n<String id=\"s\">two\nlines</String>\n<Label id=\"l\" x=\"1\">a\nb</Label>\n</root>\n";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteBytes(Path("lf.xml"), lf);
    WriteBytes(Path("crlf.xml"), crlf);
    for (bool condense : {true, false}) {
        SmartPtr<PropertyStore> a(new PropertyStore);
        SmartPtr<PropertyStore> b(new PropertyStore);
        a->SetCondenseWhiteSpace(condense);
        b->SetCondenseWhiteSpace(condense);
        ASSERT_TRUE(a->Load(Path("lf.xml")));
        ASSERT_TRUE(b->Load(Path("crlf.xml")));
        EXPECT_EQ(b->GetValue("s")->GetValue(), a->GetValue("s")->GetValue());
        EXPECT_EQ(b->GetNode("l")->GetValue("value")->GetValue(), a->GetNode("l")->GetValue("value")->GetValue());
        EXPECT_EQ(b->GetValue("s")->GetValue().find('\r'), std::string::npos);
    }
}

// What a store read is written so that it reads back the same; text in
// memory that is not UTF-8 is written mended, never raw.
TEST_F(PropertyStoreFiles, WhatWasReadIsWrittenToReadBackTheSame) {
    // The file has a garbled declaration, a name with a stray byte, and a title made only of a
    // surrogate reference. After the first mending, both values must survive a save and reload
    // unchanged.
    WriteBytes(Path("in.xml"),
               "<#?xml version=\"1encoding=\"utf-8\"?>\n"
               "<root><Player id=\"p\" name=\"An\xEE\" title=\"&#xD800;\"/></root>");
    SmartPtr<PropertyStore> first(new PropertyStore);
    ASSERT_TRUE(first->Load(Path("in.xml")));
    first->AddFile(Path("out.xml"));
    ASSERT_TRUE(first->Save());
    SmartPtr<PropertyStore> again(new PropertyStore);
    ASSERT_TRUE(again->Load(Path("out.xml"))) << ReadBytes(Path("out.xml"));
    for (const char* key : {"name", "title"})
        EXPECT_EQ(again->GetNode("p")->GetPropString(key), first->GetNode("p")->GetPropString(key)) << key;

    // typed is a String value holding a malformed byte, and raw is an attribute ending in an
    // incomplete sequence. Both must be written mended, not raw.
    first->GetNode("p")->InsertProperty(new PropertyValue("typed", std::string("x\xFF")));
    first->GetNode("p")->InsertProperty(new PropertyValue("raw", std::string("y\xC3"), true));
    ASSERT_TRUE(first->Save());
    const std::string written = ReadBytes(Path("out.xml"));
    // Mending the saved file changes nothing, so what was written is already well-formed UTF-8.
    EXPECT_EQ(UTF8String::ReplaceMalformedBytes(written), written);
    ASSERT_TRUE(again->Load(Path("out.xml"))) << written;
    // The malformed byte reads back as a single replacement character after x.
    EXPECT_EQ(again->GetNode("p")->GetValue("typed")->GetValue(), "x\xEF\xBF\xBD");
    EXPECT_EQ(again->GetNode("p")->GetPropString("raw"), "y\xEF\xBF\xBD");
}
