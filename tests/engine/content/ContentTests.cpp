/*
 * Checks how JSON content becomes templates, scenes, components and records, and what is refused
 * or logged when the content is bad. Most tests write files into a temporary overlay folder, load
 * them by their content path, instantiate the result and then look at a Holder component and at
 * the captured log. Holder and Plain exist for these tests: their reflected fields cover the kinds
 * of value being read, and Holder's Take is the operation called by name. The overlay folder is
 * global state, so whoever sets it must clear it again. Several tests count log lines exactly, so
 * the log has to be cleared before each new case.
 */
#include "engine/content/ObjectLoader.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Reflect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The values leave a gap on purpose: 1 lies between 0 and 3 but belongs to no enumerator, so a
// check of the range alone would let it through.
enum class Mode { A = 0, B = 3 };
ENGINE_ENUM_VALUES(Mode, A, B);

// The defaults let a test tell a refused field from a loaded one: a refused `speed` stays 1 and a
// refused `mode` stays A. `flag` and `taken` are not registered as fields below; in these tests
// they change through Take.
class Holder : public engine::Component {
    ENGINE_TYPE(Holder, ::engine::Component)
public:
    // Counts its calls; the arguments of the last one.
    void Take(int n, Mode m, float f, bool b) {
        ++taken;
        count = n;
        mode = m;
        speed = f;
        flag = b;
    }

    int count = 0;
    float speed = 1.0f;
    Mode mode = Mode::A;
    bool flag = false;
    // Lets a test prove that refused arguments never reached the method, which the stored values
    // alone might not show.
    int taken = 0;
    // Content can name the object by its path from the root, such as "Root/Kid"; `peer` and `list`
    // below point at components, which are named by id.
    engine::Ref<engine::GameObject> target;
    engine::Ref<Holder> peer;
    std::vector<engine::Ref<Holder>> list;
};
// The fields are deliberately not in alphabetical order, so output with sorted keys would differ
// from output in declaration order.
struct Plain {
    ENGINE_RECORD(Plain)
public:
    std::string zeta = "z";
    int alpha = 1;
    // Starts at B (3), so reading 0 visibly changes it and a refused value visibly does not.
    Mode mode = Mode::B;
    std::vector<float> values{1.5f};
};

// Missing parent folders are made first, since a stream does not create them. An existing file is
// replaced, and the temporary stream closes at the end of its statement, so callers may resize or
// load the file straight away. The string's full length is written, NUL bytes included.
void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

} // namespace

// The strings are the keys used in a component's JSON and the name FindMethod looks up, so
// renaming one here means changing the JSON in the tests too.
ENGINE_REFLECT(Holder) {
    Field("count", &Holder::count);
    Field("speed", &Holder::speed);
    Field("mode", &Holder::mode);
    Field("target", &Holder::target);
    Field("peer", &Holder::peer);
    Field("list", &Holder::list);
    Method("Take", &Holder::Take);
}
// The order of these lines is the order of the keys in the written JSON.
ENGINE_REFLECT(Plain) {
    Field("zeta", &Plain::zeta);
    Field("alpha", &Plain::alpha);
    Field("mode", &Plain::mode);
    Field("values", &Plain::values);
}

// gtest builds a new fixture for each test, so the world, its log and the overlay path are not
// carried over from one test to the next.
class ContentTest : public ::testing::Test {
protected:
    test::TestWorld t{false};
    std::string overlay = test::TempDir("overlay");
    void SetUp() override { engine::Resources::SetOverlayDir(overlay); }
    // The overlay setting outlives the fixture, so without this later tests would go on looking in
    // this test's folder.
    void TearDown() override { engine::Resources::SetOverlayDir(""); }
};

