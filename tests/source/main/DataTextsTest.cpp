// The words a player reads about a day or a story, read against what the
// game shows: each day's introduction names only what its day and its site
// have (its squares, crew, finds, the villain and the backdrop's scenery),
// and no closing story says more was dug than a won day needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/resource/ResourceManager.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/DataManifest.h"
#include "tests/source/main/GameDataNames.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The words of a text in lower case, without their punctuation.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : Lower(text) + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
        } else if (c != '\'' && !word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The text cut after each ".", "!" or "?".
std::vector<std::string> Sentences(const std::string& text) {
    std::vector<std::string> sentences(1);
    for (char c : text) {
        sentences.back() += c;
        if (c == '.' || c == '!' || c == '?')
            sentences.emplace_back();
    }
    return sentences;
}

// Whether the word is the stem, or the stem with a plural's ending.
bool IsWordOf(const std::string& word, const std::string& stem) {
    return word == stem || word == stem + "s" || word == stem + "es";
}

bool HasWord(const std::vector<std::string>& words, const std::string& stem) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return IsWordOf(w, stem); });
}

// Whether the words hold the phrase's words in a row; a phrase's last word
// may take a plural's ending, and one ending in "*" any ending.
bool HasPhrase(const std::vector<std::string>& words, const std::string& phrase) {
    const std::vector<std::string> wanted = Words(phrase);
    const bool open = !phrase.empty() && phrase.back() == '*';
    for (size_t at = 0; at + wanted.size() <= words.size(); ++at) {
        bool all = true;
        for (size_t k = 0; k < wanted.size() && all; ++k) {
            const std::string& word = words[at + k];
            if (k + 1 < wanted.size())
                all = word == wanted[k];
            else
                all = open ? word.rfind(wanted[k], 0) == 0 : IsWordOf(word, wanted[k]);
        }
        if (all)
            return true;
    }
    return false;
}

// A number written as a word ("six", "sixth") or in digits, else 0.
int Number(const std::string& word) {
    static const char* const kCardinals[] = {"one",     "two",     "three",     "four",     "five",
                                             "six",     "seven",   "eight",     "nine",     "ten",
                                             "eleven",  "twelve",  "thirteen",  "fourteen", "fifteen",
                                             "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    static const char* const kOrdinals[] = {"",      "second",  "third",  "fourth", "fifth",
                                            "sixth", "seventh", "eighth", "ninth",  "tenth"};
    for (int n = 1; n <= 20; ++n) {
        if (word == kCardinals[n - 1] || (n <= 10 && word == kOrdinals[n - 1]))
            return n;
    }
    auto isDigit = [](unsigned char c) { return std::isdigit(c) != 0; };
    const bool digits = !word.empty() && word.size() <= 4 && std::all_of(word.begin(), word.end(), isDigit);
    return digits ? std::stoi(word) : 0;
}

// What a day has, from its level data, as a player meets it.
struct Day {
    int country = 0;
    int day = 0;
    bool last = false;
    int holes = 0;
    int finds = 0;
    int gold = 0;
    int silver = 0;
    int diggers = 0;
    int pickers = 0;
    int seconds = 0;
    int depth = 0;  // the deepest a find may lie
    int minRocks = 0;
    int maxRocks = 0;
    int picksPerRock = 0;
    bool rocks = false;
    bool villain = false;
    int deeds = 0;  // the villain's deeds a day at most
    int hypnosis = 0;  // weight of his hypnosis of one square's crew
    int massHypnosis = 0;  // weight of his hypnosis of the whole crew
    int pictures = 0;  // the finds are drawn from the country's pictures 1 to this
};

int IntVar(ZQ2::PropertyNode* level, const std::string& key, int fallback) {
    ZQ2::PropertyVector* vars = level->HasProperty("variables") ? level->GetVector("variables") : nullptr;
    ZQ2::AbstractProperty* value = vars ? vars->GetProperty(key) : nullptr;
    return value && value->ToValue() ? value->ToValue()->ToInt() : fallback;
}

// A villain's lever: the level's own value, else the game's.
int Lever(ZQ2::PropertyNode* level, const std::string& key, const std::string& constant) {
    return IntVar(level, key, ZQ2::BasicProperties::GetInteger(constant));
}

