/*
 * Checks that Graphics::DrawPlain, a short path for sprites that are only moved, reaches the
 * renderer exactly as SetSettings followed by Draw does, down to the bits of every vertex. Each
 * test installs a RecordingRenderer on a 200 x 100 back buffer and draws the same settings once
 * through each path inside a batch. It then compares the recorded slices, indices and vertices.
 * Settings with any other transformation, a clip, a fill or a non-rectangular polygon must be
 * refused, with nothing recorded. Further tests cover slice merging across mixed draws, the
 * rectangle flag of a slice, cached looks that follow later changes, and a nested batch on a
 * texture target.
 */
#include "engine/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SmartPtr.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/math/PolygonF.h"
#include "tests/engine/graphics/PlacedSettings.h"
#include "tests/engine/graphics/RecordingRenderer.h"

using namespace ZQ2;
using GraphicsTestSupport::RecordingRenderer;

namespace {

using Placed = GraphicsTestSupport::PlacedSettings;

// A named change applied to freshly prepared settings and to the back-buffer graphics after
// BeginBatch and before the draws; anything it pushes on the transformation or clip stack is
// popped again by Draw before EndBatch.
struct Scene {
    const char* name;
    std::function<void(Placed&, Graphics&)> setUp;
};

// Positions, pivots and translations with fractions that round differently
// depending on the order of the sums.
const Scene kPlainScenes[] = {
    {"at the origin", [](Placed&, Graphics&) {}},
    {"moved by a fraction", [](Placed& s, Graphics&) { s.Place(0.1f, 333.3f); }},
    {"moved by less than the engine's small float", [](Placed& s, Graphics&) { s.Place(1e-7f, -1e-7f); }},
    {"anchored in the middle", [](Placed& s, Graphics&) { s.Place(77.7f, 12.35f); s.SetAnchorPoint(12.0f, 8.0f); }},
    {"anchor and pivot apart",
     [](Placed& s, Graphics&) {
         s.Place(-3.3f, 0.7f);
         s.SetAnchorPoint(1.1f, 2.9f);
         // Setting the pivot on its own ends its link with the anchor, so the two points really
         // differ here without making the settings a transformation.
         s.SetPivotPoint(1000.3f, 777.15f);
     }},
    {"under a translation",
     [](Placed& s, Graphics& g) {
         s.Place(10.1f, 20.2f);
         // The translation sits on the stack of the same batch the draws go into, so both paths
         // must add it to every vertex in the same order of sums.
         g.PushTranslation(0.3f, 123.456f);
     }},
    {"under two translations, not moved itself",
     [](Placed&, Graphics& g) {
         g.PushTranslation(7.77f, 0.01f);
         g.PushTranslation(-2.5f, 3.33f);
     }},
    {"an atlas frame, flipped, tinted and faded",
     [](Placed& s, Graphics&) {
         s.Place(40.4f, 50.5f);
         // The right half of the 64 x 32 picture, so texture coordinates start away from 0 and the
         // flip has to swap non-trivial values.
         s.SetImageFrame(new ImageFrame(s.GetImageFrame()->GetImageData(), Rectangle_t<int>(32, 0, 32, 32)));
         s.SetFlipImageHorizontal(true);
         s.SetColor(0x80C040);
         s.SetAlpha(200);
     }},
    {"added blend, whole and opaque",
     [](Placed& s, Graphics&) {
         s.Place(5.5f, 6.5f);
         s.SetBlendMode(BLENDMODE_ADDITIVE);
         // Additive blending with the alpha channel off must still be carried into the slice state
         // identically by both paths.
         s.SetUseAlphaChannel(false);
     }},
    {"half off the target", [](Placed& s, Graphics&) { s.Place(-10.25f, 90.75f); }},
    {"off the target", [](Placed& s, Graphics&) { s.Place(500.0f, 0.0f); }},
};

// Settings the short path must leave to the general one.
const Scene kGeneralScenes[] = {
    {"turned", [](Placed& s, Graphics&) { s.SetRotation(0.5f); }},
    {"turned a whole turn", [](Placed& s, Graphics&) { s.SetRotation(6.2831855f); }},
    {"scaled", [](Placed& s, Graphics&) { s.SetScale(1.5f); }},
    {"skewed", [](Placed& s, Graphics&) { s.SetSkewX(0.25f); }},
    {"filled with its colour", [](Placed& s, Graphics&) { s.SetUseColorToFillPolygon(true); }},
    {"under a turned stack top",
     [](Placed&, Graphics& g) {
         // A rotation on the transformation stack, unlike the translations of the plain scenes,
         // must send every draw to the general path.
         Matrix3x3 m;
         Matrix3x3::MakeRotationZMatrix(m, 0.3f);
         g.PushTransformation(m);
     }},
    {"under a clip", [](Placed&, Graphics& g) { g.PushClipPolygon(PolygonF(Rectangle_t<float>(0, 0, 50, 50))); }},
    {"with a polygon of its own",
     [](Placed& s, Graphics&) {
         // Three corners instead of four: the short path handles only rectangles, so a polygon of
         // another shape must be refused.
         PolygonF* triangle = new PolygonF();
         triangle->Add(PolygonPointF(0, 0));
         triangle->Add(PolygonPointF(10, 0));
         triangle->Add(PolygonPointF(0, 10));
         s.SetPolygon(triangle);
     }},
    {"invisible", [](Placed& s, Graphics&) { s.SetAlpha(0); }},
};

// Gives each test a recording renderer and one 64 x 32 picture that every frame in the tests is
// cut from.
class GraphicsPlainDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder keeps in m_Calls every slice the renderer is asked to draw, which is what
        // the tests compare.
        m_pRenderer = RecordingRenderer::Install(200, 100);
        m_pData = new ImageDataOpenGL(64, 32, 64, 32, true);
    }

    // Releasing the renderer instance after every test makes the next SetUp install a new, empty
    // recorder.
    void TearDown() override { Renderer::ReleaseInstance(); }

    // A 24 x 16 frame of the whole picture in a rectangle of its own.
    void Prepare(Placed& s) {
        // The frame covers the whole picture, so its size is 64 x 32 while the polygon below is
        // smaller.
        s.SetImageFrame(new ImageFrame(m_pData, Rectangle_t<int>(0, 0, 64, 32)));
        // This 24 x 16 rectangle is the shape every run starts from unless its case replaces or
        // changes it.
        s.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 24.0f, 16.0f));
    }

    // Draws the scene's settings three times, in one batch, through either
    // path; returns what reached the renderer and whether the short path
    // took every draw.
    std::vector<RecordingRenderer::Call> Draw(const Scene& scene, bool plain, bool& took) {
        // Cleared first so the returned calls belong to this run alone and not to an earlier one
        // in the same test.
        m_pRenderer->m_Calls.clear();
        Graphics* graphics = m_pRenderer->GetBackBufferGraphics();
        Placed s;
        Prepare(s);
        // The batch is opened before setUp, so translations and clips it pushes apply inside this
        // batch.
        graphics->BeginBatch();
        scene.setUp(s, *graphics);
        took = true;
        for (int i = 0; i < 3; ++i) {
            if (plain) {
                // DrawPlain is called first in the expression so it still runs after an earlier
                // refusal; with took first, short-circuiting would skip the remaining draws once
                // took is false.
                took = graphics->DrawPlain(s) && took;
            } else {
                graphics->SetSettings(s);
                graphics->Draw();
            }
            // Each draw moves by 0.37 and -0.11, so the three draws of one state test three
            // different sets of fractional sums while still sharing one slice state.
            s.Place(s.GetDestX() + 0.37f, s.GetDestY() - 0.11f);
        }
        // Emptying both stacks before EndBatch leaves the back-buffer graphics clean for the next
        // run of the same test.
        while (!graphics->GetTransformationStack().empty())
            graphics->PopTransformation();
        while (!graphics->GetClipStack().empty())
            graphics->PopClipPolygon();
        graphics->EndBatch();
        // EndBatch has flushed the last slice by now, so the copy holds every call of this run.
        return m_pRenderer->m_Calls;
    }

    RecordingRenderer* m_pRenderer = nullptr;
    // Held by a SmartPtr so the picture outlives all frames built on it during a test.
    SmartPtr<ImageData> m_pData;
};