TEST_F(ContentTest, TemplateReferencesResolveByIdAndPath) {
    // Root refers to id "k" before the child that declares it has appeared, so references can only
    // be resolved once the whole tree is built. The null in `list` has to keep its place as an
    // empty reference.
    Write(overlay + "/Resources/T/Pair.json",
          R"({"objects":[{"name":"Root","components":[{"type":"Holder","id":"h","count":3,
        "target":{"path":"Root/Kid"},"peer":{"ref":"k"},"list":[{"ref":"k"},null]}],
        "children":[{"name":"Kid","components":[{"type":"Holder","id":"k"}]}]}]})");
    auto prefab = engine::Resources::LoadPrefab("T/Pair");
    ASSERT_TRUE(prefab);
    engine::GameObject* go = engine::Instantiate(*prefab);
    auto* h = go->GetComponent<Holder>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->count, 3);
    engine::GameObject* kid = go->GetTransform()->Find("Kid")->GetGameObject();
    EXPECT_EQ(h->target.Get(), kid);
    EXPECT_EQ(h->peer.Get(), kid->GetComponent<Holder>());
    ASSERT_EQ(h->list.size(), 2u);
    EXPECT_EQ(h->list[0].Get(), kid->GetComponent<Holder>());
    EXPECT_FALSE(h->list[1]);
    // A template whose references all resolve logs nothing.
    EXPECT_EQ(t.log.Lines().size(), 0u);
}

TEST_F(ContentTest, InstantiateOfALiveObjectRemapsReferencesInsideTheCopy) {
    engine::World& w = *t.world;
    engine::GameObject* outside = w.CreateGameObject("Outside");
    engine::GameObject* root = w.CreateGameObject("Root");
    engine::GameObject* kid = w.CreateGameObject("Kid", root->GetTransform());
    auto* h = root->AddComponent<Holder>();
    h->target = kid;
    // `target` points inside the subtree about to be copied and `peer` points outside it, so one
    // copy shows both rules: the first must be moved to the copied Kid, the second must stay as it
    // is.
    h->peer = outside->AddComponent<Holder>();
    h->speed = 2.5f;
    engine::GameObject* copy = engine::Instantiate(*root);
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_TRUE(hc);
    EXPECT_EQ(copy->Name(), "Root(Clone)");
    EXPECT_NE(hc->target.Get(), kid);
    EXPECT_EQ(hc->target.Get(), copy->GetTransform()->Find("Kid")->GetGameObject());
    EXPECT_EQ(hc->peer.Get(), h->peer.Get()) << "references outside the copy stay";
    EXPECT_FLOAT_EQ(hc->speed, 2.5f);
}

