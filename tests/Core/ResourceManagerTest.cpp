#include "Core/ResourceManager.h"

#include "Core/Resource.h"
#include "Core/ResourceLoader.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
/// What the fakes did, in order.
struct Journal
{
    std::vector<std::string> events;
    // Counted apart from events, because the temporary loaders passed at registration die too and
    // would otherwise put entries into a list that tests expect to be empty.
    int loadersDeleted = 0;
};

class FakeResource : public Resource
{
public:
    FakeResource(Journal& journal, std::string kind, std::string name)
        : journal_(journal), kind_(std::move(kind)), name_(std::move(name))
    {
    }
    // Writes to the journal even while being destroyed, so the journal has to outlive the
    // resource.
    ~FakeResource() override { journal_.events.push_back("delete " + name_); }
    void Release() override { journal_.events.push_back("release " + name_); }

    const std::string& Kind() const { return kind_; }

private:
    Journal& journal_;
    std::string kind_;
    std::string name_;
};

// Adds nothing but a distinct type, which is what lets GetResourceAs tell a texture from a mesh.
class FakeTexture : public FakeResource
{
    using FakeResource::FakeResource;
};

class FakeMesh : public FakeResource
{
    using FakeResource::FakeResource;
};

/// Loads a FakeTexture or FakeMesh; names listed in failing give null.
class FakeLoader : public ResourceLoader
{
public:
    FakeLoader(Journal& journal, std::string name, bool mesh, std::vector<std::string> failing = {})
        : journal_(journal), name_(std::move(name)), mesh_(mesh), failing_(std::move(failing))
    {
    }
    ~FakeLoader() override { ++journal_.loadersDeleted; }

    Resource* Load(const String& path, const String& name) override
    {
        // Recorded before the failure check, so a load that returns null still counts as an
        // attempt in Loads().
        journal_.events.push_back(name_ + " load " + SafeCStr(path) + " as " + SafeCStr(name));
        for (const std::string& failing : failing_)
        {
            if (failing == SafeCStr(name))
                return nullptr;
        }
        // The loader's own name becomes the resource's kind, so a test can tell which loader made
        // it.
        if (mesh_)
            return new FakeMesh(journal_, name_, SafeCStr(name));
        return new FakeTexture(journal_, name_, SafeCStr(name));
    }
    // The clone writes to the same journal and keeps the failing list, so it behaves like the
    // loader it came from.
    ResourceLoader* Clone() const override { return new FakeLoader(journal_, name_, mesh_, failing_); }
    String GetName() const override { return String(name_.c_str()); }

private:
    Journal& journal_;
    std::string name_;
    bool mesh_;
    std::vector<std::string> failing_;
};

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/glowmoth-resources-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        Write("Textures/stone.png");
        Write("Textures/shared.bin");
        Write("Textures/wood.png");
        Write("Meshes/tower.mesh");
        Write("Meshes/shared.bin");
        // The folder strings end in a backslash although the tree is made with forward slashes.
        // The manager has to find such a folder, yet hand the loader the string as registered,
        // followed by the file name.
        textures_ = root_ + "/Textures\\";
        meshes_ = root_ + "/Meshes\\";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void Write(const std::string& relative)
    {
        // The content is irrelevant since the fakes never open a file; it only has to exist when
        // its folder is registered.
        const std::filesystem::path path = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "data";
    }

    void RegisterBoth(ResourceManager& manager, std::vector<std::string> failingTextures = {})
    {
        // The loader is a temporary that is gone after this statement, so later loads work only if
        // the manager kept a clone. Textures go first, which decides who serves shared.bin.
        manager.RegisterLoader(FakeLoader(journal_, "TextureLoader", false, std::move(failingTextures)),
                               textures_.c_str());
        manager.RegisterLoader(FakeLoader(journal_, "MeshLoader", true), meshes_.c_str());
    }

    int Loads() const
    {
        int loads = 0;
        // The spaces around the word keep release and delete entries out of the count.
        for (const std::string& event : journal_.events)
            loads += event.find(" load ") != std::string::npos ? 1 : 0;
        return loads;
    }

    std::string root_;
    std::string textures_;
    std::string meshes_;
    Journal journal_;
};

