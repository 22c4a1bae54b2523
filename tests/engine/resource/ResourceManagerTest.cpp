/*
 * Checks the resource manager's load order, progress, completion, lookup-miss records, section
 * replacement and list parsing. The first tests run the loader's rounds by hand through
 * StepManager. The later ones run ResourceManagerLinux's own loader and use g_Gate to hold it
 * inside one resource's load. The fixture takes the live payload and resource counts in SetUp, so
 * ExpectAllFreed can compare against them once a manager is released. g_Journal records each file
 * as it loads, and the tests compare that order.
 */
#include "engine/resource/ResourceManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <thread>

#include "engine/core/Platform.h"
#include "engine/io/LookupMisses.h"
#include "engine/resource/ResourceManagerLinux.h"
#include "tests/engine/io/TestResource.h"

using namespace ZQ2;
using restest::g_Gate;
using restest::g_Journal;
using restest::TestPayload;
using restest::TestResource;
using Files = std::vector<std::string>;

namespace {

// A manager without a thread: the test runs the loader's rounds itself.
class StepManager : public ResourceManager {
public:
    // There is no thread to join, so Stop only calls EndRunning. Suspend and Resume have nothing
    // to act on.
    void Stop() override { EndRunning(); }
    void Suspend() override {}
    void Resume() override {}
    using ResourceManager::LoadNextResource;

    // Runs rounds until one finds nothing to load.
    void Drain() {
        // Each round loads at most one resource, as the progress test shows: two rounds load two
        // of a's three files. The loop ends on the first round that finds nothing queued.
        while (LoadNextResource()) {
        }
    }
};

// Each resource is named after its file.
ResourceSection* Section(const std::string& name, bool autoLoad, std::initializer_list<const char*> files,
                         int units = 1) {
    // The section is handed to AddSection, and ExpectAllFreed later expects these resources to be
    // gone once the manager is. Every file gets the same unit count, which is the weight progress
    // uses.
    auto* section = new ResourceSection(name, autoLoad);
    for (const char* file : files)
        section->AddResource(file, new TestResource(file, units));
    return section;
}

// Gives nullptr when the section is absent. Otherwise it lets a test reach the TestResource itself
// to read its load count, payload and error.
TestResource* Resource(ResourceManager* manager, const std::string& name, const std::string& section) {
    ResourceSection* owner = manager->GetSection(section);
    return owner ? DynamicCast<TestResource>(owner->GetResource(name)) : nullptr;
}

class ResourceTest : public ::testing::Test {
protected:
    // The live counts are shared by every test, so they are recorded here rather than assumed to
    // be zero. Clearing the journal makes each test's load order start empty.
    void SetUp() override {
        g_Journal.Clear();
        m_nPayloads = TestPayload::s_nAlive;
        m_nResources = TestResource::s_nAlive;
    }
    // Opens the gate even when a test fails, so a loader still held in a load is let go.
    void TearDown() override { g_Gate.Open(); }

    // Nothing the test made outlives its manager.
    void ExpectAllFreed() {
        // Equal counts mean every payload and resource made since SetUp has been destroyed.
        EXPECT_EQ(TestPayload::s_nAlive, m_nPayloads);
        EXPECT_EQ(TestResource::s_nAlive, m_nResources);
    }

    // A manager whose loader started on section "s" of these files and is
    // now held inside the load of s1.
    static void StartHeldInS1(SmartPtr<ResourceManager>& manager, std::initializer_list<const char*> files) {
        // The section is not auto, so only the WaitingFor call queues it.
        manager = new ResourceManagerLinux;
        manager->AddSection(Section("s", false, files));
        // The gate is armed before SetReady so the loader cannot pass s1 first. WaitUntilEntered
        // returning false fails the assertion, and callers wrap this helper in
        // ASSERT_NO_FATAL_FAILURE.
        g_Gate.Arm("s1");
        manager->WaitingFor("s");
        manager->SetReady(true);
        ASSERT_TRUE(g_Gate.WaitUntilEntered());
    }

    int m_nPayloads = 0;
    int m_nResources = 0;
};

using ResourceManagerSteps = ResourceTest;
using ResourceManagerThreaded = ResourceTest;

}  // namespace