// Bad content: one clear line naming the file and the problem; the rest still loads.
TEST_F(ContentTest, BadContentIsLoggedAndTheRestLoads) {
    // `expectedLine` is a fragment of the log line, without the file name, which is checked
    // separately.
    struct Case {
        const char* why;
        const char* json;
        const char* expectedLine;
    };
    // Each case puts a Holder with count 7 beside or around the problem, so one check after the
    // loop's load proves that the rest of the object survived.
    const Case cases[] = {
        {"unknown component type",
         R"({"objects":[{"name":"R","components":[{"type":"NoSuchThing"},{"type":"Holder","count":7}]}]})",
         "object 'R' component 'NoSuchThing': unknown component type 'NoSuchThing' (skipped)"},
        {"reference to a missing object",
         R"({"objects":[{"name":"R","components":[{"type":"Holder","count":7,"peer":{"ref":"ghost"}}]}]})",
         "component 'Holder' field 'peer': reference to missing object 'ghost'"},
        {"wrong value type", R"({"objects":[{"name":"R","components":[{"type":"Holder","count":7,"speed":"fast"}]}]})",
         "field 'speed': expected a number, found string"},
        {"missing nested template",
         R"({"objects":[{"name":"R","components":[{"type":"Holder","count":7}],"children":[{"name":"K","template":"T/Gone"}]}]})",
         "object 'R/K': template 'T/Gone' not found"},
        // A refused template is said once, with why (it was also called "not found").
        {"nested template holding a NUL byte",
         R"({"objects":[{"name":"R","components":[{"type":"Holder","count":7}],"children":[{"name":"K","template":"T/Nul"}]}]})",
         "object 'R/K': template 'T/Nul' refused: "},
        {"nested template over the size limit",
         R"({"objects":[{"name":"R","components":[{"type":"Holder","count":7}],"children":[{"name":"K","template":"T/Huge"}]}]})",
         "Huge.json: 8388609 bytes, more than the limit of 8388608"},
        {"nested template without objects",
         R"({"objects":[{"name":"R","components":[{"type":"Holder","count":7}],"children":[{"name":"K","template":"T/Empty"}]}]})",
         "object 'R/K': template 'T/Empty' has no object"},
        // An enum field took any integer.
        {"enum value the enumeration does not have",
         R"({"objects":[{"name":"R","components":[{"type":"Holder","count":7,"mode":1}]}]})",
         "field 'mode': 1 is not a value of the field's enumeration (0, 3)"},
        {"enum value of 2^64 - 1",
         R"({"objects":[{"name":"R","components":[{"type":"Holder","count":7,"mode":18446744073709551615}]}]})",
         "field 'mode': 18446744073709551615 is not a value"},
    };
    // Put together from pieces because a plain C string would end at the NUL byte.
    Write(overlay + "/Resources/T/Nul.json", std::string("{\"objects\": [{\"name\": \"N") + '\0' + "\"}]}");
    Write(overlay + "/Resources/T/Huge.json", "{\"objects\": [");
    // Growing the file pads it with zeros to 8388609 bytes, one past the limit, without building a
    // text of that size in memory.
    std::filesystem::resize_file(overlay + "/Resources/T/Huge.json", engine::Resources::kMaxTextBytes + 1);
    Write(overlay + "/Resources/T/Empty.json", R"({"objects": []})");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        t.log.Clear();
        // A path of its own for each case, T/Bad0, T/Bad1 and so on, so that no case can be given
        // a template loaded for an earlier one.
        const std::string path = "T/Bad" + std::to_string(n++);
        Write(overlay + "/Resources/" + path + ".json", c.json);
        auto prefab = engine::Resources::LoadPrefab(path);
        ASSERT_TRUE(prefab);
        engine::GameObject* go = engine::Instantiate(*prefab);
        ASSERT_TRUE(go);
        // The log was cleared before the load, so the count covers loading and instantiating
        // together. Exactly one line means the problem was neither swallowed nor reported twice.
        ASSERT_EQ(t.log.Lines().size(), 1u) << (t.log.Lines().empty() ? "" : t.log.Lines()[0].text);
        EXPECT_NE(t.log.Lines()[0].text.find(c.expectedLine), std::string::npos) << t.log.Lines()[0].text;
        EXPECT_NE(t.log.Lines()[0].text.find(path + ".json"), std::string::npos) << "the line names the file";
        ASSERT_TRUE(go->GetComponent<Holder>());
        EXPECT_EQ(go->GetComponent<Holder>()->count, 7);
        EXPECT_EQ(go->GetComponent<Holder>()->mode, Mode::A) << "a refused field keeps its value";
    }
}

TEST_F(ContentTest, MalformedOrMissingFilesGiveNoTemplate) {
    // The text is 21 characters long and stops where a value is due, so the error is placed at
    // column 22, just past the end.
    Write(overlay + "/Resources/T/Broken.json", R"({"objects":[{"name": )");
    EXPECT_EQ(engine::Resources::LoadPrefab("T/Broken"), nullptr);
    ASSERT_EQ(t.log.Lines().size(), 1u);
    EXPECT_NE(t.log.Lines()[0].text.find("Broken.json:1:22: syntax error"), std::string::npos) << t.log.Lines()[0].text;
    t.log.Clear();
    EXPECT_EQ(engine::Resources::LoadPrefab("T/Missing"), nullptr);
    EXPECT_EQ(engine::Resources::LoadPrefab("../../etc/passwd"), nullptr) << "paths stay inside the content folder";
}

TEST_F(ContentTest, OverlayFilesTakePrecedence) {
    // The file sits at the place the content folder would have it, Resources/ plus the template
    // path plus .json, and the overlay's copy has to win.
    Write(overlay + "/Resources/UI/RootCanvas.json", R"({"objects":[{"name":"MyCanvas"}]})");
    auto prefab = engine::Resources::LoadPrefab("UI/RootCanvas");
    ASSERT_TRUE(prefab);
    // An instance of a template keeps the template's name; the "(Clone)" suffix appears when a
    // live object is copied.
    EXPECT_EQ(engine::Instantiate(*prefab)->Name(), "MyCanvas");
}