// Bit for bit, so that signed zeros and the last place of every sum count.
bool SameVertex(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; }

// Compares calls in order: the count is asserted first so the indexing below stays in range, then
// slice state, indices and each vertex; an ASSERT failure here returns only from this helper.
void ExpectSameCalls(const std::vector<RecordingRenderer::Call>& got,
                     const std::vector<RecordingRenderer::Call>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t c = 0; c < got.size(); ++c) {
        const VertexBufferSlice& g = got[c].slice;
        const VertexBufferSlice& w = want[c].slice;
        EXPECT_EQ(g.m_pTexture, w.m_pTexture);
        EXPECT_EQ(g.m_eBlendMode, w.m_eBlendMode);
        EXPECT_EQ(g.m_bAlphaBlend, w.m_bAlphaBlend);
        EXPECT_EQ(g.m_nFirstVertex, w.m_nFirstVertex);
        EXPECT_EQ(g.m_bQuads, w.m_bQuads);
        EXPECT_EQ(got[c].indices, want[c].indices);
        ASSERT_EQ(got[c].vertices.size(), want[c].vertices.size());
        for (size_t v = 0; v < got[c].vertices.size(); ++v) {
            const Vertex& a = got[c].vertices[v];
            const Vertex& b = want[c].vertices[v];
            EXPECT_TRUE(SameVertex(a, b)) << "vertex " << v << ": (" << a.x << ", " << a.y << ", " << a.u << ", "
                                          << a.v << ", " << std::hex << a.color << ") against (" << b.x << ", "
                                          << b.y << ", " << b.u << ", " << b.v << ", " << b.color << ")";
        }
    }
}

}  // namespace