TEST_F(ResourceManagerTest, RegisteringLoadsNothingAndTheFirstRequestLoadsOnce)
{
    ResourceManager manager;
    RegisterBoth(manager);
    EXPECT_TRUE(journal_.events.empty());

    Resource* first = manager.GetResource("stone.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(journal_.events,
              (std::vector<std::string>{"TextureLoader load " + textures_ + "stone.png as stone.png"}));
    EXPECT_EQ(manager.GetResource("stone.png"), first);
    EXPECT_EQ(manager.GetResourceAs<FakeTexture>("stone.png"), first);
    // The type check applies to the resource already loaded, so a mismatch neither reloads nor
    // replaces it.
    EXPECT_EQ(manager.GetResourceAs<FakeMesh>("stone.png"), nullptr) << "the wrong type gives null";
    EXPECT_EQ(Loads(), 1);

    FakeMesh* mesh = manager.GetResourceAs<FakeMesh>("tower.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Kind(), "MeshLoader");
    manager.ReleaseAll();
}

TEST_F(ResourceManagerTest, NamesMatchExactlyAndUnknownNamesLoadNothing)
{
    ResourceManager manager;
    RegisterBoth(manager);
    // Covers changed case, a missing extension, a trailing blank, a bare suffix, an empty name and
    // a folder's name.
    for (const char* name : {"Stone.png", "STONE.PNG", "stone", "stone.png ", "tone.png", "", "Textures", "nothing.png"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(manager.GetResource(name), nullptr);
        // Asked twice, so that a remembered miss would have to give null as well.
        EXPECT_EQ(manager.GetResource(name), nullptr);
    }
    EXPECT_EQ(manager.GetResource(nullptr), nullptr);
    EXPECT_EQ(Loads(), 0);
    // The misses left the pending files as they were.
    EXPECT_NE(manager.GetResource("stone.png"), nullptr);
    EXPECT_NE(manager.GetResource("wood.png"), nullptr);
    manager.ReleaseAll();
}

TEST_F(ResourceManagerTest, FolderRegisteredFirstServesASharedName)
{
    ResourceManager manager;
    RegisterBoth(manager);
    // The name alone picks the texture entry, which is loaded and kept even though the requested
    // type does not match.
    EXPECT_EQ(manager.GetResourceAs<FakeMesh>("shared.bin"), nullptr);
    EXPECT_EQ(journal_.events.back(), "TextureLoader load " + textures_ + "shared.bin as shared.bin");
    EXPECT_NE(manager.GetResourceAs<FakeTexture>("shared.bin"), nullptr);
    EXPECT_EQ(manager.GetResourceAs<FakeMesh>("shared.bin"), nullptr);
    EXPECT_EQ(Loads(), 1);

    // The meshes' entry of that name is still pending behind it, in order.
    Resource* second = manager.LoadPending("shared.bin");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(journal_.events.back(), "MeshLoader load " + meshes_ + "shared.bin as shared.bin");
    // Both entries of the name are used up by now, one by GetResource and one by LoadPending.
    EXPECT_EQ(manager.LoadPending("shared.bin"), nullptr);
    EXPECT_EQ(manager.GetResourceAs<FakeTexture>("shared.bin") != nullptr, true) << "the first stays the one found";
    journal_.events.clear();
    manager.ReleaseAll(); // and the second is freed with it (ASan sees a leak otherwise)
    EXPECT_EQ(std::count(journal_.events.begin(), journal_.events.end(), "release shared.bin"), 2);
    EXPECT_EQ(std::count(journal_.events.begin(), journal_.events.end(), "delete shared.bin"), 2);
}

TEST_F(ResourceManagerTest, ReleaseAllReleasesEveryResourceBeforeDeletingAny)
{
    ResourceManager manager;
    RegisterBoth(manager, {"wood.png"});
    ASSERT_NE(manager.GetResource("stone.png"), nullptr);
    ASSERT_NE(manager.GetResource("tower.mesh"), nullptr);
    EXPECT_EQ(manager.GetResource("wood.png"), nullptr) << "a failed load gives null";
    EXPECT_EQ(manager.GetResource("wood.png"), nullptr);
    // Three attempts: stone.png, tower.mesh and the first request for wood.png.
    EXPECT_EQ(Loads(), 3) << "and is not retried";
    journal_.events.clear();

    manager.ReleaseAll(); // the null of wood.png is skipped
    // Two live resources give two releases followed by two deletes.
    ASSERT_EQ(journal_.events.size(), 4u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(journal_.events[0].rfind("release ", 0), 0u);
    EXPECT_EQ(journal_.events[1].rfind("release ", 0), 0u);
    EXPECT_EQ(journal_.events[2].rfind("delete ", 0), 0u);
    EXPECT_EQ(journal_.events[3].rfind("delete ", 0), 0u);

    // Afterwards nothing is found and nothing loads, pending or not.
    journal_.events.clear();
    // shared.bin was never requested, so it covers an entry that was still pending when everything
    // was released.
    for (const char* name : {"stone.png", "tower.mesh", "shared.bin", "wood.png"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(manager.GetResource(name), nullptr);
        EXPECT_EQ(manager.LoadPending(name), nullptr);
    }
    EXPECT_TRUE(journal_.events.empty());
    manager.ReleaseAll();
    EXPECT_TRUE(journal_.events.empty()) << "a second release touches nothing";
}

TEST_F(ResourceManagerTest, LoadersAreClonedAndASecondOfTheSameNameStillServesItsFolder)
{
    // A named prototype, unlike the temporaries of RegisterBoth, stays alive through the test, so
    // each deletion counted below is that of a clone.
    FakeLoader prototype(journal_, "TextureLoader", false);
    {
        ResourceManager manager;
        manager.RegisterLoader(prototype, textures_.c_str());
        manager.RegisterLoader(prototype, meshes_.c_str());
        EXPECT_EQ(journal_.loadersDeleted, 0);

        // The mesh folder was registered second under the same loader name, so this fails if that
        // name replaced or blocked a registration.
        EXPECT_NE(manager.GetResource("tower.mesh"), nullptr);
        EXPECT_NE(manager.GetResource("stone.png"), nullptr);
        manager.ReleaseAll();
    }
    EXPECT_EQ(journal_.loadersDeleted, 2) << "both clones go with the manager, the prototype stays the caller's";
}

TEST_F(ResourceManagerTest, MissingFolderMakesNothingPending)
{
    LogCapture capture;
    ResourceManager manager;
    const std::string missing = root_ + "/Nothing\\";
    manager.RegisterLoader(FakeLoader(journal_, "TextureLoader", false), missing.c_str());
    // Messages show paths with slashes.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"ERROR: Could not find " + root_ + "/Nothing/"}));
    EXPECT_EQ(manager.GetResource("stone.png"), nullptr);
    EXPECT_EQ(Loads(), 0);
}
} // namespace