TEST(JsonRecordTest, KeysInDeclarationOrderEnumsAsIntegersAndReadBack) {
    Plain p;
    p.alpha = 9;
    // Comparing the whole text pins down the key order, the compact form and the enum written as
    // its number, 3 for B.
    EXPECT_EQ(engine::ToJson(p).dump(), R"({"zeta":"z","alpha":9,"mode":3,"values":[1.5]})");
    Plain back;
    // Keys that are absent are no error: the record is read from `alpha` and `mode` alone.
    EXPECT_TRUE(engine::FromJson(engine::Json::parse(R"({"alpha":4,"mode":0})"), back).Ok());
    EXPECT_EQ(back.alpha, 4);
    EXPECT_EQ(back.mode, Mode::A);
    auto bad = engine::FromJson(engine::Json::parse(R"({"alpha":"x"})"), back);
    ASSERT_TRUE(bad.HasError());
    EXPECT_NE(bad.Error().find("alpha"), std::string::npos);
}

// A scene that cannot be read is not loaded, by either path, and the reason names the file,
// line and column; the scene that was active stays.
TEST(SceneLoadTest, ABrokenSceneIsNotLoadedAndSaysWhereItBreaks) {
    // This test does not use the ContentTest fixture, so it sets the overlay itself and clears it
    // at the end.
    test::TestWorld t{true};
    const std::string overlay = test::TempDir("broken-scene");
    engine::Resources::SetOverlayDir(overlay);
    // Positions count from 1. In the truncated text the second line has 14 characters, so the
    // error is at 2:15; in the UTF-8 case the bad byte is the 24th of the first line. The last
    // case opens 100 arrays against a limit of 64 levels.
    struct Case {
        const char* what;
        std::string text;
        std::string expected; // in the reason
    } cases[] = {
        {"truncated", "{\"objects\": [\n  {\"name\": \"A\"", "3_Level2.json:2:15: syntax error"},
        {"invalid UTF-8", "{\"objects\": [{\"name\": \"\xff\"}]}", "3_Level2.json:1:24: syntax error"},
        {"wrong type", "{\"objects\": {\"name\": \"A\"}}", "3_Level2.json: expected {\"objects\": [...]}"},
        {"too deep", "{\"objects\": " + std::string(100, '[') + std::string(100, ']') + "}",
         "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        Write(overlay + "/Scenes/3_Level2.json", c.text);
        // All the cases reuse one file name, so a cached text from the previous case must not be
        // served again.
        engine::Resources::ClearCache();
        // Scene 0 is loaded anew in each round, so that finding it still active after the failures
        // below means something.
        ASSERT_TRUE(engine::SceneManager::LoadScene(0).Ok()) << c.what;
        auto loaded = engine::SceneManager::LoadScene(3);
        ASSERT_TRUE(loaded.HasError()) << c.what;
        EXPECT_NE(loaded.Error().find(c.expected), std::string::npos) << c.what << ": " << loaded.Error();
        EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 0) << c.what;

        // The call itself still returns an operation. The failure shows later, when the operation
        // is done and its `error` holds the reason, so a caller that waits is released either way.
        auto op = engine::SceneManager::LoadSceneAsync(3);
        ASSERT_TRUE(op);
        ASSERT_TRUE(t.RunUntil([&] { return op->IsDone(); }, 2.0f)) << c.what;
        EXPECT_NE(op->error.find(c.expected), std::string::npos) << c.what << ": " << op->error;
        EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 0) << c.what << ": the active scene stays";
        EXPECT_TRUE(t.log.Contains("scene '3_Level2' not loaded")) << c.what;
    }
    engine::Resources::SetOverlayDir("");
}