// The general path is drawn first to give the expected calls; the short path must then take all
// three draws of each scene and match them exactly.
TEST_F(GraphicsPlainDraw, MovedSpritesGiveTheGeneralPathsVerticesBitForBit) {
    for (const Scene& scene : kPlainScenes) {
        SCOPED_TRACE(scene.name);
        bool took = false;
        // took is passed only because Draw needs it; the general path never changes it.
        const auto want = Draw(scene, false, took);
        const auto got = Draw(scene, true, took);
        EXPECT_TRUE(took);
        ExpectSameCalls(got, want);
    }
}

TEST_F(GraphicsPlainDraw, AnythingMoreThanAMoveIsLeftToTheGeneralPath) {
    for (const Scene& scene : kGeneralScenes) {
        SCOPED_TRACE(scene.name);
        bool took = true;
        // A refusal must leave no trace: nothing recorded, not even a partial slice, so the caller
        // can fall back to the general path cleanly.
        const auto drawn = Draw(scene, true, took);
        EXPECT_FALSE(took);
        EXPECT_TRUE(drawn.empty());
    }
}

// Plain draws between general ones, and a state change between them, split
// and join the slices as the general path's merging does.
TEST_F(GraphicsPlainDraw, PlainAndGeneralDrawsShareSlicesAsMergingWould) {
    // Five sprites: blend, blend, additive, additive turned by 0.25, blend; in the plain run the
    // turned one is refused and drawn the general way.
    auto run = [this](bool plain) {
        m_pRenderer->m_Calls.clear();
        Graphics* graphics = m_pRenderer->GetBackBufferGraphics();
        Placed s;
        Prepare(s);
        graphics->BeginBatch();
        const eBlendMode modes[] = {BLENDMODE_BLEND, BLENDMODE_BLEND, BLENDMODE_ADDITIVE, BLENDMODE_ADDITIVE, BLENDMODE_BLEND};
        for (int i = 0; i < 5; ++i) {
            s.Place(10.0f * i, 3.0f * i);
            s.SetBlendMode(modes[i]);
            s.SetRotation(i == 3 ? 0.25f : 0.0f);
            // In the general run the short-circuit skips DrawPlain entirely; in the plain run the
            // general path is used only after a refusal.
            if (!plain || !graphics->DrawPlain(s)) {
                graphics->SetSettings(s);
                graphics->Draw();
            }
        }
        graphics->EndBatch();
        return m_pRenderer->m_Calls;
    };
    const auto want = run(false);
    const auto got = run(true);
    // Three slices: the first two blend draws, the two additive ones (one plain, one general)
    // joined, and the last blend draw alone.
    EXPECT_EQ(want.size(), 3u);
    ExpectSameCalls(got, want);
}

