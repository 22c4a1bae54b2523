// Days of the real game played by the tests' random player, then served by
// the scripted player (tests/source/RandomDay.h), over more days and seeds
// than the test suite plays:
//
//   random_play [--days 1-1,1-1L,2-3,5|all] [--seeds N|A-B] [--jobs J]
//
// plays every day named ("5" is every day of the fifth country, "1-1L" the
// first day with the lessons; default all) with seeds 1..N, or A..B
// (default 1..5), J at a time (default half the processors), each in a
// process of its own: the game keeps its state in globals. Prints a table a day: ended by
// itself, ended with help (an order had to be given twice), never ended (not
// at its card game within the bound after the clock ran out), crashed (the
// process died or ran past its time); and, however it ended, the days whose
// site's books broke on some frame, the days with a silent order (a click's
// order neither carried out nor refused aloud) and the days whose clock
// never ran out in time: longer than the day and the hourglasses the player
// owns once it ran, or held by the lessons past their longest.
// Then what went wrong in each day that was not clean, with its seed, its
// site and the last actions. Fails unless every day ended by itself clean.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "source/main/DelvorMain.h"
#include "tests/HeadlessDevices.h"
#include "tests/TestHome.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/RandomDay.h"

namespace {

using gametest::RandomDay;

// A day's process is killed after this much wall time.
constexpr int kDayWallSeconds = 900;
constexpr int kCrashed = 4;

struct Day {
    int iCountry = 0;
    int iDay = 0;
    bool bLessons = false;
    bool operator<(const Day& other) const {
        return std::tie(iCountry, iDay, bLessons) < std::tie(other.iCountry, other.iDay, other.bLessons);
    }
    std::string Name() const {
        return std::to_string(iCountry) + "-" + std::to_string(iDay) + (bLessons ? "L" : "");
    }
};

struct Job {
    Day day;
    unsigned iSeed = 0;
    pid_t pid = 0;
    std::chrono::steady_clock::time_point start;
    std::string sOutput;  // what the day's process wrote: its verdict line, then its report
    int iEnding = kCrashed;
    bool bBooksBroken = false;
    bool bSilentOrders = false;
    bool bClockStuck = false;
    bool Clean() const { return iEnding == RandomDay::ENDED && !bBooksBroken && !bSilentOrders && !bClockStuck; }
};

// A whole number and nothing else; -1 otherwise.
int Number(const std::string& text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(text.c_str());
}

// "c-d" is one day, "c" every day of a country, "all" the whole campaign;
// "1-1L" is the first day with the lessons.
bool ParseDays(const std::string& text, std::vector<Day>& days) {
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item == "all") {
            for (int country = 1; country <= DelvorMain::COUNTRY_COUNT; ++country)
                for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day)
                    days.push_back({country, day});
            continue;
        }
        if (item == "1-1L") {
            days.push_back({1, 1, true});
            continue;
        }
        const size_t dash = item.find('-');
        const int country = Number(item.substr(0, dash));
        if (country < 1 || country > DelvorMain::COUNTRY_COUNT)
            return false;
        const int last = DelvorMain::GetMaxDayForCountry(country);
        const int day = dash == std::string::npos ? 0 : Number(item.substr(dash + 1));
        if (dash != std::string::npos && (day < 1 || day > last))
            return false;
        for (int d = day ? day : 1; d <= (day ? day : last); ++d)
            days.push_back({country, d});
    }
    return !days.empty();
}

// In the day's own process: the game played, its verdict line ("ending books
// silent clock") and its report written to the pipe.
int PlayInChild(const Job& job, int out) {
    headless::UseHeadlessDevices();
    testhome::Home();
    savefolder::Fresh();
    std::string report;
    {
        gametest::AppHarness game(job.iSeed);
        RandomDay day(game, job.iSeed);
        const int ending = day.Play(job.day.iCountry, job.day.iDay, job.day.bLessons);
        report = std::to_string(ending) + " " + std::to_string(day.BooksBroken() > 0) + " " +
                 std::to_string(day.SilentOrders() > 0) + " " + std::to_string(day.ClockNeverRanOut()) + "\n" +
                 day.Report();
    }
    for (size_t written = 0; written < report.size();) {
        const ssize_t n = write(out, report.data() + written, report.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    close(out);
    return 0;
}

class Runner {
public:
    Runner(std::vector<Job> jobs, int parallel) : m_Jobs(std::move(jobs)), m_iParallel(parallel) {}

    void Run() {
        size_t next = 0;
        while (next < m_Jobs.size() || !m_Running.empty()) {
            while (next < m_Jobs.size() && static_cast<int>(m_Running.size()) < m_iParallel)
                Start(m_Jobs[next++]);
            Collect();
        }
    }
    const std::vector<Job>& Jobs() const { return m_Jobs; }

private:
    struct Running {
        Job* pJob;
        int iPipe;
    };

    void Start(Job& job) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("pipe");
            return;
        }
        std::fflush(stdout);
        job.start = std::chrono::steady_clock::now();
        job.pid = fork();
        if (job.pid == 0) {
            close(fds[0]);
            std::exit(PlayInChild(job, fds[1]));
        }
        close(fds[1]);
        if (job.pid < 0) {
            std::perror("fork");
            close(fds[0]);
            return;
        }
        m_Running.push_back({&job, fds[0]});
    }

    // Reads what the days' processes wrote, and ends the ones that exited or
    // ran past their time.
    void Collect() {
        std::vector<pollfd> fds;
        for (const Running& r : m_Running)
            fds.push_back({r.iPipe, POLLIN, 0});
        poll(fds.data(), fds.size(), 1000);
        for (size_t i = 0; i < m_Running.size();) {
            Running& r = m_Running[i];
            char buffer[4096];
            bool ended = false;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = read(r.iPipe, buffer, sizeof buffer);
                if (n > 0)
                    r.pJob->sOutput.append(buffer, static_cast<size_t>(n));
                ended = n <= 0;
            }
            const bool late = std::chrono::steady_clock::now() - r.pJob->start > std::chrono::seconds(kDayWallSeconds);
            if (!ended && !late) {
                ++i;
                continue;
            }
            if (late)
                kill(r.pJob->pid, SIGKILL);
            Reap(*r.pJob, late);
            close(r.iPipe);
            fds.erase(fds.begin() + static_cast<long>(i));
            m_Running.erase(m_Running.begin() + static_cast<long>(i));
        }
    }
    void Reap(Job& job, bool late) {
        int status = 0;
        waitpid(job.pid, &status, 0);
        int ending = kCrashed;
        int books = 0;
        int silent = 0;
        int clock = 0;
        const bool exited = !late && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (exited && std::sscanf(job.sOutput.c_str(), "%d %d %d %d", &ending, &books, &silent, &clock) == 4 &&
            ending >= 0 && ending < kCrashed) {
            job.iEnding = ending;
            job.bBooksBroken = books != 0;
            job.bSilentOrders = silent != 0;
            job.bClockStuck = clock != 0;
            job.sOutput.erase(0, job.sOutput.find('\n') + 1);
        } else {
            char why[160];
            std::snprintf(why, sizeof why, "day %s, seed %u: crashed (%s %d)", job.day.Name().c_str(), job.iSeed,
                          late ? "killed after" : WIFSIGNALED(status) ? "signal" : "exit status",
                          late ? kDayWallSeconds : WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
            job.iEnding = kCrashed;
            job.sOutput = why;
        }
        std::printf("day %s seed %u: %s%s%s%s (%.0f s)\n", job.day.Name().c_str(), job.iSeed,
                    EndingName(job.iEnding), job.bBooksBroken ? ", books broken" : "",
                    job.bSilentOrders ? ", silent orders" : "", job.bClockStuck ? ", clock never ran out" : "",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - job.start).count());
        std::fflush(stdout);
    }