TEST_F(ContentTest, TemplatesThatIncludeThemselvesAreSkippedWithTheirChain) {
    // Each case writes its templates and instantiates the first one.
    struct Case {
        const char* why;
        std::vector<std::pair<std::string, std::string>> files; // template path, its JSON
        const char* expectedChain;
    };
    // Spliced into the outer template of each case, so its Holder shows whether the outer object
    // was still built when the nested one was skipped.
    const std::string holder = R"("components":[{"type":"Holder","count":7}])";
    const Case cases[] = {
        {"directly",
         {{"Loop/Self", R"({"objects":[{"name":"S",)" + holder + R"(,"children":[{"template":"Loop/Self"}]}]})"}},
         "template includes itself: 'Loop/Self' -> 'Loop/Self'"},
        {"through another",
         {{"Loop/A", R"({"objects":[{"name":"A",)" + holder + R"(,"children":[{"template":"Loop/B"}]}]})"},
          {"Loop/B", R"({"objects":[{"name":"B","children":[{"template":"Loop/A"}]}]})"}},
         "template includes itself: 'Loop/A' -> 'Loop/B' -> 'Loop/A'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        t.log.Clear();
        // All the files of a case are written before the first is loaded, since that one leads to
        // the others.
        for (const auto& [path, json] : c.files) Write(overlay + "/Resources/" + path + ".json", json);
        auto prefab = engine::Resources::LoadPrefab(c.files.front().first);
        ASSERT_TRUE(prefab);
        engine::GameObject* go = engine::Instantiate(*prefab);
        ASSERT_TRUE(go) << "the outer instance loads";
        ASSERT_TRUE(go->GetComponent<Holder>());
        EXPECT_EQ(go->GetComponent<Holder>()->count, 7);
        // The cycle is cut at the first repeated template, and the chain in the message ends with
        // that repeated name.
        ASSERT_EQ(t.log.Lines().size(), 1u) << "logged once";
        EXPECT_NE(t.log.Lines()[0].text.find(c.expectedChain), std::string::npos) << t.log.Lines()[0].text;
    }

    // A long chain without a loop stops at the depth cap instead of running the stack out.
    t.log.Clear();
    // Each file Deep/i includes Deep/i+1, and the last one names a file that is never written.
    // Four levels beyond the cap keep that gap out of reach: the one log line must come from the
    // cap, not from a missing template.
    const size_t depth = engine::ObjectLoader::kMaxTemplateDepth + 4;
    for (size_t i = 0; i < depth; ++i)
        Write(overlay + "/Resources/Deep/" + std::to_string(i) + ".json",
              R"({"objects":[{"name":"D)" + std::to_string(i) + R"(","children":[{"template":"Deep/)" +
                  std::to_string(i + 1) + R"("}]}]})");
    auto prefab = engine::Resources::LoadPrefab("Deep/0");
    ASSERT_TRUE(prefab);
    ASSERT_TRUE(engine::Instantiate(*prefab));
    ASSERT_EQ(t.log.Lines().size(), 1u);
    EXPECT_NE(t.log.Lines()[0].text.find("templates nest too deep: 'Deep/0' -> 'Deep/1'"), std::string::npos)
        << t.log.Lines()[0].text;
}

// The one check of paths taken from content, and the join of a path found inside a content
// file (a model's "uri") with that file's folder.
TEST(ContentPathTest, PathsFromContentNeverClimbOut) {
    using engine::Resources;
    // The check is strict about "..": "Resources/a/../b.json" is refused although it would end
    // inside the folder. Backslashes and drive letters are refused as well, and the explicit
    // length of 3 keeps the NUL byte in the string.
    struct Safe {
        std::string path;
        bool safe;
    } safe[] = {
        {"Resources/UI/RootCanvas.json", true},  {"Scenes/0_Start.json", true},
        {"", false},                             {"/etc/passwd", false},
        {"../x", false},                         {"Resources/../../x", false},
        {"Resources\\..\\x", false},             {"C:/x", false},
        {std::string("a\0b", 3), false},         {"Resources/a/../b.json", false},
    };
    for (const Safe& c : safe) EXPECT_EQ(Resources::SafeRelative(c.path), c.safe) << c.path;
    // Here ".." is allowed as long as the joined path stays inside: from Resources/Models,
    // "../Textures/Skin.png" gives Resources/Textures/Skin.png, while three steps up from those
    // two folders leave the root. An empty result means refused, and a `from` that is itself
    // outside is refused even with a harmless reference.
    struct Join {
        std::string from, reference, expected;
    } joins[] = {
        {"Resources/Models/Chaser.gltf", "Chaser.bin", "Resources/Models/Chaser.bin"},
        {"Resources/Models/Chaser.gltf", "../Textures/Skin.png", "Resources/Textures/Skin.png"},
        {"Resources/Models/Chaser.gltf", "./parts/arm.bin", "Resources/Models/parts/arm.bin"},
        {"Resources/Models/Chaser.gltf", "../../../x", ""},
        {"Resources/Models/Chaser.gltf", "../../../../etc/passwd", ""},
        {"Resources/Models/Chaser.gltf", "/etc/passwd", ""},
        {"Resources/Models/Chaser.gltf", "file:///etc/passwd", ""},
        {"Resources/Models/Chaser.gltf", "", ""},
        {"../outside.gltf", "a.bin", ""},
    };
    for (const Join& c : joins) EXPECT_EQ(Resources::RelativeTo(c.from, c.reference), c.expected) << c.reference;
}