// A slice said to be rectangles is drawn from the fixed pattern, not its
// indices: the claim must hold for every run of plain and general
// rectangles, and fall as soon as any other shape joins the run.
TEST_F(GraphicsPlainDraw, OnlyRunsOfRectanglesAreDrawnAsRectangles) {
    // PLAIN tries the short path, GENERAL is an unturned rectangle drawn by Draw, TRIANGLE is a
    // three-corner polygon drawn by Draw.
    enum Shape { PLAIN, GENERAL, TRIANGLE };
    const struct {
        const char* name;
        std::vector<Shape> shapes;
        bool quads;
    } cases[] = {
        {"plain ones", {PLAIN, PLAIN, PLAIN}, true},
        {"plain after general", {GENERAL, PLAIN, GENERAL, PLAIN}, true},
        {"a triangle between", {PLAIN, TRIANGLE, PLAIN}, false},
        {"a triangle first", {TRIANGLE, PLAIN}, false},
        {"a triangle last", {GENERAL, PLAIN, TRIANGLE}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pRenderer->m_Calls.clear();
        Graphics* graphics = m_pRenderer->GetBackBufferGraphics();
        graphics->BeginBatch();
        // Something drawn first, so that the run starts past vertex 0.
        Placed before;
        Prepare(before);
        // Additive blending keeps this first rectangle in its own slice, call 0, so the run with
        // default blending becomes call 1 and starts at vertex 4.
        before.SetBlendMode(BLENDMODE_ADDITIVE);
        ASSERT_TRUE(graphics->DrawPlain(before));
        for (size_t i = 0; i < c.shapes.size(); ++i) {
            Placed s;
            Prepare(s);
            s.Place(7.0f * static_cast<float>(i), 3.0f);
            if (c.shapes[i] == TRIANGLE) {
                PolygonF* triangle = new PolygonF();
                triangle->Add(PolygonPointF(0, 0));
                triangle->Add(PolygonPointF(10, 0));
                triangle->Add(PolygonPointF(0, 10));
                s.SetPolygon(triangle);
            }
            // Only PLAIN reaches DrawPlain; the other shapes go straight to the general path, as
            // does a PLAIN that is refused.
            if (c.shapes[i] != PLAIN || !graphics->DrawPlain(s)) {
                graphics->SetSettings(s);
                graphics->Draw();
            }
        }
        graphics->EndBatch();
        const auto& calls = m_pRenderer->m_Calls;
        // Exactly two slices: the additive one before and the whole run, whatever mix of shapes it
        // holds.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_TRUE(calls[0].slice.m_bQuads);
        const VertexBufferSlice& run = calls[1].slice;
        EXPECT_EQ(run.m_nFirstVertex, 4u);
        EXPECT_EQ(run.m_bQuads, c.quads);
        if (!run.m_bQuads)
            continue;
        // A rectangle slice has six indices per four vertices; three rectangles give 12 vertices
        // and 18 indices.
        ASSERT_EQ(calls[1].indices.size(), run.m_nVertexCount / 4 * 6);
        const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        for (size_t i = 0; i < calls[1].indices.size(); ++i)
            EXPECT_EQ(calls[1].indices[i], run.m_nFirstVertex + i / 6 * 4 + quad[i % 6]) << "index " << i;
    }
}

// The short path keeps a sprite's texture coordinates and colours between
// frames: every change of what they come from must show in the next draw,
// bit for bit as the general path draws it.
TEST_F(GraphicsPlainDraw, AChangedLookShowsInTheNextDraw) {
    // The raw pointer lets the lambdas change the polygon while the SmartPtr keeps it alive for
    // the whole test.
    PolygonF* const held = new PolygonF(Rectangle_t<float>(0.0f, 0.0f, 24.0f, 16.0f));
    SmartPtr<PolygonF> sharedPolygon(held);
    const struct {
        const char* name;
        std::function<void(Placed&)> before;  // before the first draw
        std::function<void(Placed&)> change;  // between the first and the second
    } cases[] = {
        {"another picture",
         [](Placed&) {},
         [this](Placed& s) { s.SetImageFrame(new ImageFrame(m_pData, Rectangle_t<int>(32, 8, 16, 24))); }},
        {"another frame of an atlas",
         [this](Placed& s) { s.SetImageFrame(new ImageFrame(m_pData, Rectangle_t<int>(0, 0, 32, 32))); },
         [this](Placed& s) { s.SetImageFrame(new ImageFrame(m_pData, Rectangle_t<int>(32, 0, 32, 32))); }},
        {"tinted", [](Placed&) {}, [](Placed& s) { s.SetColor(0x80C040); }},
        {"tint taken off", [](Placed& s) { s.SetColor(0x102030); }, [](Placed& s) { s.SetColor(0xFFFFFF); }},
        {"faded", [](Placed&) {}, [](Placed& s) { s.SetAlpha(77); }},
        {"added blend", [](Placed&) {}, [](Placed& s) { s.SetBlendMode(BLENDMODE_ADDITIVE); }},
        {"alpha channel left out",
         [](Placed& s) { s.SetBlendMode(BLENDMODE_ADDITIVE); },
         [](Placed& s) { s.SetUseAlphaChannel(false); }},
        {"flipped across", [](Placed&) {}, [](Placed& s) { s.SetFlipImageHorizontal(true); }},
        {"flipped upside down", [](Placed&) {}, [](Placed& s) { s.SetFlipImageVertical(true); }},
        {"unflipped",
         [](Placed& s) { s.SetFlipImageVertical(true); },
         [](Placed& s) { s.SetFlipImageVertical(false); }},
        {"reshaped", [](Placed&) {}, [](Placed& s) { s.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 40.0f, 8.0f)); }},
        {"texture mapped to its positions", [](Placed&) {}, [](Placed& s) { s.MapUVToPolygonPosition(); }},
        {"settings taken over",
         [](Placed&) {},
         [this](Placed& s) {
             // Taking over another prepared settings object changes frame, colour and flip all at
             // once between the two draws.
             Placed other;
             Prepare(other);
             other.SetColor(0x4080FF);
             other.SetFlipImageHorizontal(true);
             s.SetSettings(other);
         }},
        {"settings reset and drawn anew",
         [](Placed& s) { s.SetColor(0x336699); },
         [this](Placed& s) {
             // ResetSettings drops the frame and the polygon along with the rest, so Prepare puts
             // them back before the second draw.
             s.ResetSettings();
             Prepare(s);
         }},
        {"a shared polygon coloured behind its back",
         [held](Placed& s) { s.SetPolygon(held); },
         [held](Placed&) { held->MultiplyComposedColor(0x80FF4020); }},
        {"its own polygon lent out and coloured by the borrower",
         [](Placed&) {},
         [](Placed& s) {
             Placed borrower;
             // The borrower shares the sprite's own polygon and changes its colour through its own
             // settings object, not through the sprite.
             borrower.SetPolygon(s.GetPolygon());
             borrower.GetPolygon()->MultiplyComposedColor(0xC0204080);
         }},
    };
    // Both runs start from the same shared polygon, since the case that uses it changes it in
    // place during a run.
    auto freshShared = [held] {
        held->ResetToRect(Rectangle_t<float>(0.0f, 0.0f, 24.0f, 16.0f));
        held->SetComposedColor(0xFFFFFFFFu);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The before change comes ahead of the batch, the change between the first and second
        // draws, and each draw is placed differently.
        auto run = [&](bool plain) {
            m_pRenderer->m_Calls.clear();
            Graphics* graphics = m_pRenderer->GetBackBufferGraphics();
            Placed s;
            Prepare(s);
            c.before(s);
            graphics->BeginBatch();
            bool took = true;
            for (int i = 0; i < 2; ++i) {
                if (i == 1)
                    c.change(s);
                s.Place(30.0f * static_cast<float>(i) + 0.3f, 5.7f);
                if (plain) {
                    took = graphics->DrawPlain(s) && took;
                } else {
                    graphics->SetSettings(s);
                    graphics->Draw();
                }
            }
            graphics->EndBatch();
            // Checked only for the plain run: every change here keeps the sprite within what the
            // short path must accept.
            EXPECT_TRUE(took || !plain);
            return m_pRenderer->m_Calls;
        };
        freshShared();
        const auto want = run(false);
        freshShared();
        const auto got = run(true);
        ExpectSameCalls(got, want);
    }
}