// The most deeds the villain does in a day (a great many when the data sets
// no limit) and the weights of his hypnoses.
void ReadVillain(ZQ2::PropertyNode* level, Day& d) {
    d.deeds = Lever(level, "vuvivedod_max_deeds_total", "VUVIVEDOD_MAX_DEEDS_TOTAL");
    if (d.deeds == 0)
        d.deeds = 1000;
    d.hypnosis = Lever(level, "vuvivedod_chance_hypnotize", "VUVIVEDOD_DEED_CHANCE_HYPNOTIZE");
    d.massHypnosis = Lever(level, "vuvivedod_chance_mass_hypnotize", "VUVIVEDOD_DEED_CHANCE_MASSHYPNOTIZE");
}

Day ReadDay(int country, int day) {
    Day d;
    d.country = country;
    d.day = day;
    d.last = day == DelvorMain::GetMaxDayForCountry(country);
    ZQ2::PropertyNode* level =
        ZQ2::DataManager::g_Instance->GetScenes()->GetNode("LEVEL" + std::to_string(country) + "_" + std::to_string(day));
    if (!level) {
        ADD_FAILURE() << "no level for country " << country << " day " << day;
        return d;
    }
    for (int k = 1; k <= 8; ++k) {
        const int holes = IntVar(level, "num_holes_with_" + std::to_string(k) + "_artifacts", 0);
        d.holes += holes;
        d.finds += k * holes;
    }
    d.gold = IntVar(level, "num_artifacts_gold", 0);
    d.silver = IntVar(level, "num_artifacts_silver", 0);
    d.diggers = IntVar(level, "num_diggers_male", 2) + IntVar(level, "num_diggers_female", 0);
    d.pickers = IntVar(level, "num_pickers", 0);
    d.seconds = IntVar(level, "total_seconds", 0);
    d.depth = IntVar(level, "max_excavation_depth", 12);
    d.minRocks = IntVar(level, "min_rocks_per_hole", 0);
    d.maxRocks = IntVar(level, "max_rocks_per_hole", 0);
    d.picksPerRock = IntVar(level, "max_picks_per_rock", 1);
    ZQ2::PropertyVector* vars = level->HasProperty("variables") ? level->GetVector("variables") : nullptr;
    ZQ2::AbstractProperty* chance = vars ? vars->GetProperty("rock_chance_per_hole") : nullptr;
    d.rocks = d.maxRocks > 0 && (d.minRocks > 0 || (chance && chance->ToValue()->ToFloat() > 0.0f));
    ZQ2::AbstractProperty* villain = vars ? vars->GetProperty("has_vuvivedod") : nullptr;
    d.villain = villain && villain->ToValue()->ToBoolean();
    if (d.villain)
        ReadVillain(level, d);
    // As a hole draws its find's picture.
    const int days = DelvorMain::GetMaxDayForCountry(country);
    d.pictures = std::max(SceneGame::GetNumArtifactsInLevel(country) * day / days, 3);
    return d;
}

// The scenery a text may name, and the countries whose site shows it: the
// backdrops tools/data/make_sites.py draws (Greece a temple's columns on
// green hills; Egypt pyramids and dunes; Siam golden temples over green hills
// and trees; Tahiti the sea, palms and a green peak; the USA red mesas and
// cacti; Peru snowy mountains and terraces; Atlantis the sea floor, columns
// with coral at their feet and a great arch). Words for scenery that no site
// shows are listed with no country.
struct Scenery {
    const char* word;
    std::set<std::string> countries;
};