// b and a are both asked for before the first round, so b1 loads first. c is asked for after that
// round and queues behind a. Files within a section load in name order, so a2, a1, a3 load as a1,
// a2, a3. The auto sections x and y come only after every requested section.
TEST_F(ResourceManagerSteps, RequestedSectionsFirstInRequestOrderThenAutoSections) {
    SmartPtr<StepManager> manager(new StepManager);
    manager->AddSection(Section("x", true, {"x2", "x1"}));
    manager->AddSection(Section("y", true, {"y1"}));
    manager->AddSection(Section("a", false, {"a2", "a1", "a3"}));
    manager->AddSection(Section("b", false, {"b1"}));
    manager->AddSection(Section("c", false, {"c1"}));
    EXPECT_TRUE(manager->WaitingFor("b"));
    EXPECT_TRUE(manager->WaitingFor("a"));
    ASSERT_TRUE(manager->LoadNextResource());
    EXPECT_TRUE(manager->WaitingFor("c"));  // behind the sections already waiting
    manager->Drain();
    EXPECT_EQ(g_Journal.Files(), (Files{"b1", "a1", "a2", "a3", "c1", "x1", "x2", "y1"}));
    EXPECT_FALSE(manager->LoadNextResource());

    // An auto section gives way as soon as a section is asked for.
    g_Journal.Clear();
    manager->AddSection(Section("z", true, {"z1", "z2"}));
    manager->AddSection(Section("d", false, {"d1"}));
    // This round starts the auto section z with z1. Asking for d afterwards puts d1 ahead of z2.
    ASSERT_TRUE(manager->LoadNextResource());
    manager->WaitingFor("d");
    manager->Drain();
    EXPECT_EQ(g_Journal.Files(), (Files{"z1", "d1", "z2"}));
}

// Progress is loaded units over the units of the sections waited for. a has three one-unit files,
// so two rounds give 2/3. Asking for big while a's 3 units stay counted gives 3 of 3 + 80, which
// is 3/83.
TEST_F(ResourceManagerSteps, ProgressCountsTheUnitsOfTheSectionsWaitedFor) {
    SmartPtr<StepManager> manager(new StepManager);
    manager->AddSection(Section("a", false, {"a1", "a2", "a3"}));
    manager->AddSection(Section("big", false, {"b1"}, 80));
    manager->AddSection(Section("p", false, {"p1", "p2", "p3"}));
    manager->SetReady(true);
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 1.0f);  // nothing asked for

    EXPECT_TRUE(manager->WaitingFor("a"));
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 0.0f);
    manager->LoadNextResource();
    manager->LoadNextResource();
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 2.0f / 3.0f);
    EXPECT_TRUE(manager->WaitingFor("a"));  // still loading: its units are not added again
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 2.0f / 3.0f);
    EXPECT_FALSE(manager->IsComplete());
    manager->LoadNextResource();
    EXPECT_TRUE(manager->IsComplete());  // "a" leaves the list and stays counted
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 1.0f);
    EXPECT_FALSE(manager->WaitingFor("a"));  // loaded: nothing is queued
    EXPECT_FALSE(manager->WaitingFor("unknown"));
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 1.0f);

    EXPECT_TRUE(manager->WaitingFor("big"));
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 3.0f / 83.0f);
    manager->Drain();
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 1.0f);

    // Resources fetched before the section is asked for count at once.
    manager->ClearLoadProgress();
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 1.0f);
    // These fetches load p1 and p2 on this thread. When p is asked for, their 2 units count as
    // done straight away, giving 2/3.
    ASSERT_NE(manager->GetResourceObject("p1", "p"), nullptr);
    ASSERT_NE(manager->GetResourceObject("p2", "p"), nullptr);
    EXPECT_TRUE(manager->WaitingFor("p"));
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 2.0f / 3.0f);
}

