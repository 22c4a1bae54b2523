// The whole game played by the test harness's scripted player, in two
// measurements that take too long for the test suite:
//
//   campaign_bench balance [SEEDS]    every day of the campaign played once
//       per seed (default 5), in order by one player who keeps what the
//       shops sold, won or lost, and the balance table of every day: its goal
//       and expert goal, and the player's median and best funds. Fails when
//       a day is won on fewer than three of five seeds (the same share of
//       other counts) or the expert goal is reached in more than half of all
//       plays.
//   campaign_bench memory [RUNS]      the campaign again and again (default 3)
//       in one process, each with a new player, with the resident memory
//       after each, and the live nodes and loaded resources on the map after
//       every day. Fails when the last run ends more than 5% above the
//       first, or a day leaves other counts than the first like it did.
//
// Runs headless on SDL's offscreen video and the capture sound output, with
// drawing off, in a private data home. For a closer look:
// CAMPAIGN_BENCH_TRACE="c-d" follows that day of the balance run every two
// seconds, CAMPAIGN_BENCH_CSV=FILE writes every play's funds, a day a line,
// and CAMPAIGN_BENCH_VERBOSE=1 prints the memory after every day of the
// memory run.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/PlayerManager.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sprite/GameNode.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "tests/HeadlessDevices.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/CampaignRun.h"
#include "tests/source/DayLeftovers.h"
#include "tests/source/GameTestSupport.h"