// Whether a look may take the short path is kept with the look: every
// change that decides it, made after a draw, must show in the next one,
// drawn as the general path draws it.
TEST_F(GraphicsPlainDraw, TheShortPathFollowsChangesOfTurnScaleSkewAlphaFillAndShape) {
    const struct {
        const char* name;
        std::function<void(Placed&)> before;  // before the first draw
        std::function<void(Placed&)> change;  // between the first and the second
        // The expected results of DrawPlain for the first and second draws of the plain run.
        bool firstPlain;
        bool secondPlain;
    } cases[] = {
        {"turned", [](Placed&) {}, [](Placed& s) { s.SetRotation(0.5f); }, true, false},
        {"turned back", [](Placed& s) { s.SetRotation(0.5f); }, [](Placed& s) { s.SetRotation(0.0f); }, false, true},
        {"scaled", [](Placed&) {}, [](Placed& s) { s.SetScaleY(2.0f); }, true, false},
        {"skewed", [](Placed&) {}, [](Placed& s) { s.SetSkewX(0.125f); }, true, false},
        {"faded out", [](Placed&) {}, [](Placed& s) { s.SetAlpha(0); }, true, false},
        {"shown again", [](Placed& s) { s.SetAlpha(0); }, [](Placed& s) { s.SetAlpha(255); }, false, true},
        {"filled", [](Placed&) {}, [](Placed& s) { s.SetUseColorToFillPolygon(true); }, true, false},
        {"a corner dragged off the rectangle",
         [](Placed&) {},
         [](Placed& s) { s.GetPolygon()->At(2).x += 3.0f; },
         true,
         false},
        {"made a rectangle again",
         [](Placed& s) { s.GetPolygon()->At(2).x += 3.0f; },
         [](Placed& s) { s.GetPolygon()->At(2).x -= 3.0f; },
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&](bool plain, bool took[2]) {
            m_pRenderer->m_Calls.clear();
            Graphics* graphics = m_pRenderer->GetBackBufferGraphics();
            Placed s;
            Prepare(s);
            c.before(s);
            graphics->BeginBatch();
            for (int i = 0; i < 2; ++i) {
                if (i == 1)
                    c.change(s);
                s.Place(30.0f * static_cast<float>(i) + 0.3f, 5.7f);
                // In the general run plain is false, so the short-circuit skips DrawPlain and
                // every draw goes through Draw.
                took[i] = plain && graphics->DrawPlain(s);
                if (!took[i]) {
                    graphics->SetSettings(s);
                    graphics->Draw();
                }
            }
            graphics->EndBatch();
            return m_pRenderer->m_Calls;
        };
        bool general[2] = {};
        bool plain[2] = {};
        const auto want = run(false, general);
        const auto got = run(true, plain);
        EXPECT_EQ(plain[0], c.firstPlain);
        EXPECT_EQ(plain[1], c.secondPlain);
        ExpectSameCalls(got, want);
    }
}