TEST_F(ResourceManagerSteps, CompleteOnlyWhenReadyAndEverythingAskedForHasLoaded) {
    SmartPtr<StepManager> manager(new StepManager);
    manager->AddSection(Section("a", false, {"a1"}));
    manager->AddSection(Section("empty", false, {}));
    EXPECT_FALSE(manager->IsComplete());  // not ready
    manager->SetReady(true);
    EXPECT_TRUE(manager->IsComplete());
    EXPECT_FALSE(manager->WaitingFor("empty"));  // a section of nothing is loaded at once
    manager->WaitingFor("a");
    EXPECT_FALSE(manager->IsComplete());
    manager->Drain();
    EXPECT_TRUE(manager->IsComplete());
    // Everything asked for has already loaded, so the wait reports success.
    EXPECT_TRUE(manager->WaitForLoadingComplete(1));
}

// GetResourceObject loads on the calling thread: the journal stays empty until the first good
// fetch, and the load count is 1 after it. An unknown section or name gives nullptr and loads
// nothing.
TEST_F(ResourceManagerSteps, FetchingLoadsOnTheCallingThreadAndWithholdsFailures) {
    SmartPtr<StepManager> manager(new StepManager);
    auto* section = new ResourceSection("s", false);
    section->AddResource("good", new TestResource("good"));
    section->AddResource("bad", new TestResource("bad", 1, true));
    manager->AddSection(section);

    EXPECT_EQ(manager->GetResourceObject("good", "unknown"), nullptr);
    EXPECT_EQ(manager->GetResourceObject("unknown", "s"), nullptr);
    EXPECT_EQ(manager->GetResource("unknown", "s"), nullptr);
    EXPECT_EQ(manager->LoadResource("unknown", "s"), nullptr);
    EXPECT_TRUE(g_Journal.Files().empty());

    ResourceObject* good = manager->GetResourceObject("good", "s");
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->IsLoaded());
    // A second fetch returns the same object without loading again, which the count of 1 below
    // confirms.
    EXPECT_EQ(manager->GetResourceObject("good", "s"), good);
    EXPECT_EQ(manager->GetResource("good", "s"), Resource(manager, "good", "s")->GetPayload());
    EXPECT_EQ(Resource(manager, "good", "s")->GetLoadCount(), 1);

    // A failed resource keeps its error, counts as loaded and is withheld.
    EXPECT_EQ(manager->GetResourceObject("bad", "s"), nullptr);
    TestResource* bad = Resource(manager, "bad", "s");
    EXPECT_TRUE(bad->IsLoaded());
    EXPECT_EQ(bad->GetErrorMessage(), "Invalid format.");
    EXPECT_EQ(manager->GetResource("bad", "s"), nullptr);
    EXPECT_EQ(manager->GetResourceObject("bad", "s"), nullptr);
    // Fetching again does not retry a failed load, so its count stays at 1.
    EXPECT_EQ(bad->GetLoadCount(), 1);
    // The section counts as loaded even though one of its resources failed.
    EXPECT_TRUE(manager->GetSection("s")->IsLoaded());

    manager->UnloadResource("good", "s");
    EXPECT_FALSE(good->IsLoaded());
    // After UnloadResource, GetResource loads the resource again and returns its new payload.
    BaseObject* reloaded = manager->GetResource("good", "s");  // loads again
    EXPECT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded, Resource(manager, "good", "s")->GetPayload());
    // Unloading the section also resets bad's error to none. The payload count returns to its
    // SetUp value.
    manager->UnloadSection("s");
    EXPECT_FALSE(good->IsLoaded());
    EXPECT_FALSE(bad->IsLoaded());
    EXPECT_EQ(bad->GetError(), RESOURCE_ERROR_NONE);
    EXPECT_EQ(TestPayload::s_nAlive, m_nPayloads);
}

// The debug output of a test, which the game's log keeps.
struct DebugOutput {
    // Lines build up across tests, so the test clears them before it installs Keep as the debug
    // output callback.
    static inline std::vector<std::string> lines;
    static void Keep(const std::string& line) { lines.push_back(line); }
};