const std::vector<Scenery> kScenery = {
    {"temple", {"GREECE", "SIAM"}},
    {"column", {"GREECE", "ATLANTIS"}},
    {"hill", {"GREECE", "SIAM"}},
    {"pyramid", {"EGYPT"}},
    {"dune", {"EGYPT"}},
    {"desert", {"EGYPT", "USA"}},
    {"tree", {"SIAM", "TAHITI"}},
    {"forest", {"SIAM"}},
    {"jungle", {"SIAM"}},
    {"palm", {"TAHITI"}},
    {"lagoon", {"TAHITI"}},
    {"beach", {"TAHITI"}},
    {"shore", {"TAHITI"}},
    {"island", {"TAHITI"}},
    {"sea", {"TAHITI", "ATLANTIS"}},
    {"ocean", {"TAHITI", "ATLANTIS"}},
    {"water", {"TAHITI", "ATLANTIS"}},
    {"mountain", {"TAHITI", "PERU"}},
    {"peak", {"TAHITI", "PERU"}},
    {"canyon", {"USA"}},
    {"mesa", {"USA"}},
    {"cactus", {"USA"}},
    {"cacti", {"USA"}},
    {"snow", {"PERU"}},
    {"terrace", {"PERU"}},
    {"coral", {"ATLANTIS"}},
    {"arch", {"ATLANTIS"}},
    {"ruin", {"ATLANTIS"}},
    {"city", {"ATLANTIS"}},
    {"olive", {}},
    {"river", {}},
    {"nile", {}},
    {"stream", {}},
    {"lake", {}},
    {"waterfall", {}},
    {"valley", {}},
    {"volcano", {}},
    {"volcanic", {}},
    {"tomb", {}},
    {"wall", {}},
    {"bridge", {}},
    {"railway", {}},
    {"town", {}},
    {"village", {}},
    {"market", {}},
    {"mine", {}},
    {"street", {}},
    {"statue", {}},
    {"bell", {}},
    {"boat", {}},
    {"ship", {}},
    {"llama", {}},
    {"camel", {}},
    {"monk", {}},
    {"festival", {}},
    {"sun", {}},
    {"moon", {}},
    {"cloud", {}},
    {"rain", {}},
    {"storm", {}},
    {"monsoon", {}},
    {"fog", {}},
    {"mist", {}},
    {"tide", {}},
    {"wave", {}},
};

// A claim about the day that a phrase makes, and whether the day (after the
// day before it in the campaign) bears it out.
struct Claim {
    const char* phrase;
    std::function<bool(const Day& today, const Day& before)> holds;
};

const std::vector<Claim> kClaims = {
    {"welcome", [](const Day& d, const Day&) { return d.day == 1; }},
    {"last day", [](const Day& d, const Day&) { return d.last; }},
    {"stranger", [](const Day& d, const Day&) { return d.villain; }},
    {"bonk*", [](const Day& d, const Day&) { return d.villain; }},
    {"tent", [](const Day& d, const Day&) { return d.villain; }},
    {"hypnoti*", [](const Day& d, const Day&) { return d.villain && d.hypnosis + d.massHypnosis > 0; }},
    {"whole crew at once", [](const Day& d, const Day&) { return d.villain && d.massHypnosis > 0; }},
    {"new trick", [](const Day& d, const Day& b) { return d.massHypnosis > 0 && b.massHypnosis == 0; }},
    {"bolder", [](const Day& d, const Day& b) { return d.villain && d.deeds > b.deeds; }},
    {"picker", [](const Day& d, const Day&) { return d.pickers > 0; }},
    {"rock", [](const Day& d, const Day&) { return d.rocks; }},
    {"gold", [](const Day& d, const Day&) { return d.gold > 0; }},
    {"golden", [](const Day& d, const Day&) { return d.gold > 0; }},
    {"silver", [](const Day& d, const Day&) { return d.silver > 0; }},
    {"joins the crew", [](const Day& d, const Day& b) { return d.diggers + d.pickers > b.diggers + b.pickers; }},
    {"join the crew", [](const Day& d, const Day& b) { return d.diggers + d.pickers > b.diggers + b.pickers; }},
    {"more finds", [](const Day& d, const Day& b) { return d.finds > b.finds; }},
    {"more gold", [](const Day& d, const Day& b) { return d.gold > b.gold; }},
    {"more silver", [](const Day& d, const Day& b) { return d.silver > b.silver; }},
    {"more diggers", [](const Day& d, const Day& b) { return d.diggers > b.diggers; }},
    {"more pickers", [](const Day& d, const Day& b) { return d.pickers > b.pickers; }},
    {"more rocks", [](const Day& d, const Day& b) { return d.maxRocks > b.maxRocks || d.minRocks > b.minRocks; }},
    {"longer", [](const Day& d, const Day& b) { return d.seconds > b.seconds; }},
    {"deeper", [](const Day& d, const Day& b) { return d.depth > b.depth; }},
    {"tougher", [](const Day& d, const Day& b) { return d.picksPerRock > b.picksPerRock; }},
    {"toughest", [](const Day& d, const Day& b) { return d.picksPerRock > b.picksPerRock; }},
    {"bigger", [](const Day& d, const Day& b) { return d.holes > b.holes; }},
};