public:
    static const char* EndingName(int ending) {
        return ending == kCrashed ? "crashed" : RandomDay::Name(static_cast<RandomDay::eEnding>(ending));
    }

private:
    std::vector<Job> m_Jobs;
    int m_iParallel;
    std::vector<Running> m_Running;
};

// "N" is the seeds 1 to N, "A-B" the seeds A to B.
bool ParseSeeds(const std::string& text, int& first, int& last) {
    const size_t dash = text.find('-');
    first = dash == std::string::npos ? 1 : Number(text.substr(0, dash));
    last = Number(dash == std::string::npos ? text : text.substr(dash + 1));
    return first >= 1 && last >= first;
}

int Usage(const char* self) {
    std::fprintf(stderr, "usage: %s [--days 1-1,1-1L,2-3,5|all] [--seeds N|A-B] [--jobs J]\n", self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string daysText = "all";
    std::string seedsText = "5";
    int parallel = std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) / 2);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage(argv[0]);
        const std::string value = argv[++i];
        if (arg == "--days")
            daysText = value;
        else if (arg == "--seeds")
            seedsText = value;
        else if (arg == "--jobs")
            parallel = Number(value);
        else
            return Usage(argv[0]);
    }
    std::vector<Day> days;
    int firstSeed = 0;
    int lastSeed = 0;
    if (!ParseDays(daysText, days) || !ParseSeeds(seedsText, firstSeed, lastSeed) || parallel < 1)
        return Usage(argv[0]);

    std::vector<Job> jobs;
    for (const Day& day : days) {
        for (int seed = firstSeed; seed <= lastSeed; ++seed) {
            Job job;
            job.day = day;
            job.iSeed = static_cast<unsigned>(seed);
            jobs.push_back(job);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    Runner runner(std::move(jobs), parallel);
    runner.Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Per day: the four endings, crashed, then the books, silent orders and clock.
    enum { BOOKS = kCrashed + 1, SILENT, CLOCK, COLUMNS };
    std::map<Day, std::vector<int>> table;
    std::vector<int> totals(COLUMNS, 0);
    int clean = 0;
    for (const Job& job : runner.Jobs()) {
        auto& row = table[job.day];
        row.resize(COLUMNS, 0);
        for (std::vector<int>* counts : {&row, &totals}) {
            ++(*counts)[static_cast<size_t>(job.iEnding)];
            (*counts)[BOOKS] += job.bBooksBroken;
            (*counts)[SILENT] += job.bSilentOrders;
            (*counts)[CLOCK] += job.bClockStuck;
        }
        clean += job.Clean();
    }
    const auto print = [](const std::string& name, const std::vector<int>& row) {
        std::printf("| %s | %d | %d | %d | %d | %d | %d | %d | %d |\n", name.c_str(), row[RandomDay::ENDED],
                    row[RandomDay::ENDED_WITH_HELP], row[RandomDay::NEVER_ENDED], row[BOOKS], row[SILENT],
                    row[CLOCK], row[kCrashed], row[RandomDay::NOT_STARTED]);
    };
    std::printf("\n| day | ended by itself | ended with help | never ended | books broken | silent orders "
                "| clock never ran out | crashed | not started |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [day, row] : table)
        print(day.Name(), row);
    print("all", totals);
    std::printf("\n%zu days x seeds %d-%d in %.0f s with %d jobs\n", days.size(), firstSeed, lastSeed, seconds,
                parallel);
    for (const Job& job : runner.Jobs())
        if (!job.Clean())
            std::printf("\n%s\n", job.sOutput.c_str());
    return clean == static_cast<int>(runner.Jobs().size()) ? 0 : 1;
}