// A lookup that finds nothing is written to the log and recorded, once for
// its name and section, with why; the finders for what may be absent by
// design record nothing.
TEST_F(ResourceManagerSteps, LookupsThatFindNothingAreRecordedOncePerNameAndSection) {
    // The Find calls and FindImage leave LookupMisses empty. The Get calls record and log one miss
    // for each distinct kind of failure.
    SmartPtr<StepManager> manager(new StepManager);
    auto* section = new ResourceSection("s", false);
    section->AddResource("good", new TestResource("good"));
    section->AddResource("bad", new TestResource("bad", 1, true));
    manager->AddSection(section);
    LookupMisses::Clear();
    DebugOutput::lines.clear();
    Platform::SetOutputDebugStringCallback(&DebugOutput::Keep);

    EXPECT_NE(manager->GetResourceObject("good", "s"), nullptr);
    EXPECT_EQ(manager->FindResourceObject("none", "s"), nullptr);
    EXPECT_EQ(manager->FindResourceObject("bad", "s"), nullptr);
    EXPECT_EQ(manager->FindImage("good", "s"), nullptr);  // not an image
    EXPECT_TRUE(LookupMisses::Get().empty());

    struct Case {
        const char* name;
        const char* section;
        bool image;
        const char* kind;
        const char* reason;
    };
    const Case cases[] = {
        {"good", "unknown", false, "resource", "no such section"},
        {"none", "s", false, "resource", "no such resource"},
        {"bad", "s", false, "resource", "did not load: Invalid format."},
        {"good", "s", true, "image", "the resource is not an image"},
        {"none", "t", true, "resource", "no such section"},  // another section, another miss
    };
    // Each case runs twice, yet both counts below equal the five cases, so a repeated miss is
    // neither recorded nor logged again. The last case repeats an earlier name in section t and
    // still counts as its own miss.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            if (c.image)
                EXPECT_EQ(manager->GetImage(c.name, c.section), nullptr);
            else
                EXPECT_EQ(manager->GetResource(c.name, c.section), nullptr);
        }
    }
    // The callback is cleared before the checks, so later debug output stays out of lines.
    Platform::SetOutputDebugStringCallback(nullptr);
    const std::vector<LookupMisses::Miss> misses = LookupMisses::Get();
    ASSERT_EQ(misses.size(), std::size(cases));
    ASSERT_EQ(DebugOutput::lines.size(), std::size(cases));
    for (size_t i = 0; i < misses.size(); ++i) {
        EXPECT_EQ(misses[i].sKind, cases[i].kind);
        EXPECT_EQ(misses[i].sName, cases[i].name);
        EXPECT_EQ(misses[i].sSection, cases[i].section);
        EXPECT_EQ(misses[i].sReason, cases[i].reason);
        // Each logged line is Describe's text for the miss plus a newline, in the order the misses
        // were recorded.
        EXPECT_EQ(DebugOutput::lines[i], LookupMisses::Describe(misses[i]) + "\n");
    }
    EXPECT_EQ(DebugOutput::lines[1], "Missing resource \"none\" in \"s\": no such resource\n");

    // Forgotten, a miss is recorded again.
    LookupMisses::Clear();
    EXPECT_EQ(manager->GetResource("none", "s"), nullptr);
    EXPECT_EQ(LookupMisses::Get().size(), 1u);
    // Clearing again keeps this test's misses from reaching any other test that reads
    // LookupMisses.
    LookupMisses::Clear();
}

// a1 loads in the first round. Removing a with true then brings the payload count back to its
// SetUp value and leaves nothing asked for, so IsComplete holds. An unknown name gives false.
TEST_F(ResourceManagerSteps, QueuesFollowSectionsAddedReplacedAndRemoved) {
    SmartPtr<StepManager> manager(new StepManager);
    manager->SetReady(true);
    manager->AddSection(Section("x", true, {"x1"}));
    manager->AddSection(Section("a", false, {"a1", "a2"}));
    manager->WaitingFor("a");
    ASSERT_TRUE(manager->LoadNextResource());

    EXPECT_FALSE(manager->RemoveSection("unknown", true));
    EXPECT_TRUE(manager->RemoveSection("a", true));
    EXPECT_EQ(manager->GetSection("a"), nullptr);
    EXPECT_EQ(TestPayload::s_nAlive, m_nPayloads);  // a1 was unloaded
    EXPECT_TRUE(manager->IsComplete());

    // A section replaced while it waits keeps its place in the queue.
    manager->AddSection(Section("b", false, {"b1"}));
    manager->WaitingFor("b");
    manager->AddSection(Section("b", false, {"b2"}));
    manager->Drain();
    // a1 is still in the journal from before. The replacing b loads b2, never b1, and the auto
    // section x loads last.
    EXPECT_EQ(g_Journal.Files(), (Files{"a1", "b2", "x1"}));
    EXPECT_TRUE(manager->RemoveSection("x", false));
    // Releasing the manager must also free x, which was removed with false. ExpectAllFreed checks
    // that.
    manager = nullptr;
    ExpectAllFreed();
}