// The count a number before the noun states: the day's squares, crew, finds
// of each kind, or the rocks a square may hide. Null for any other noun.
const int* Counted(const Day& d, const std::string& noun) {
    if (IsWordOf(noun, "square"))
        return &d.holes;
    if (IsWordOf(noun, "digger"))
        return &d.diggers;
    if (IsWordOf(noun, "picker"))
        return &d.pickers;
    if (IsWordOf(noun, "find"))
        return &d.finds;
    if (noun == "gold")
        return &d.gold;
    if (noun == "silver")
        return &d.silver;
    if (IsWordOf(noun, "rock"))
        return &d.maxRocks;
    return nullptr;
}

class DataTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gametest::EnterDataFolder();
        ZQ2::ResourceManager::CreateInstance();
        gametest::ReadManifest();
    }

    static void TearDownTestSuite() {
        ZQ2::ResourceManager::RemoveInstance();
        gametest::LeaveDataFolder();
    }

    // The country a sentence speaks of: the one it names, else the day's.
    static std::string CountryOf(const std::vector<std::string>& words, const std::string& own) {
        for (const gamedata::Country& country : gamedata::kCountries) {
            if (HasWord(words, Lower(country.upper)))
                return country.upper;
        }
        return own;
    }

    // Every find's name in lower case, with its country and picture number.
    struct Find {
        std::string name;
        int country;
        int picture;
    };
    static std::vector<Find> Finds() {
        std::vector<Find> finds;
        for (size_t c = 0; c < gamedata::kCountries.size(); ++c) {
            const std::string upper = gamedata::kCountries[c].upper;
            const int count = SceneGame::GetNumArtifactsInLevel(static_cast<int>(c) + 1);
            for (int n = 1; n <= count; ++n) {
                const std::string key = "TEXT_ARTIFACT_" + upper + (n < 10 ? "_0" : "_") + std::to_string(n);
                if (ZQ2::BasicProperties::HasString(key))
                    finds.push_back({Lower(ZQ2::BasicProperties::GetString(key)), static_cast<int>(c) + 1, n});
            }
        }
        return finds;
    }

    // The failures of the text against the day; none when it holds.
    static std::vector<std::string> Faults(std::string text, const Day& today, const Day& before) {
        std::vector<std::string> faults;
        // A find named in full is one the day may deal; its name's words say
        // nothing of the site.
        text = Lower(text);
        for (const Find& find : Finds()) {
            for (size_t at = text.find(find.name); at != std::string::npos; at = text.find(find.name)) {
                if (find.country != today.country || find.picture > today.pictures)
                    faults.push_back("names the find \"" + find.name + "\", which this day never deals");
                text.replace(at, find.name.size(), "find");
            }
        }
        const std::string own = gamedata::kCountries[static_cast<size_t>(today.country - 1)].upper;
        for (const std::string& sentence : Sentences(text)) {
            const std::vector<std::string> words = Words(sentence);
            const std::string country = CountryOf(words, own);
            for (const Scenery& scenery : kScenery) {
                if (HasWord(words, scenery.word) && !scenery.countries.count(country))
                    faults.push_back("names \"" + std::string(scenery.word) + "\", which the site of " + country +
                                     " does not show");
            }
            if (country != own)
                continue;  // a word about the next country's site
            for (const Claim& claim : kClaims) {
                if (HasPhrase(words, claim.phrase) && !claim.holds(today, before))
                    faults.push_back("says \"" + std::string(claim.phrase) + "\", which the day does not bear out");
            }
            if (HasPhrase(words, "every square") && HasPhrase(words, "rock") && today.minRocks < 1)
                faults.push_back("puts a rock in every square, yet a square may have none");
            for (size_t k = 0; k + 1 < words.size(); ++k) {
                const int n = Number(words[k]);
                const int* count = n > 0 ? Counted(today, words[k + 1]) : nullptr;
                if (count && *count != n)
                    faults.push_back("counts " + std::to_string(n) + " " + words[k + 1] + " where the day has " +
                                     std::to_string(*count));
            }
        }
        return faults;
    }
};

}  // namespace