// A nested batch that writes the shared buffers between two rectangles of
// one state keeps them apart, as merging does; one that writes nothing
// leaves them joined.
TEST_F(GraphicsPlainDraw, ANestedBatchBetweenRectanglesOfOneStateSplitsThemOnlyWhenItDraws) {
    // A 32 x 32 texture target with its own Graphics, whose batch is opened and closed inside the
    // back buffer's batch.
    SmartPtr<BufferOpenGL> texture(new BufferOpenGL(32, 32));
    SmartPtr<Graphics> inner(texture->CreateGraphics());
    for (bool innerDraws : {true, false}) {
        SCOPED_TRACE(innerDraws ? "the inner batch draws" : "the inner batch draws nothing");
        auto run = [&](bool plain) {
            m_pRenderer->m_Calls.clear();
            Graphics* graphics = m_pRenderer->GetBackBufferGraphics();
            Placed s;
            Prepare(s);
            graphics->BeginBatch();
            for (int i = 0; i < 3; ++i) {
                // The nested batch runs between the first and second of the three outer draws,
                // which all share one state.
                if (i == 1) {
                    inner->BeginBatch();
                    if (innerDraws) {
                        inner->SetImageFrameAndPolygon(s.GetImageFrame());
                        // Drawing the frame at (1, 1) is what writes the buffers shared with the
                        // outer batch.
                        inner->Draw(1, 1);
                    }
                    inner->EndBatch();
                }
                s.Place(20.0f * static_cast<float>(i) + 0.25f, 3.5f);
                if (plain) {
                    EXPECT_TRUE(graphics->DrawPlain(s));
                } else {
                    graphics->SetSettings(s);
                    graphics->Draw();
                }
            }
            graphics->EndBatch();
            return m_pRenderer->m_Calls;
        };
        const auto want = run(false);
        const auto got = run(true);
        // Three calls rather than one when the inner batch draws, so the outer rectangles no
        // longer reach the renderer as a single slice.
        EXPECT_EQ(want.size(), innerDraws ? 3u : 1u);
        ExpectSameCalls(got, want);
    }
}