// first.xml and second.xml are parsed in order, and the missing file in between does not stop the
// parse. The later boot section replaces the earlier one, so only "new" remains. The stray Integer
// adds no section. The file path comes out lowercased with its double space kept. The auto section
// counts as requested, and its units come from the units attribute.
TEST_F(ResourceManagerSteps, ResourceListsAreReadFromTheResourcePath) {
    // mkdtemp replaces the XXXXXX in place and returns nullptr if it cannot make the directory.
    char pattern[] = "/tmp/delvor-reslist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ofstream(dir + "/first.xml") << "<?xml version=\"1.0\"?>\n<root><Vector id=\"Sections\">"
                                         "<Section name=\"boot\"><TestResource id=\"old\" file=\"old.png\"/></Section>"
                                         "<Section name=\"menu\" auto=\"true\">"
                                         "<TestResource id=\"logo\" file=\"Menu/My  Logo.PNG\" units=\"5\"/>"
                                         "</Section>"
                                         "<Integer id=\"stray\" value=\"1\"/>"
                                         "</Vector></root>\n";
    std::ofstream(dir + "/second.xml") << "<root><Vector id=\"Sections\">"
                                          "<Section name=\"boot\"><TestResource id=\"new\" file=\"new.png\"/></Section>"
                                          "</Vector></root>\n";
    const restest::TestFactory factory;
    SmartPtr<StepManager> manager(new StepManager);
    manager->SetObjectFactory(&factory);
    manager->SetResourcePath(dir + "/");
    manager->AddFile("first.xml");
    manager->AddFile("missing.xml");
    manager->AddFile("second.xml");
    manager->ParseResourceFiles();

    ResourceSection* boot = manager->GetSection("boot");
    ASSERT_NE(boot, nullptr);
    EXPECT_TRUE(boot->HasResource("new"));
    EXPECT_FALSE(boot->HasResource("old"));
    ResourceSection* menu = manager->GetSection("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsAuto());
    EXPECT_TRUE(menu->IsRequested());
    EXPECT_EQ(menu->GetUnitsTotal(), 5);
    EXPECT_EQ(menu->GetResource("logo")->GetFile(), "menu/my  logo.png");  // white space kept
    EXPECT_EQ(manager->GetSection(""), nullptr);
    manager->Drain();
    EXPECT_EQ(g_Journal.Files(), (Files{"menu/my  logo.png"}));
    // Removes the lists written for this test.
    std::filesystem::remove_all(dir);
}

// The loader thread keeps the same order as the stepped rounds: requested sections in request
// order, then the auto section.
TEST_F(ResourceManagerThreaded, TheLoaderTakesRequestedSectionsFirstThenAutoSections) {
    SmartPtr<ResourceManager> manager(new ResourceManagerLinux);
    manager->AddSection(Section("x", true, {"x2", "x1"}));
    manager->AddSection(Section("a", false, {"a2", "a1"}));
    manager->AddSection(Section("b", false, {"b1"}));
    manager->WaitingFor("b");
    manager->WaitingFor("a");
    manager->SetReady(true);
    EXPECT_TRUE(manager->WaitForLoadingComplete(1));
    // Waits until all five loads, including both of x's files, are in the journal before comparing
    // the order.
    ASSERT_TRUE(g_Journal.WaitForCount(5));
    EXPECT_EQ(g_Journal.Files(), (Files{"b1", "a1", "a2", "x1", "x2"}));
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 1.0f);
    manager = nullptr;
    ExpectAllFreed();
}