// A small day read against texts, each with the fault the check must find:
// the check itself catches what it is meant to catch.
TEST_F(DataTexts, TheIntroductionCheckFindsEachKindOfFault) {
    // The first day of Siam again as its second: five squares, three
    // diggers and a picker as before, at most one rock in a square, the day
    // as long as before, the villain without his mass hypnosis.
    const Day before = ReadDay(3, 1);
    Day today = before;
    today.day = 2;
    today.pictures = 4;
    ASSERT_EQ(today.holes, 5);
    ASSERT_EQ(today.diggers, 3);
    ASSERT_EQ(today.pickers, 1);
    ASSERT_EQ(today.minRocks, 0);
    ASSERT_EQ(today.maxRocks, 1);
    ASSERT_EQ(today.massHypnosis, 0);
    const struct {
        const char* text;
        bool holds;
    } cases[] = {
        {"Rumour has it there's gold under the olive trees...", false},  // no site shows olives
        {"Gold glints under the palms.", false},                          // Tahiti's palms in Siam
        {"The golden temples glitter above the dig.", true},
        {"Two pickers will help.", false},                                // one picker
        {"The picker will help.", true},
        {"Five squares and three diggers today.", true},
        {"Some squares hide two rocks now.", false},                      // one at most
        {"From today every square hides a rock.", false},                 // a square may have none
        {"A new digger joins the crew!", false},                          // the crew as before
        {"The days are longer now.", false},                              // as long as before
        {"Welcome to Siam!", false},                                      // not the first day
        {"Your last day in Siam.", false},
        {"The island breeze of Tahiti is calling!", true},                // the next country's scenery
        {"The stranger has a new trick: he hypnotizes the whole crew at once!", false},
        {"The Silver Elephant may lie in today's squares.", true},
        {"The Royal Golden Seal may lie in today's squares.", false},     // the last picture, not yet
        {"The Golden Sun Throne may lie in today's squares.", false},     // Atlantis's
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults = Faults(c.text, today, before);
        EXPECT_EQ(faults.empty(), c.holds) << c.text << (faults.empty() ? "" : ": " + faults.front());
    }
}

// Each day's introduction names only what the player meets that day: the
// squares, crew, finds and villain of its level data, and the scenery of its
// country's site; what it says is new or more is more than the day before.
TEST_F(DataTexts, EveryDaysIntroductionNamesOnlyWhatItsDayHas) {
    Day before;
    int days = 0;
    for (int country = 1; country <= DelvorMain::COUNTRY_COUNT; ++country) {
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
            const Day today = ReadDay(country, day);
            const std::string key = "TEXT_DAY_START_" + std::to_string(country) + "_" + std::to_string(day);
            ASSERT_TRUE(ZQ2::BasicProperties::HasString(key)) << key;
            const std::string text = ZQ2::BasicProperties::GetString(key);
            for (const std::string& fault : Faults(text, today, before))
                ADD_FAILURE() << key << " \"" << text << "\" " << fault;
            before = today;
            ++days;
        }
    }
    EXPECT_EQ(days, 60);
}

// A day is won by its goal, not by digging out every square: the story told
// after a country's last day never says the whole site was dug.
TEST_F(DataTexts, NoClosingStorySaysEverySquareWasDug) {
    const char* const kWholeSite[] = {"every square", "all the squares", "all squares", "every hole", "all the holes",
                                      "emptied", "dug out", "nothing left"};
    int pages = 0;
    for (int country = 1; country <= DelvorMain::COUNTRY_COUNT; ++country) {
        for (int page = 1;; ++page) {
            const std::string key = "TEXT_STORY" + std::to_string(country) + "_10_" + std::to_string(page);
            if (!ZQ2::BasicProperties::HasString(key))
                break;
            ++pages;
            const std::vector<std::string> words = Words(ZQ2::BasicProperties::GetString(key));
            for (const char* phrase : kWholeSite)
                EXPECT_FALSE(HasPhrase(words, phrase)) << key << ": \"" << ZQ2::BasicProperties::GetString(key) << "\"";
        }
    }
    EXPECT_GE(pages, DelvorMain::COUNTRY_COUNT);
}
