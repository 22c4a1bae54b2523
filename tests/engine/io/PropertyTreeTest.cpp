/*
 * Tests the in-memory property tree and the global constants table. It covers how PropertyValue
 * converts and formats its text, and how PropertyNode and PropertyVector insert, replace, order
 * and remove children. It also covers which shared dummies answer missing or mistyped lookups, and
 * how Clone differs from CopyFrom. Setup templates and typed constants are filed into
 * BasicProperties and read back, including platform-suffixed fallbacks and the misses LookupMisses
 * records. Tests that use the constants table run under WithConstants, so the table exists only
 * for that test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SmartPtr.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/LookupMisses.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

using namespace ZQ2;

namespace {

// Collects child names in iteration order, so tests can check order after inserts, moves and
// removals.
std::vector<std::string> Names(const PropertyNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node)
        names.push_back(child->GetName());
    return names;
}

// The constants table for one test, gone again afterwards.
class WithConstants : public ::testing::Test {
protected:
    // Creates the table before each test and releases it after, so constants filed by one test
    // never reach another.
    void SetUp() override { BasicProperties::CreateInstance(); }
    void TearDown() override { BasicProperties::ReleaseInstance(); }
};

}  // namespace

// Each case gives a text with its expected integer and boolean reads. Integer reads accept #, 0x
// and 0X as hex, skip leading spaces and stop at the first non-digit, so 12abc reads as 12 and abc
// as 0. Only the empty text and exactly false read as false; False reads as true.
TEST(PropertyValue, ReadsConvertTheText) {
    struct Case {
        const char* text;
        int asInt;
        bool asBool;
    };
    // #FF0000 reads as hex FF0000, which is 16711680; a bare # or 0x reads as 0.
    const Case cases[] = {
        {"#FF0000", 16711680, true}, {"0x10", 16, true}, {"0X1f", 31, true}, {"0", 0, true},
        {"12abc", 12, true},         {"abc", 0, true},   {"", 0, false},     {"false", 0, false},
        {"False", 0, true},          {"  -7", -7, true}, {"#", 0, true},     {"0x", 0, true},
    };
    for (const Case& c : cases) {
        PropertyValue value("v", std::string(c.text));
        EXPECT_EQ(value.ToInt(), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(value.ToBoolean(), c.asBool) << '"' << c.text << '"';
        EXPECT_EQ(value.GetValue(), c.text);  // reads never change the text
    }
    // Real-number reads also stop at the first character that is not part of the number, so 2.5x
    // gives 2.5, and 2 as a long.
    PropertyValue real("r", std::string("2.5x"));
    EXPECT_DOUBLE_EQ(real.ToDouble(), 2.5);
    EXPECT_FLOAT_EQ(real.ToFloat(), 2.5f);
    EXPECT_EQ(real.ToLong(), 2);
}

// Setting a double writes its shortest plain form: whole numbers drop the fraction, so 2.0 becomes
// 2, and 1e-7 is written as 0.
TEST(PropertyValue, WritesFormatNumbers) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{1.5, "1.5"}, {2.0, "2"},   {100.0, "100"}, {0.0, "0"},
                          {0.25, "0.25"}, {3.0, "3"}, {-0.5, "-0.5"}, {1e-7, "0"}};
    for (const Case& c : cases) {
        // The value starts as an Integer, and setting a double afterwards changes only its text.
        PropertyValue value("v", 0);
        value.SetValue(c.value);
        EXPECT_EQ(value.GetValue(), c.text) << c.value;
        EXPECT_EQ(value.GetTypeName(), "Integer");  // writes keep the type name
    }
    // A value of 1e300 reads back as the same double.
    PropertyValue huge("v", 1e300);
    EXPECT_DOUBLE_EQ(huge.ToDouble(), 1e300);

    PropertyValue flag("f", 0);
    flag.SetBoolValue(true);
    EXPECT_EQ(flag.GetValue(), "true");
}

// Numeric constructors pick the type name from the argument's C++ type. A true third argument
// makes an attribute with an empty type name, and the three-string form sets a custom type name
// and the text.
TEST(PropertyValue, ConstructorsChooseTypeNames) {
    EXPECT_EQ(PropertyValue("a", 1).GetTypeName(), "Integer");
    EXPECT_EQ(PropertyValue("a", 1, true).GetTypeName(), "");
    EXPECT_EQ(PropertyValue("a", 1.5).GetTypeName(), "Double");
    EXPECT_EQ(PropertyValue("a", 1.5f).GetTypeName(), "Float");
    EXPECT_EQ(PropertyValue("a", "text").GetTypeName(), "String");
    EXPECT_TRUE(PropertyValue("a", "text", true).IsAttribute());
    EXPECT_EQ(PropertyValue("a", "Custom", "text").GetTypeName(), "Custom");
    EXPECT_EQ(PropertyValue("a", "Custom", "text").GetValue(), "text");

    // A single string builds a comment whose text is also its name.
    PropertyValue comment(std::string("a remark"));
    EXPECT_EQ(comment.GetType(), PROPERTY_COMMENT);
    EXPECT_EQ(comment.GetName(), "a remark");
    EXPECT_EQ(comment.ToString(), "a remark");
}

// Asking for a node under a value's name, or for an absent vector, returns the shared dummies
// rather than null, so chained reads stay valid. GetProperty alone returns null for an absent
// name.
TEST(PropertyNode, MissingOrMistypedChildrenYieldDummies) {
    SmartPtr<PropertyNode> node(new PropertyNode("n"));
    node->InsertProperty(new PropertyValue("x", 5));
    PropertyNode* notANode = node->GetNode("x");
    EXPECT_EQ(notANode, &dummyPropertyNode);
    EXPECT_EQ(static_cast<int>(*notANode->GetValue("y")), 0);
    EXPECT_EQ(node->GetVector("missing"), &dummyPropertyVector);
    EXPECT_EQ(node->GetProperty("missing"), nullptr);
    EXPECT_EQ(static_cast<int>(*node->GetProperty("x")), 5);
    EXPECT_EQ(node->GetPropString("missing"), "");

    // Writes through a dummy are dropped, so it stays empty.
    SmartPtr<PropertyValue> orphan(new PropertyValue("orphan", 1));
    // InsertProperty on the dummy hands back its argument without keeping it.
    EXPECT_EQ(notANode->InsertProperty(orphan), orphan.Get());
    notANode->InsertBoolean("flag", true, false);
    notANode->GetValue("y")->SetValue(42);
    // The dummies are shared by every caller, so they must still be empty after the writes above.
    EXPECT_EQ(dummyPropertyNode.GetCount(), 0);
    EXPECT_EQ(dummyPropertyValue.GetValue(), "");
}

// Names are unique within a node: a repeat replaces the earlier child and goes last. Inserting a,
// b, a therefore leaves b then a, with a holding 3.
TEST(PropertyNode, SecondChildOfANameReplacesTheFirstAndGoesLast) {
    SmartPtr<PropertyNode> node(new PropertyNode);
    node->InsertProperty(new PropertyValue("a", 1));
    node->InsertProperty(new PropertyValue("b", 2));
    node->InsertProperty(new PropertyValue("a", 3));
    EXPECT_EQ(Names(*node), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(static_cast<int>(*node->GetProperty("a")), 3);

    AbstractProperty* b = node->GetProperty("b");
    node->InsertProperty(b);  // re-inserting a child must not lose it
    // Re-inserting b moves it to the end instead of dropping it.
    EXPECT_EQ(Names(*node), (std::vector<std::string>{"a", "b"}));

    // Inserting before a puts c at the front.
    node->InsertPropertyBefore(node->GetProperty("a"), new PropertyValue("c", 0));
    EXPECT_EQ(Names(*node), (std::vector<std::string>{"c", "a", "b"}));
    node->RemoveProperty(node->GetProperty("a"));
    node->RemoveProperty(std::string("c"));
    EXPECT_EQ(Names(*node), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(node->HasProperty("a"));
}

// A vector keeps every entry in insertion order and returns the first match for a name lookup.
// Indexes 3 and -1 are out of range and give null.
TEST(PropertyVector, KeepsOrderAndDuplicateNames) {
    SmartPtr<PropertyVector> vector(new PropertyVector("list"));
    vector->InsertProperty(new PropertyValue("a", 1));
    vector->InsertProperty(new PropertyValue("a", 2));
    vector->InsertBoolean(true);
    EXPECT_EQ(vector->GetCount(), 3);
    EXPECT_EQ(static_cast<int>(*vector->GetProperty("a")), 1);
    EXPECT_EQ(vector->GetValue(2)->GetTypeName(), "Boolean");
    EXPECT_EQ(vector->GetProperty(3), nullptr);
    EXPECT_EQ(vector->GetProperty(-1), nullptr);
    // Index 0 holds a value, so asking for a node there returns the dummy node.
    EXPECT_EQ(vector->GetNode(0), &dummyPropertyNode);

    AbstractProperty* first = vector->GetProperty(0);
    vector->InsertPropertyBefore(first, new PropertyValue("z", 0));
    EXPECT_EQ(vector->GetProperty(0)->GetName(), "z");
    // Removing the first a leaves the second, so a name lookup now finds the value 2.
    vector->RemoveProperty(first);
    EXPECT_EQ(static_cast<int>(*vector->GetProperty("a")), 2);
}

// Clone copies the whole subtree with its type name and child order, so editing the clone leaves
// the source alone. CopyFrom takes the same child objects, so a write through the copy shows in
// the source.
TEST(PropertyNode, CloneIsDeepAndCopyFromShares) {
    SmartPtr<PropertyNode> node(new PropertyNode("root", "Sprite"));
    auto* inner = new PropertyNode("inner", "Panel");
    inner->InsertProperty(new PropertyValue("x", 1));
    node->InsertProperty(new PropertyValue("z", 1));
    node->InsertProperty(inner);
    node->InsertProperty(new PropertyValue("a", 2));

    SmartPtr<AbstractProperty> clone(node->Clone());
    auto* cloned = static_cast<PropertyNode*>(clone.Get());
    EXPECT_EQ(cloned->GetTypeName(), "Sprite");
    EXPECT_EQ(Names(*cloned), (std::vector<std::string>{"z", "inner", "a"}));
    cloned->GetNode("inner")->GetValue("x")->SetValue(9);
    EXPECT_EQ(static_cast<int>(*inner->GetValue("x")), 1);

    SmartPtr<PropertyNode> shared(new PropertyNode);
    shared->CopyFrom(node);
    EXPECT_EQ(shared->GetName(), "root");
    shared->GetNode("inner")->GetValue("x")->SetValue(7);
    EXPECT_EQ(static_cast<int>(*inner->GetValue("x")), 7);
}

// Copying across kinds takes names only: each object stays what its class is,
// so a conversion never casts it into another class.
TEST(AbstractProperty, CopyFromKeepsTheOwnKind) {
    // Each CopyFrom copies the name across kinds but keeps the target's own kind, so asking a
    // value for a node or a vector for a value gives the dummies.
    SmartPtr<PropertyNode> node(new PropertyNode("n", "Panel"));
    SmartPtr<PropertyValue> value(new PropertyValue("v", 5));
    SmartPtr<PropertyVector> vector(new PropertyVector("list"));
    value->CopyFrom(node);
    EXPECT_EQ(value->GetType(), PROPERTY_VALUE);
    EXPECT_EQ(value->GetName(), "n");
    EXPECT_EQ(value->ToNode(), &dummyPropertyNode);
    vector->CopyFrom(value);
    EXPECT_EQ(vector->GetType(), PROPERTY_VECTOR);
    EXPECT_EQ(vector->ToValue(), &dummyPropertyValue);
    node->CopyFrom(vector);
    EXPECT_EQ(node->GetType(), PROPERTY_NODE);

    // A comment is built as a PropertyValue, so copying one into a value turns that value into a
    // comment.
    SmartPtr<PropertyValue> comment(new PropertyValue(std::string("a note")));
    value->CopyFrom(comment);
    EXPECT_EQ(value->GetType(), PROPERTY_COMMENT);
}

// A template is filed as a constant node. Setup then fills each node that names the template
// through setup with the template keys it lacks. Keys the node already has stay, and the filled
// children are the template's own objects.
TEST_F(WithConstants, SetupInheritsMissingKeysFromTheTemplate) {
    SmartPtr<PropertyNode> templ(new PropertyNode("BUTTON_SETUP", "Node"));
    templ->InsertProperty(new PropertyValue("width", 100));
    templ->InsertProperty(new PropertyValue("height", 20));
    PropertyNode::ParseObject(templ);  // files it as a constant node
    ASSERT_EQ(BasicProperties::GetNode("BUTTON_SETUP"), templ.Get());

    SmartPtr<PropertyNode> root(new PropertyNode("root"));
    auto* button = new PropertyNode("ok", "Button");
    button->InsertProperty(new PropertyValue("setup", "BUTTON_SETUP"));
    button->InsertProperty(new PropertyValue("width", 50));
    root->InsertProperty(button);
    auto* unknown = new PropertyNode("other", "Button");
    unknown->InsertProperty(new PropertyValue("setup", "NO_SUCH_SETUP"));
    auto* nested = new PropertyNode("nested", "Label");
    nested->InsertProperty(new PropertyValue("setup", "BUTTON_SETUP"));
    unknown->InsertProperty(nested);
    root->InsertProperty(unknown);

    // Setup walks the tree from root, so both the button and the label nested under the unknown
    // template are reached.
    root->Setup();
    EXPECT_EQ(static_cast<int>(*button->GetValue("width")), 50);  // own keys win
    EXPECT_EQ(button->GetProperty("height"), templ->GetProperty("height"));  // shared
    EXPECT_FALSE(button->HasProperty("setup"));
    EXPECT_EQ(Names(*button), (std::vector<std::string>{"setup", "width", "height"}));
    // An unknown template stops the setup of that subtree.
    EXPECT_FALSE(nested->HasProperty("height"));
    EXPECT_TRUE(nested->HasProperty("setup"));
}

// The template names itself both directly and through a child. Setup must stop rather than
// recurse, still give size to the user and to the inner child, and never put the template inside
// its own subtree.
TEST_F(WithConstants, SetupOfATemplateThatNamesItselfEnds) {
    SmartPtr<PropertyNode> templ(new PropertyNode("LOOP", "Node"));
    templ->InsertProperty(new PropertyValue("size", 3));
    auto* inner = new PropertyNode("inner", "Sprite");
    inner->InsertProperty(new PropertyValue("setup", "LOOP"));
    templ->InsertProperty(inner);
    templ->InsertProperty(new PropertyValue("setup", "LOOP"));
    PropertyNode::ParseObject(templ);

    SmartPtr<PropertyNode> user(new PropertyNode("user", "Sprite"));
    user->InsertProperty(new PropertyValue("setup", "LOOP"));
    user->Setup();
    templ->Setup();
    EXPECT_EQ(static_cast<int>(*user->GetValue("size")), 3);
    EXPECT_EQ(static_cast<int>(*inner->GetValue("size")), 3);
    EXPECT_FALSE(inner->HasProperty("inner"));  // the tree never contains itself
}

// Parse files each typed child as a constant of its type. A Float read as an integer gives 0, and
// a name never filed gives null.
TEST_F(WithConstants, ParseFilesTypedConstants) {
    SmartPtr<PropertyNode> store(new PropertyNode("constants"));
    store->InsertProperty(new PropertyValue("SPEED", "Float", "1.5"));
    store->InsertProperty(new PropertyValue("LIVES", "Integer", "3"));
    store->InsertProperty(new PropertyValue("TITLE", "String", "Delvor"));
    store->InsertProperty(new PropertyValue("HINTS", "Boolean", "true"));
    store->InsertProperty(new PropertyVector("LIST"));
    store->InsertProperty(new PropertyValue(std::string("a comment")));
    store->Parse();
    EXPECT_FLOAT_EQ(BasicProperties::GetFloat("SPEED"), 1.5f);
    EXPECT_EQ(BasicProperties::GetInteger("SPEED"), 0);
    EXPECT_EQ(BasicProperties::GetInteger("LIVES"), 3);
    EXPECT_EQ(BasicProperties::GetString("TITLE"), "Delvor");
    EXPECT_TRUE(BasicProperties::GetBoolean("HINTS"));
    EXPECT_EQ(BasicProperties::GetVector("LIST"), store->GetProperty("LIST"));
    EXPECT_EQ(BasicProperties::GetNode("NONE"), nullptr);

    // Parsing a later store with the same name replaces the earlier constant, so LIVES goes from 3
    // to 5.
    SmartPtr<PropertyNode> later(new PropertyNode("more"));
    later->InsertProperty(new PropertyValue("LIVES", "Integer", "5"));
    later->Parse();
    EXPECT_EQ(BasicProperties::GetInteger("LIVES"), 5);  // the later file wins
}

// A string lookup falls back to the name with _LINUX appended when the plain name is absent. A
// plain entry is preferred when both exist.
TEST_F(WithConstants, StringsFallBackToThePlatformKey) {
    SmartPtr<PropertyNode> store(new PropertyNode("texts"));
    store->InsertProperty(new PropertyValue("ONLY_PLATFORM_LINUX", "String", "linux"));
    store->InsertProperty(new PropertyValue("BOTH", "String", "plain"));
    store->InsertProperty(new PropertyValue("BOTH_LINUX", "String", "linux"));
    store->Parse();
    EXPECT_EQ(BasicProperties::GetString("ONLY_PLATFORM"), "linux");
    EXPECT_EQ(BasicProperties::GetString("BOTH"), "plain");
    EXPECT_EQ(BasicProperties::GetString("MISSING"), "");
    EXPECT_FALSE(BasicProperties::HasString("MISSING"));
    EXPECT_TRUE(BasicProperties::HasString("MISSING_LINUX"));
}

// A constant that is not there is recorded as a miss once, under its own
// name; one that is found, also by its platform's key, and the probes that
// ask whether a name is there, record nothing.
TEST_F(WithConstants, AMissingConstantIsRecordedOnceAndProbesRecordNothing) {
    SmartPtr<PropertyNode> store(new PropertyNode("constants"));
    store->InsertProperty(new PropertyValue("LIVES", "Integer", "3"));
    store->InsertProperty(new PropertyValue("TITLE_LINUX", "String", "Delvor"));
    store->Parse();
    // Clears earlier misses so only this test's lookups are counted.
    LookupMisses::Clear();
    // Has probes and successful reads, including TITLE found through TITLE_LINUX, must leave the
    // record empty.
    EXPECT_FALSE(BasicProperties::HasInteger("GONE"));
    EXPECT_FALSE(BasicProperties::HasFloat("GONE"));
    EXPECT_FALSE(BasicProperties::HasBoolean("GONE"));
    EXPECT_FALSE(BasicProperties::HasString("GONE"));
    EXPECT_EQ(BasicProperties::GetInteger("LIVES"), 3);
    EXPECT_EQ(BasicProperties::GetString("TITLE"), "Delvor");
    EXPECT_TRUE(LookupMisses::Get().empty());

    struct Case {
        const char* kind;
        std::function<void()> lookUp;
    };
    // One lookup of each kind for the absent GONE, paired with the kind name the record is
    // expected to hold.
    const Case cases[] = {
        {"integer", [] { EXPECT_EQ(BasicProperties::GetInteger("GONE"), 0); }},
        {"float", [] { EXPECT_EQ(BasicProperties::GetFloat("GONE"), 0.0f); }},
        {"boolean", [] { EXPECT_FALSE(BasicProperties::GetBoolean("GONE")); }},
        {"string", [] { EXPECT_EQ(BasicProperties::GetString("GONE"), ""); }},
        {"node", [] { EXPECT_EQ(BasicProperties::GetNode("GONE"), nullptr); }},
        {"vector", [] { EXPECT_EQ(BasicProperties::GetVector("GONE"), nullptr); }},
    };
    // Two rounds of every lookup. A repeated kind and name is recorded only once, so six misses
    // remain, in the order first asked.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases)
            c.lookUp();
    }
    const std::vector<LookupMisses::Miss> misses = LookupMisses::Get();
    ASSERT_EQ(misses.size(), std::size(cases));
    for (size_t i = 0; i < misses.size(); ++i) {
        EXPECT_EQ(misses[i].sKind, cases[i].kind);
        EXPECT_EQ(misses[i].sName, "GONE");
        // The section recorded is the name of the store that filed the constants.
        EXPECT_EQ(misses[i].sSection, "constants");
    }
    // Clears the record so later tests start empty.
    LookupMisses::Clear();
}

// ParameterToInt returns the index of the attribute's text in the name table, compared
// case-sensitively. right gives 2, Center falls back to the default -1, and an absent key gives
// its default 7.
TEST(PropertyStore, ParameterToIntMatchesNamesExactly) {
    const std::string names[] = {"left", "center", "right"};
    SmartPtr<PropertyNode> node(new PropertyNode);
    node->InsertProperty(new PropertyValue("alignh", "right", true));
    node->InsertProperty(new PropertyValue("alignv", "Center", true));
    EXPECT_EQ(PropertyStore::ParameterToInt(node, "alignh", names, 3, -1), 2);
    EXPECT_EQ(PropertyStore::ParameterToInt(node, "alignv", names, 3, -1), -1);
    EXPECT_EQ(PropertyStore::ParameterToInt(node, "missing", names, 3, 7), 7);
}

// Creates and releases the table itself rather than through a fixture. An underscore grouping
// symbol becomes an en space, other symbols pass through unchanged, and an absent key gives empty
// text.
TEST(BasicPropertiesDigitGrouping, UnderscoreMeansEnSpace) {
    using namespace ZQ2;
    BasicProperties::CreateInstance();
    SmartPtr<PropertyValue> underscore(new PropertyValue("GROUP_EN", "_"));
    SmartPtr<PropertyValue> comma(new PropertyValue("GROUP_COMMA", ","));
    // OnString files each value under its own name in the table.
    BasicProperties::OnString(underscore.Get());
    BasicProperties::OnString(comma.Get());
    EXPECT_EQ(BasicProperties::GetDigitGroupingSymbol("GROUP_EN"), "\xE2\x80\x82");
    EXPECT_EQ(BasicProperties::GetDigitGroupingSymbol("GROUP_COMMA"), ",");
    EXPECT_EQ(BasicProperties::GetDigitGroupingSymbol("GROUP_MISSING"), "");
    BasicProperties::ReleaseInstance();
}