// Content over the size limit is refused by its size, before it is read.
TEST_F(ContentTest, AnOversizedTemplateIsRefusedByItsSize) {
    // The text is also broken JSON, so a reader that parsed it first would report a syntax error
    // and not the size.
    Write(overlay + "/Resources/Huge.json", "{\"objects\": [");
    std::filesystem::resize_file(overlay + "/Resources/Huge.json", engine::Resources::kMaxTextBytes + 1);
    // ReadText takes the path with its folder and extension; LoadPrefab below takes the bare
    // template name of the same file.
    auto text = engine::Resources::ReadText("Resources/Huge.json");
    ASSERT_TRUE(text.HasError());
    EXPECT_NE(text.Error().find("8388609 bytes, more than the limit of 8388608"), std::string::npos) << text.Error();
    EXPECT_EQ(engine::Resources::LoadPrefab("Huge"), nullptr);
}

// Integers a field cannot hold are refused, not wrapped or cast out of range.
TEST_F(ContentTest, AnIntegerOutOfTheFieldsRangeIsRefused) {
    engine::ObjectLoader loader("f.json");
    // 4294967296 is 2^32, which cut to 32 bits gives 0, the same as the field's default. The value
    // alone could not show that it was refused, so the problem count is checked too. -2147483649
    // is one below the smallest 32-bit integer and would wrap to 2147483647.
    for (const char* value : {"1e30", "-1e30", "4294967296", "-2147483649"}) {
        const engine::Json desc = engine::Json::parse(
            std::string(R"({"name": "H", "components": [{"type": "Holder", "count": 5}]})"));
        engine::GameObject* go = loader.Build(desc, nullptr);
        ASSERT_TRUE(go);
        // Taken after the good object is built, so the one problem expected further down belongs
        // to the bad value.
        const int before = loader.ProblemCount();
        engine::Json bad = engine::Json::parse(std::string(R"({"type": "Holder", "count": )") + value + "}");
        engine::Json again = desc;
        again["components"][0] = bad;
        engine::GameObject* other = loader.Build(again, nullptr);
        // The bad description builds a new object, so the field holds the default 0 and not the 5
        // of the object built before it.
        EXPECT_EQ(other->GetComponent<Holder>()->count, 0) << value << ": the field keeps its default";
        EXPECT_EQ(loader.ProblemCount(), before + 1) << value;
    }
    loader.Resolve();
    // The loader built its objects straight into the current world, so the test removes them by
    // their roots.
    for (engine::GameObject* root : loader.Roots()) engine::World::Current().DestroyNow(root);
}

// An enum field gets only one of its enumeration's values, a float field only a number a float
// holds; anything else is refused and the field keeps its value.
TEST_F(ContentTest, AnEnumOrFloatOutsideItsFieldsValuesIsRefused) {
    // `value` is pasted into the JSON as written, so 3.0 stays a float and "B" a string; both are
    // refused for an enum field. For `speed`, 1e30 fits a float, whose largest value is about
    // 3.4e38, and 1e300 does not.
    struct Case {
        const char* field;
        const char* value;
        bool taken;
    } cases[] = {
        {"mode", "3", true},
        {"mode", "0", true},
        {"mode", "1", false},
        {"mode", "-1", false},
        {"mode", "4294967299", false}, // 3 once cut to 32 bits
        {"mode", "18446744073709551615", false},
        {"mode", "3.0", false},
        {"mode", "\"B\"", false},
        {"speed", "1e30", true},
        {"speed", "1e300", false},
        {"speed", "-1e300", false},
    };
    engine::ObjectLoader loader("f.json");
    for (const Case& c : cases) {
        const engine::Json desc = engine::Json::parse(
            std::string(R"({"name": "H", "components": [{"type": "Holder", ")") + c.field + "\": " + c.value + "}]}");
        const int before = loader.ProblemCount();
        engine::GameObject* go = loader.Build(desc, nullptr);
        ASSERT_TRUE(go);
        const Holder* h = go->GetComponent<Holder>();
        // For the accepted mode 0 the field looks the same as its default, so the unchanged
        // problem count is what shows it was taken.
        EXPECT_EQ(loader.ProblemCount(), before + (c.taken ? 0 : 1)) << c.field << " " << c.value;
        if (std::string(c.field) == "mode")
            EXPECT_EQ(h->mode, c.taken ? static_cast<Mode>(engine::Json::parse(c.value).get<int>()) : Mode::A)
                << c.value;
        else
            EXPECT_EQ(h->speed, c.taken ? engine::Json::parse(c.value).get<float>() : 1.0f) << c.value;
    }
    loader.Resolve();
    for (engine::GameObject* root : loader.Roots()) engine::World::Current().DestroyNow(root);

    // The record starts with B, and 2 is no enumerator: the error must name the key and the old
    // value must remain.
    Plain record;
    const auto refused = engine::FromJson(engine::Json::parse(R"({"mode": 2})"), record);
    ASSERT_TRUE(refused.HasError()) << "records read through the same fields";
    EXPECT_NE(refused.Error().find("mode"), std::string::npos) << refused.Error();
    EXPECT_EQ(record.mode, Mode::B);
}

