/*
 * Reads the resource list files into named sections, queues sections for a loader thread and
 * serves lookups by name. ParseResourceFiles loads each list into a store and files its sections
 * through AddSectionsFromStore and AddSection. WaitingFor and auto sections feed two name queues,
 * which the loader's Run loop drains one resource per round through LoadNextResource and
 * TakeObjectToLoad. m_Mutex guards the sections, queues and unit counters, while g_ThreadMutex
 * brackets each loader round against RemoveInstance. Lookups on the calling thread load a resource
 * at once through EnsureLoaded when the loader has not reached it yet.
 */
#include "engine/resource/ResourceManager.h"

#include "engine/core/MutexLock.h"
#include "engine/core/Platform.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/LookupMisses.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/resource/ResourceImage.h"
#include "engine/resource/ResourceManagerLinux.h"

namespace ZQ2 {

const char* const DEFAULT_RESOURCE_PATH = "";

// The parent list for the RTTI holds BaseObject alone and ends with a null entry.
const RTTI* const ResourceManager::rttis[] = {&BaseObject::rtti, nullptr};
const RTTI ResourceManager::rtti("ResourceManager", ResourceManager::rttis);

// Made with the first manager, before any loader thread exists, and kept for
// the life of the process.
Mutex* ResourceManager::g_ThreadMutex = nullptr;

namespace {

// Repeats remove until contains fails, so a name queued more than once leaves entirely.
void RemoveAll(ZQVector<std::string>& list, const std::string& name) {
    while (list.contains(name))
        list.remove(name);
}

}  // namespace

ResourceManager::ResourceManager()
    : m_strResourcePath(DEFAULT_RESOURCE_PATH),
      m_pStores(new PropertyVector()),
      m_Mutex(Mutex::Create(BasicProperties::GetGameName() + "ResourceManager::m_Mutex")) {
    // Only the first manager creates the shared thread lock; later managers reuse it.
    if (!g_ThreadMutex)
        g_ThreadMutex = Mutex::Create(BasicProperties::GetGameName() + "ResourceManager::g_ThreadMutex");
}

ResourceManager::~ResourceManager() = default;

void ResourceManager::CreateInstance() {
    // Any earlier instance is stopped and released first, so at most one loader runs.
    RemoveInstance();
    g_Instance = new ResourceManagerLinux();
    // This reference belongs to g_Instance and is given back in RemoveInstance.
    g_Instance->AddRef();
    ResourceObject::SetFreeListener(&ResourceManager::WakeLoader);
}

void ResourceManager::WakeLoader() {
    // g_Instance is read once, so the null test and the call use the same pointer.
    if (ResourceManager* manager = g_Instance)
        manager->Resume();
}

void ResourceManager::RemoveInstance() {
    ResourceManager* instance = g_Instance;
    if (!instance)
        return;
    // The loader is joined without holding the thread lock: it may be
    // waiting for that lock to start its last round.
    instance->Stop();
    // Taking the thread lock after Stop waits for any round still in progress before the instance
    // is cleared and released.
    MutexLock lock(g_ThreadMutex);
    g_Instance = nullptr;
    instance->Release();
}

void ResourceManager::SetReady(bool ready) {
    m_bReady.store(ready);
    // A suspended loader is woken so it checks the ready flag again.
    if (ready)
        Resume();
}

void ResourceManager::ParseResourceFiles() {
    // The stores are held only while their sections are filed and are dropped again afterwards.
    m_pStores->Clear();
    LoadStores();
    m_pStores->Clear();
}

void ResourceManager::LoadStores() {
    MutexLock lock(m_Mutex.get());
    for (const std::string& file : m_Files) {
        auto* store = new PropertyStore(m_strResourcePath + file);
        m_pStores->InsertProperty(store);
        // Whitespace condensing is switched off before Load.
        store->SetCondenseWhiteSpace(false);
        store->Load();
    }
    for (const SmartPtr<AbstractProperty>& store : *m_pStores)
        AddSectionsFromStore(store->ToNode());
}

void ResourceManager::AddSectionsFromStore(PropertyNode* store) {
    if (!store)
        return;
    MutexLock lock(m_Mutex.get());
    // Entries of the Sections vector that are not nodes are skipped.
    for (const SmartPtr<AbstractProperty>& node : *store->GetVector(PROP_SECTIONS)) {
        if (node && node->GetType() == PROPERTY_NODE)
            AddSection(new ResourceSection(node, m_pFactory));
    }
}

void ResourceManager::AddSection(ResourceSection* section) {
    if (!section)
        return;
    const SmartPtr<ResourceSection> keep(section);
    MutexLock lock(m_Mutex.get());
    const std::string& name = section->GetName();
    // Assigning over an existing name drops the map's reference to the section it replaces.
    m_Sections[name] = section;
    // A replacement keeps the place its name has in the queues.
    if (m_Requested.contains(name) || m_Auto.contains(name))
        section->SetRequested(true);
    if (section->IsAuto() && !section->IsLoaded()) {
        // The loader is woken before the name is queued, but it cannot read the queue until
        // m_Mutex is released.
        Resume();
        m_Auto.push_back_if_unique(name);
        section->SetRequested(true);
    }
}

ResourceSection* ResourceManager::GetSection(const std::string& name) {
    MutexLock lock(m_Mutex.get());
    return FindSection(name);
}

size_t ResourceManager::CountLoadedResources() {
    MutexLock lock(m_Mutex.get());
    size_t count = 0;
    for (const auto& section : m_Sections) {
        for (const auto& resource : section.second->GetResources())
            count += resource.second->IsLoaded() ? 1 : 0;
    }
    return count;
}

ResourceSection* ResourceManager::FindSection(const std::string& name) const {
    const auto found = m_Sections.find(name);
    return found != m_Sections.end() ? found->second.Get() : nullptr;
}

bool ResourceManager::WaitingFor(const std::string& name) {
    MutexLock lock(m_Mutex.get());
    ResourceSection* section = FindSection(name);
    if (!section || section->IsLoaded())
        return false;
    // A section asked for twice adds its units once: two calls for a section of 10 units leave
    // m_nUnitsRequested at 10.
    if (!m_Requested.contains(name)) {
        section->SetRequested(true);
        Resume();
        m_Requested.push_back(name);
        m_nUnitsRequested += section->GetUnitsTotal();
    }
    return true;
}

bool ResourceManager::IsComplete() {
    // Waking the loader on every poll keeps it working while the caller waits.
    Resume();
    if (!m_bReady.load())
        return false;
    MutexLock lock(m_Mutex.get());
    // Sections that have finished leave the queue here, and their units move into m_nUnitsDone.
    PurgeSectionNameList(m_Requested, true);
    for (const std::string& name : m_Requested) {
        // A queued name whose section is no longer filed does not hold completion back.
        if (FindSection(name))
            return false;
    }
    return true;
}

bool ResourceManager::WaitForLoadingComplete(int ms) {
    // Polls until IsComplete holds; a non-positive ms sleeps 0 between polls, and the only result
    // is true.
    while (!IsComplete())
        Platform::Sleep(ms > 0 ? static_cast<unsigned long>(ms) : 0);
    return true;
}

float ResourceManager::GetLoadProgress() {
    MutexLock lock(m_Mutex.get());
    if (m_nUnitsRequested <= 0)
        return 1.0f;
    // Finished sections were counted into m_nUnitsDone when purged and have left m_Requested, so
    // none is counted twice. Example: 40 units requested, 10 done, a queued section with 6 loaded
    // gives 16 / 40 = 0.4.
    long long done = m_nUnitsDone;
    for (const std::string& name : m_Requested) {
        if (const ResourceSection* section = FindSection(name))
            done += section->GetUnitsLoaded();
    }
    const float progress = static_cast<float>(done) / static_cast<float>(m_nUnitsRequested);
    return progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}

void ResourceManager::ClearLoadProgress() {
    MutexLock lock(m_Mutex.get());
    m_nUnitsRequested = 0;
    m_nUnitsDone = 0;
    // Sections already marked as requested keep that flag.
    m_Requested.clear();
}

// Callers hold m_Mutex. Loaded sections are erased, and i advances only past kept names. Example:
// [a loaded, b loading, c loaded] becomes [b] and b is answered; the answer is null when the first
// remaining name is unknown.
ResourceSection* ResourceManager::PurgeSectionNameList(ZQVector<std::string>& list, bool countUnits) {
    for (int i = 0; i < list.size();) {
        const ResourceSection* section = FindSection(list[i]);
        if (!section || !section->IsLoaded()) {
            ++i;
            continue;
        }
        if (countUnits)
            m_nUnitsDone += section->GetUnitsTotal();
        list.erase(list.begin() + i, list.begin() + i + 1);
    }
    return list.empty() ? nullptr : FindSection(list[0]);
}

ResourceObject* ResourceManager::FindResourceObject(const std::string& name, const std::string& section,
                                                   std::string* reason) {
    MutexLock lock(m_Mutex.get());
    const ResourceSection* owner = FindSection(section);
    ResourceObject* object = owner ? owner->GetResource(name) : nullptr;
    if (!object) {
        if (reason)
            *reason = owner ? "no such resource" : "no such section";
        return nullptr;
    }
    // An object that already has an error is not loaded again.
    if (!object->HasError() && object->EnsureLoaded())
        return object;
    if (reason)
        *reason = "did not load: " + object->GetErrorMessage();
    return nullptr;
}

ResourceObject* ResourceManager::FindResourceObject(const std::string& name, const std::string& section) {
    return FindResourceObject(name, section, nullptr);
}

ResourceObject* ResourceManager::GetResourceObject(const std::string& name, const std::string& section) {
    std::string reason;
    ResourceObject* object = FindResourceObject(name, section, &reason);
    // The reason from FindResourceObject is recorded with the miss.
    if (!object)
        LookupMisses::Note("resource", name, section, reason);
    return object;
}

BaseObject* ResourceManager::GetResource(const std::string& name, const std::string& section) {
    MutexLock lock(m_Mutex.get());
    // m_Mutex is taken again inside this call, so this thread enters it twice.
    ResourceObject* object = GetResourceObject(name, section);
    return object ? object->GetResource() : nullptr;
}

Image* ResourceManager::FindImage(const std::string& name, const std::string& section) {
    MutexLock lock(m_Mutex.get());
    // DynamicCast yields null for a resource that is not an image, and no miss is recorded.
    const ResourceImage* image = DynamicCast<ResourceImage>(FindResourceObject(name, section));
    return image ? image->GetImage() : nullptr;
}

// A resource of another class is recorded as an image that is missing.
const ResourceImage* ResourceManager::GetImageResource(const std::string& name, const std::string& section) {
    ResourceObject* object = GetResourceObject(name, section);
    const ResourceImage* image = DynamicCast<ResourceImage>(object);
    if (object && !image)
        LookupMisses::Note("image", name, section, "the resource is not an image");
    return image;
}

Image* ResourceManager::GetImage(const std::string& name, const std::string& section) {
    MutexLock lock(m_Mutex.get());
    const ResourceImage* image = GetImageResource(name, section);
    Image* found = image ? image->GetImage() : nullptr;
    if (image && !found)
        LookupMisses::Note("image", name, section, "the resource holds no image");
    return found;
}

Image* ResourceManager::GetImage(const std::string& name, const std::string& section, const std::string& sub) {
    MutexLock lock(m_Mutex.get());
    const ResourceImage* image = GetImageResource(name, section);
    Image* found = image ? image->GetImage(sub) : nullptr;
    if (image && !found)
        LookupMisses::Note("image", name + "/" + sub, section, "no such sheet");
    return found;
}

BaseObject* ResourceManager::LoadResource(const std::string& name, const std::string& section) {
    MutexLock lock(m_Mutex.get());
    const ResourceSection* owner = FindSection(section);
    ResourceObject* object = owner ? owner->GetResource(name) : nullptr;
    if (!object)
        return nullptr;
    // The load result is not checked; a failed load answers whatever payload GetResource gives.
    object->EnsureLoaded();
    return object->GetResource();
}

void ResourceManager::UnloadResource(const std::string& name, const std::string& section) {
    MutexLock lock(m_Mutex.get());
    const ResourceSection* owner = FindSection(section);
    if (ResourceObject* object = owner ? owner->GetResource(name) : nullptr)
        object->Unload();
}

void ResourceManager::UnloadSection(const std::string& section) {
    MutexLock lock(m_Mutex.get());
    if (const ResourceSection* owner = FindSection(section)) {
        // The section stays filed; only its resources are unloaded.
        for (const auto& entry : owner->GetResources())
            entry.second->Unload();
    }
}

bool ResourceManager::RemoveSection(const std::string& section, bool unload) {
    MutexLock lock(m_Mutex.get());
    // The queues are cleared of the name even when no section of that name is filed.
    RemoveAll(m_Requested, section);
    RemoveAll(m_Auto, section);
    if (!FindSection(section))
        return false;
    // UnloadSection runs with m_Mutex already held.
    if (unload)
        UnloadSection(section);
    m_Sections.erase(section);
    return true;
}

SmartPtr<ResourceObject> ResourceManager::TakeObjectToLoad() {
    MutexLock lock(m_Mutex.get());
    ResourceSection* section = nullptr;
    if (!m_Requested.empty())
        section = PurgeSectionNameList(m_Requested, true);
    // Auto sections fill the time while no asked-for section waits.
    if (!section && m_Requested.empty() && !m_Auto.empty())
        section = PurgeSectionNameList(m_Auto, false);
    return section ? section->GetObjectToLoad() : nullptr;
}

bool ResourceManager::LoadNextResource() {
    // The thread lock stays held for the whole round, so RemoveInstance waits for the resource in
    // hand.
    MutexLock threadLock(g_ThreadMutex);
    // The running flag is checked once the thread lock is held, so a round that begins after the
    // flag is cleared loads nothing.
    if (!m_bRunning.load())
        return false;
    // The reference keeps the resource alive should its section be dropped
    // while it loads without the instance lock.
    const SmartPtr<ResourceObject> next = TakeObjectToLoad();
    if (!next)
        return false;
    next->EnsureLoaded();
    return true;
}

void ResourceManager::Run() {
    while (m_bRunning.load()) {
        // The loader sleeps when not ready or when a round found nothing to load, until the next
        // Resume.
        if (!m_bReady.load() || !LoadNextResource())
            Suspend();
    }
}

std::string ResourceManager::ToString() const {
    MutexLock lock(m_Mutex.get());
    std::string text = BaseObject::ToString() + "\n";
    // Each section appends its own text after the manager's line.
    for (const auto& entry : m_Sections)
        text += entry.second->ToString();
    return text;
}

}  // namespace ZQ2