namespace {

using gametest::AppHarness;
using gametest::CampaignRun;
using gametest::DayPlay;

// Frames enough for the whole game with a few days played again.
constexpr int kCampaignFrames = 60 * 15000 * 3;

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double HeapMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void SetUpHeadless() {
    headless::UseHeadlessDevices();
    savefolder::Fresh();
}

// ---- balance

struct DayRow {
    int iGoal = 0;
    int iExpert = 0;
    std::vector<int> funds;  // one per seed
};

int Median(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Every day in the campaign's order, each entered from the menu as the map
// would start it and played to its end dialog whether won or lost, by one
// player who keeps what the shops sold; false when a day stood still.
bool PlayEveryDay(unsigned seed, std::map<std::pair<int, int>, DayRow>& rows) {
    AppHarness game(seed);
    CampaignRun run(game, seed);
    if (!run.ReachMenu())
        return false;
    ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Balance"));
    ZQ2::PlayerManager::g_Instance->ChangePlayer("Balance");
    int traced[2] = {0, 0};
    if (const char* trace = std::getenv("CAMPAIGN_BENCH_TRACE"))
        std::sscanf(trace, "%d-%d", &traced[0], &traced[1]);
    int frames = 0;
    run.OnFrame([&] {
        SceneGame* level = run.Level();
        if (level && level->GetCountry() == traced[0] && level->GetDay() == traced[1] && ++frames % 125 == 0)
            std::printf("%s\n", run.Describe().c_str());
    });
    for (int country = 1; country <= DelvorMain::COUNTRY_COUNT; ++country) {
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
            DayPlay play;
            if (!run.PlayOneDay(country, day, play)) {
                std::fprintf(stderr, "seed %u, day %d-%d stood still: %s\n", seed, country, day,
                             run.Describe().c_str());
                return false;
            }
            game.ForgetSounds();
            DayRow& row = rows[{country, day}];
            row.iGoal = play.iGoal;
            row.iExpert = play.iExpert;
            row.funds.push_back(play.iFunds);
        }
    }
    return true;
}

int Balance(int seeds) {
    std::map<std::pair<int, int>, DayRow> rows;
    for (int seed = 1; seed <= seeds; ++seed) {
        const auto start = std::chrono::steady_clock::now();
        SetUpHeadless();
        if (!PlayEveryDay(static_cast<unsigned>(seed), rows))
            return 1;
        std::printf("seed %d: every day played in %.0f s\n", seed, Seconds(start));
        std::fflush(stdout);
        gametest::ResetPlayPosition();
    }
    std::printf("\n| day | goal | expert | median | best | won | expert reached |\n|---|---|---|---|---|---|---|\n");
    int plays = 0;
    int expertPlays = 0;
    int failing = 0;
    for (const auto& [key, row] : rows) {
        const int won = static_cast<int>(std::count_if(row.funds.begin(), row.funds.end(),
                                                       [&](int f) { return f >= row.iGoal; }));
        const int expert = static_cast<int>(std::count_if(row.funds.begin(), row.funds.end(),
                                                          [&](int f) { return f >= row.iExpert; }));
        const int best = row.funds.empty() ? 0 : *std::max_element(row.funds.begin(), row.funds.end());
        const bool enough = won * 5 >= static_cast<int>(row.funds.size()) * 3;
        failing += enough ? 0 : 1;
        plays += static_cast<int>(row.funds.size());
        expertPlays += expert;
        std::printf("| %d-%d | %d | %d | %d | %d | %d of %zu%s | %d |\n", key.first, key.second, row.iGoal,
                    row.iExpert, Median(row.funds), best, won, row.funds.size(), enough ? "" : " (too few)", expert);
    }
    if (const char* csv = std::getenv("CAMPAIGN_BENCH_CSV")) {
        std::ofstream out(csv);
        for (const auto& [key, row] : rows) {
            out << key.first << "-" << key.second;
            for (int funds : row.funds)
                out << "," << funds;
            out << "\n";
        }
    }
    std::printf("\n%zu days; won on fewer than three of five seeds: %d; expert goal reached in %d of %d plays\n",
                rows.size(), failing, expertPlays, plays);
    return failing == 0 && expertPlays * 2 <= plays ? 0 : 1;
}

// ---- memory

size_t LoadedResources() {
    return ZQ2::ResourceManager::g_Instance ? ZQ2::ResourceManager::g_Instance->CountLoadedResources() : 0;
}

int Memory(int runs) {
    SetUpHeadless();
    AppHarness game(7);
    std::vector<double> resident;
    gametest::DayLeftovers leftovers;
    for (int r = 1; r <= runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const std::string name = "Player" + std::to_string(r);
        CampaignRun run(game, 7u, name);
        std::string lastDay;
        int lastCountry = 0;
        run.OnDayEnd([&](const DayPlay& play) {
            if (std::getenv("CAMPAIGN_BENCH_VERBOSE"))
                std::printf("  day %d-%d: %d of %d; resident %.1f MB, heap %.1f MB, %zu nodes, %zu resources\n",
                            play.iCountry, play.iDay, play.iFunds, play.iGoal, ResidentMb(), HeapMb(),
                            ZQ2::GameNode::CountLiveNodes(), LoadedResources());
            game.ForgetSounds();
            lastDay = std::to_string(play.iCountry) + "-" + std::to_string(play.iDay);
            lastCountry = play.iCountry;
        });
        run.OnMapReady([&] {
            if (lastDay.empty())
                return;
            leftovers.Count(lastCountry, DelvorMain::m_nCurCountry, "run " + std::to_string(r) + ", " + lastDay);
            lastDay.clear();
        });
        bool ok = r == 1 ? run.ReachMenu() : true;
        if (r > 1) {
            // A new player chosen at the menu, as a second member of the family would.
            ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer(name));
            ZQ2::PlayerManager::g_Instance->ChangePlayer(name);
        }
        ok = ok && run.PlayToTheEnd(kCampaignFrames);
        if (!ok) {
            std::fprintf(stderr, "run %d: the campaign stopped: %s\n", r, run.Describe().c_str());
            return 1;
        }
        if (!run.LeaveTrophyRoom()) {
            std::fprintf(stderr, "run %d: the trophy room's OK did not lead to the menu\n", r);
            return 1;
        }
        malloc_trim(0);
        resident.push_back(ResidentMb());
        std::printf("run %d: %zu days in %.0f s; resident %.1f MB, heap in use %.1f MB, %zu live nodes, %zu "
                    "resources\n",
                    r, run.Days().size(), Seconds(start), resident.back(), HeapMb(), ZQ2::GameNode::CountLiveNodes(),
                    LoadedResources());
        std::fflush(stdout);
    }
    for (const std::string& line : leftovers.Grown())
        std::printf("  %s\n", line.c_str());
    const double growth = resident.back() / resident.front() - 1.0;
    std::printf("resident memory after run %d against run 1: %+.1f%%; days that left more or less behind: %zu\n",
                runs, growth * 100.0, leftovers.Grown().size());
    return growth <= 0.05 && leftovers.Grown().empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode == "balance")
        return Balance(count > 0 ? count : 5);
    if (mode == "memory")
        return Memory(count > 0 ? count : 3);
    std::fprintf(stderr, "usage: %s balance [SEEDS] | memory [RUNS]\n", argv[0]);
    return 2;
}