// An operation called by name takes only arguments of its parameters' types and ranges; the
// check says which one does not fit before anything is called.
TEST_F(ContentTest, OperationArgumentsMustFitTheirParameters) {
    const engine::MethodInfo* take = Holder::StaticType().FindMethod("Take");
    ASSERT_NE(take, nullptr);
    // The kinds follow Take's parameters in order: int, Mode, float, bool. The error texts below
    // quote them together with the argument's position, counted from 1.
    EXPECT_EQ(take->parameters, (std::vector<std::string>{"integer", "enum", "number", "bool"}));
    // The two rows that fit come first, and the second leaves `mode` at A and `flag` false. Rows
    // such as [5, 3, 1e300, true] would change both if they were passed on, which the checks after
    // the loop would notice.
    struct Case {
        const char* args;
        const char* error; // "" when they fit
    } cases[] = {
        {"[5, 3, 2.5, true]", ""},
        {"[5, 0, 2, false]", ""}, // an integer is a number
        {"[\"x\", 3, 2.5, true]", "argument 1 (integer): expected an integer, found string"},
        {"[1e300, 3, 2.5, true]", "argument 1 (integer): expected an integer, found the float 1e+300"},
        {"[2.5, 3, 2.5, true]", "argument 1 (integer): expected an integer, found the float 2.5"},
        {"[2147483648, 3, 2.5, true]", "argument 1 (integer): integer 2147483648 is out of range"},
        {"[-2147483649, 3, 2.5, true]", "argument 1 (integer): integer -2147483649 is out of range"},
        {"[5, 1, 2.5, true]", "argument 2 (enum): 1 is not one of its values (0, 3)"},
        {"[5, 18446744073709551615, 2.5, true]", "argument 2 (enum): 18446744073709551615 is not one of"},
        {"[5, 3, 1e300, true]", "argument 3 (number): number 1e+300 is out of range"},
        {"[5, 3, 2.5, 1]", "argument 4 (bool): expected a boolean, found number"},
        {"[5, 3, 2.5]", "takes 4 arguments, given 3"},
    };
    Holder* h = t.world->CreateGameObject("H")->AddComponent<Holder>();
    for (const Case& c : cases) {
        const engine::Json args = engine::Json::parse(c.args);
        const auto fits = take->check(args);
        // Called with the bad arguments as well: `call` has to refuse by itself and return false,
        // and its answer must agree with what `check` said.
        const bool called = take->call(h, args);
        EXPECT_EQ(called, fits.Ok()) << c.args;
        if (*c.error == '\0') {
            EXPECT_TRUE(fits.Ok()) << c.args << ": " << fits.Error();
        } else {
            ASSERT_TRUE(fits.HasError()) << c.args;
            EXPECT_NE(fits.Error().find(c.error), std::string::npos) << c.args << ": " << fits.Error();
        }
    }
    EXPECT_EQ(h->taken, 2) << "only the arguments that fit were passed on";
    EXPECT_EQ(h->mode, Mode::A);
    EXPECT_FALSE(h->flag);
}