TEST_F(ResourceManagerThreaded, TheMainThreadFetchesEarlyWhileTheLoaderWorks) {
    SmartPtr<ResourceManager> manager;
    // ASSERT_NO_FATAL_FAILURE is needed because a failed assertion inside the helper only returns
    // from the helper.
    ASSERT_NO_FATAL_FAILURE(StartHeldInS1(manager, {"s1", "s2", "s3"}));

    // The loader is held inside s1; s3 is loaded at once on this thread.
    ResourceObject* s3 = manager->GetResourceObject("s3", "s");
    ASSERT_NE(s3, nullptr);
    EXPECT_TRUE(s3->IsLoaded());
    EXPECT_EQ(g_Journal.Files(), (Files{"s1", "s3"}));
    // s3 is one of three one-unit files and now counts as loaded. s1 is still held.
    EXPECT_FLOAT_EQ(manager->GetLoadProgress(), 1.0f / 3.0f);

    // Fetching the resource in the loader's hands waits for that load.
    auto fetch = std::async(std::launch::async, [&] { return manager->GetResourceObject("s1", "s"); });
    // The sleep makes it likely that the fetch is already waiting on s1 when the gate opens.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_Gate.Open();
    ResourceObject* s1 = fetch.get();
    ASSERT_NE(s1, nullptr);
    EXPECT_TRUE(manager->WaitForLoadingComplete(1));
    EXPECT_EQ(g_Journal.Files(), (Files{"s1", "s3", "s2"}));
    for (const char* name : {"s1", "s2", "s3"}) {
        TestResource* resource = Resource(manager, name, "s");
        // A count of 1 for each shows that no resource was loaded twice, although both threads
        // reached s1.
        EXPECT_EQ(resource->GetLoadCount(), 1) << name;
        EXPECT_EQ(resource->GetPayload()->m_nValue, 42) << name;
    }
}

TEST_F(ResourceManagerThreaded, RemovingASectionDuringALoadIsSafe) {
    SmartPtr<ResourceManager> manager;
    ASSERT_NO_FATAL_FAILURE(StartHeldInS1(manager, {"s0", "s1", "s2"}));

    // Unloading frees s0 first, which lets the loader finish s1; the removal
    // waits for that load before it frees s1, and s2 is never loaded.
    g_Gate.OpenOnFreeOf("s0");
    EXPECT_TRUE(manager->RemoveSection("s", true));
    EXPECT_EQ(manager->GetSection("s"), nullptr);
    EXPECT_TRUE(manager->WaitForLoadingComplete(1));
    manager = nullptr;
    // Only s0 and s1 appear in the journal: the loader never reached s2.
    EXPECT_EQ(g_Journal.Files(), (Files{"s0", "s1"}));
    ExpectAllFreed();
}

TEST_F(ResourceManagerThreaded, UnloadingDuringALoadWaitsForIt) {
    SmartPtr<ResourceManager> manager;
    ASSERT_NO_FATAL_FAILURE(StartHeldInS1(manager, {"s0", "s1"}));

    g_Gate.OpenOnFreeOf("s0");
    manager->UnloadSection("s");
    // The section is still asked for, so the loader loads it again.
    EXPECT_TRUE(manager->WaitForLoadingComplete(1));
    ASSERT_TRUE(g_Journal.WaitForCount(4));
    // s0 and s1 appear twice because the section stays asked for after the unload.
    EXPECT_EQ(g_Journal.Files(), (Files{"s0", "s1", "s0", "s1"}));
    EXPECT_EQ(Resource(manager, "s1", "s")->GetPayload()->m_nValue, 42);
    manager = nullptr;
    ExpectAllFreed();
}

