/*
 * Files named constants into typed maps on the shared instance and answers reads from them. Each
 * ObjectInitializer ties a property type name to its On handler, which stores the property under
 * its name. Readers go through Lookup, which records a missing name with LookupMisses and enters
 * it with its empty value. String reads fall back to a platform-suffixed key. The game's name and
 * id are copied into process-wide strings the first time they are found.
 */
#include "engine/io/BasicProperties.h"

#include "engine/core/Platform.h"
#include "engine/io/LookupMisses.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

namespace ZQ2 {

const RTTI* const BasicProperties::rttis[] = {&BaseObject::rtti, nullptr};
const RTTI BasicProperties::rtti("BasicProperties", BasicProperties::rttis);

// Keys of the string constants GetGameName and GetGameId read.
const char* const BASIC_GAME_NAME = "GAME_NAME";
const char* const BASIC_GAME_ID = "GAME_ID";

// The first argument of each initializer matches a value tag name, such as "Integer" or "Vector".
ObjectInitializer BasicProperties::m_InitializerInteger("Integer", &BasicProperties::OnInteger);
ObjectInitializer BasicProperties::m_InitializerDouble("Double", &BasicProperties::OnDouble);
ObjectInitializer BasicProperties::m_InitializerFloat("Float", &BasicProperties::OnFloat);
ObjectInitializer BasicProperties::m_InitializerBoolean("Boolean", &BasicProperties::OnBoolean);
ObjectInitializer BasicProperties::m_InitializerString("String", &BasicProperties::OnString);
ObjectInitializer BasicProperties::m_InitializerNode("Node", &BasicProperties::OnNode);
ObjectInitializer BasicProperties::m_InitializerVector("Vector", &BasicProperties::OnVector);

namespace {

// Process-wide caches, filled on the first request that finds the key.
std::string g_strGameName;
// Empty means not found yet, so a key whose value is itself empty is looked up again on every
// call.
std::string g_strGameId;

}  // namespace

BasicProperties::BasicProperties() = default;
BasicProperties::~BasicProperties() = default;

// The factory entries file constants only while the table exists.
BaseObject* BasicProperties::OnInteger(AbstractProperty* data) {
    // A later property with the same name overwrites the earlier one. Without an instance the
    // property is dropped.
    if (g_Instance && data)
        g_Instance->m_Integers[data->GetName()] = static_cast<int>(*data);
    return nullptr;
}

BaseObject* BasicProperties::OnDouble(AbstractProperty* data) {
    if (g_Instance && data)
        g_Instance->m_Doubles[data->GetName()] = static_cast<double>(*data);
    return nullptr;
}

BaseObject* BasicProperties::OnFloat(AbstractProperty* data) {
    if (g_Instance && data)
        g_Instance->m_Floats[data->GetName()] = static_cast<float>(*data);
    return nullptr;
}

BaseObject* BasicProperties::OnBoolean(AbstractProperty* data) {
    if (g_Instance && data)
        g_Instance->m_Booleans[data->GetName()] = static_cast<bool>(*data);
    return nullptr;
}

BaseObject* BasicProperties::OnString(AbstractProperty* data) {
    if (g_Instance && data)
        g_Instance->m_Strings[data->GetName()] = data->ToValue()->GetValue();
    return nullptr;
}

BaseObject* BasicProperties::OnNode(AbstractProperty* data) {
    // The map keeps a SmartPtr to the node itself, so GetNode hands out that same object.
    if (g_Instance && data)
        g_Instance->m_Nodes[data->GetName()] = data->ToNode();
    return nullptr;
}

BaseObject* BasicProperties::OnVector(AbstractProperty* data) {
    if (g_Instance && data)
        g_Instance->m_Vectors[data->GetName()] = data->ToVector();
    return nullptr;
}

// Readers need the table; without one they answer the empty value. A name
// the table lacks is recorded as missing, then entered with the empty value,
// so it is recorded once.
template <class T>
T& BasicProperties::Lookup(std::map<std::string, T>& table, const std::string& name, const char* kind) {
    // The find comes first so that a hit records no miss.
    const auto found = table.find(name);
    if (found != table.end())
        return found->second;
    LookupMisses::Note(kind, name, "constants", "no such constant");
    // operator[] inserts a default-constructed T: 0, 0.0f, false or a null SmartPtr. The returned
    // reference stays valid after later inserts, since std::map never moves its entries.
    return table[name];
}

int BasicProperties::GetInteger(const std::string& name) {
    return g_Instance ? g_Instance->Lookup(g_Instance->m_Integers, name, "integer") : 0;
}

float BasicProperties::GetFloat(const std::string& name) {
    return g_Instance ? g_Instance->Lookup(g_Instance->m_Floats, name, "float") : 0.0f;
}

bool BasicProperties::GetBoolean(const std::string& name) {
    // Without an instance, && short-circuits to false.
    return g_Instance && g_Instance->Lookup(g_Instance->m_Booleans, name, "boolean");
}

PropertyVector* BasicProperties::GetVector(const std::string& name) {
    return g_Instance ? g_Instance->Lookup(g_Instance->m_Vectors, name, "vector").Get() : nullptr;
}

PropertyNode* BasicProperties::GetNode(const std::string& name) {
    return g_Instance ? g_Instance->Lookup(g_Instance->m_Nodes, name, "node").Get() : nullptr;
}

bool BasicProperties::HasInteger(const std::string& name) {
    return g_Instance && g_Instance->m_Integers.count(name) != 0;
}

bool BasicProperties::HasFloat(const std::string& name) {
    return g_Instance && g_Instance->m_Floats.count(name) != 0;
}

bool BasicProperties::HasBoolean(const std::string& name) {
    return g_Instance && g_Instance->m_Booleans.count(name) != 0;
}

bool BasicProperties::HasString(const std::string& name) {
    return g_Instance && g_Instance->m_Strings.count(name) != 0;
}

std::string BasicProperties::GetString(const std::string& name) {
    if (!g_Instance)
        return std::string();
    // HasString is asked first so that looking up the plain name never inserts it.
    if (HasString(name))
        return g_Instance->m_Strings[name];
    // For example, "TITLE" missing on a platform whose identifier is "X" reads "TITLE_X".
    const std::string key = name + "_" + Platform::GetPlatformIdentifier();
    if (!HasString(key))
        LookupMisses::Note("string", name, "constants", "no such constant, nor " + key);
    // If the suffixed key is missing too, operator[] enters it empty, so the miss is recorded
    // under the plain name and the empty string is returned.
    return g_Instance->m_Strings[key];
}

std::string BasicProperties::GetDigitGroupingSymbol(const std::string& key) {
    const std::string value = GetString(key);
    // Every other value, including the empty one for a missing key, is returned unchanged.
    if (value == "_")
        return "\xE2\x80\x82";  // en space: a blank that keeps its width in bitmap fonts
    return value;
}

std::string BasicProperties::CachedString(std::string& cache, const char* key) {
    // HasString guards the read, so an absent key is neither logged nor entered. Once the cache is
    // filled, later changes to the table are not seen.
    if (cache.empty() && g_Instance && HasString(key))
        cache = GetString(key);
    return cache;
}

std::string BasicProperties::GetGameName() { return CachedString(g_strGameName, BASIC_GAME_NAME); }
std::string BasicProperties::GetGameId() { return CachedString(g_strGameId, BASIC_GAME_ID); }

}  // namespace ZQ2