TEST_F(ResourceManagerThreaded, StopJoinsTheLoaderWithinAFrameOrTwo) {
    // Asleep: the loader wakes and ends at once. Best of a few, so a busy
    // machine does not decide it; two frames at 60 per second is 33 ms.
    auto best = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 5; ++i) {
        SmartPtr<ResourceManager> manager(new ResourceManagerLinux);
        manager->SetReady(true);
        const auto start = std::chrono::steady_clock::now();
        manager->Stop();
        best = std::min(best, std::chrono::steady_clock::now() - start);
        // The loop keeps the fastest of five stops, and that best time must be under 33 ms.
        EXPECT_FALSE(manager->IsRunning());
    }
    EXPECT_LT(best, std::chrono::milliseconds(33));

    // Loading: the loader finishes the resource in hand and goes no further.
    SmartPtr<ResourceManager> manager;
    ASSERT_NO_FATAL_FAILURE(StartHeldInS1(manager, {"s1", "s2", "s3"}));
    auto stop = std::async(std::launch::async, [&] { manager->Stop(); });
    // Waits for Stop to show itself in IsRunning while the loader is still held. Only then is the
    // gate opened.
    while (manager->IsRunning())
        std::this_thread::yield();
    g_Gate.Open();
    stop.get();
    // Only s1 loads: the stopped loader takes no further resource.
    EXPECT_EQ(g_Journal.Files(), (Files{"s1"}));
    EXPECT_TRUE(Resource(manager, "s1", "s")->IsLoaded());
    EXPECT_FALSE(Resource(manager, "s2", "s")->IsLoaded());
    manager->Stop();  // a second stop finds nothing to do
}

TEST_F(ResourceManagerThreaded, InstanceIsCreatedAndRemovedWhileTheLoaderSleeps) {
    ResourceManager::CreateInstance();
    ResourceManager* manager = ResourceManager::g_Instance;
    ASSERT_NE(manager, nullptr);
    // CreateInstance makes a ResourceManagerLinux and sets g_ThreadMutex.
    EXPECT_TRUE(manager->GetRTTI().DerivesFrom(ResourceManagerLinux::rtti));
    EXPECT_NE(ResourceManager::g_ThreadMutex, nullptr);
    manager->AddSection(Section("s", false, {"s1"}));
    manager->WaitingFor("s");
    manager->SetReady(true);
    EXPECT_TRUE(manager->WaitForLoadingComplete(1));
    manager->UnloadSection("s");  // wakes the loader, which finds nothing to do
    ResourceManager::RemoveInstance();
    EXPECT_EQ(ResourceManager::g_Instance, nullptr);
    // A second removal, with no instance left, is expected to do nothing.
    ResourceManager::RemoveInstance();
    ExpectAllFreed();
}

// The main thread asks for, fetches, unloads and drops sections at random
// while the loader works through them.
TEST_F(ResourceManagerThreaded, MainThreadAndLoaderShareSectionsSafely) {
    SmartPtr<ResourceManager> manager(new ResourceManagerLinux);
    const char* const names[] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
    for (const char* section : {"s0", "s1", "s2", "s3"}) {
        // Only s3 is an auto section.
        auto* made = new ResourceSection(section, section[1] == '3');
        for (const char* name : names)
            made->AddResource(name, new TestResource(std::string(section) + name));
        manager->AddSection(made);
    }
    manager->SetReady(true);
    unsigned seed = 12345;
    // A linear congruential step with a fixed seed. The sequence of operations is the same on
    // every run, and the high bits of the seed pick each value.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 400; ++i) {
        const std::string section = "s" + std::to_string(next(4));
        const std::string name = names[next(8)];
        switch (next(6)) {
        case 0: manager->WaitingFor(section); break;
        case 1:
            if (ResourceObject* object = manager->GetResourceObject(name, section)) {
                EXPECT_EQ(static_cast<TestPayload*>(object->GetResource())->m_nValue, 42);
            }
            break;
        case 2: manager->UnloadResource(name, section); break;
        case 3: manager->GetLoadProgress(); break;
        case 4: manager->IsComplete(); break;
        default:
            // One in eight of these rounds drops the section, unloading it or not at random. It
            // then adds it back as a two-resource auto section, which keeps the loader busy.
            if (next(8) == 0) {
                manager->RemoveSection(section, next(2) == 0);
                manager->AddSection(Section(section, true, {"r0", "r1"}));
            }
            break;
        }
    }
    // Once the loader has settled, releasing the manager must free everything the random
    // operations made.
    manager->WaitForLoadingComplete(1);
    manager = nullptr;
    ExpectAllFreed();
}
