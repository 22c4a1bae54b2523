#include "engine/sprite/TaskRender.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/GameMath.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/iClippable.h"
#include "engine/sprite/iRenderable.h"

namespace ZQ2 {

const RTTI* const TaskRender::rttis[] = {&iTask::rtti, nullptr};
const RTTI TaskRender::rtti("TaskRender", TaskRender::rttis);

TaskRender::TaskRender(GameTree* gameTree) : m_pGameTree(gameTree) {}

TaskRender::~TaskRender() = default;

bool TaskRender::IsValidNode(GameNode* node) { return node->IsVisible() && !node->IsObsolete(); }

namespace {

// The walk of VisitAllChildren, with the node's faces as it learnt them, and
// the test and the drawing known at compile time where the task's own are
// used.
template <class IsValid, class Render>
void Visit(GameNode* node, Graphics* graphics, IsValid isValid, Render render) {
    if (!isValid(node))
        return;
    const GameNode::RenderFaces& faces = node->GetRenderFaces();
    bool clipped = false;
    if (faces.m_pClippable) {
        if (PolygonF* clip = faces.m_pClippable->GetClipPolygon()) {
            graphics->PushClipPolygon(*clip);
            clipped = true;
        }
    }
    render(node, graphics);

    // The node's frame only matters to its children: a leaf pushes nothing,
    // and so spares the building of matrices that nothing would read.
    GameNode* child = node->GetFirstChild();
    if (!child) {
        if (clipped)
            graphics->PopClipPolygon();
        return;
    }
    bool moved = false;
    GraphicsSettings* settings = faces.m_pSettings;
    if (settings && settings->IsTransformCoordiantes()) {
        settings->UpdateTransformations();
        graphics->PushTransformation(settings->GetTransformationMatrix());
        moved = true;
    } else {
        const float x = node->GetX();
        const float y = node->GetY();
        if (std::fabs(x) > GameMath::SMALL_FLOAT || std::fabs(y) > GameMath::SMALL_FLOAT) {
            graphics->PushTranslation(x, y);
            moved = true;
        }
    }

    for (; child; child = child->GetNextSibling())
        Visit(child, graphics, isValid, render);

    if (moved)
        graphics->PopTransformation();
    if (clipped)
        graphics->PopClipPolygon();
}

// The task's own walk: visible, live nodes, each drawn when it can be.
void RenderSubtree(GameNode* node, Graphics* graphics) {
    const auto isValid = [](GameNode* n) { return TaskRender::IsValidNode(n); };
    Visit(node, graphics, isValid, [](GameNode* n, Graphics* g) {
        if (iRenderable* renderable = n->GetRenderFaces().m_pRenderable)
            renderable->Render(g);
    });
}

}  // namespace

void TaskRender::OnUpdate(int) {
    Renderer* renderer = Renderer::g_Instance;
    Graphics* graphics = renderer ? renderer->GetBackBufferGraphics() : nullptr;
    if (!graphics)
        return;
    graphics->BeginBatch();
    if (m_pGameTree)
        RenderSubtree(m_pGameTree, graphics);
    if (graphics->EndBatch())
        renderer->Flip();
}

void TaskRender::Render(GameNode* node, Graphics* graphics) {
    if (node && graphics)
        RenderSubtree(node, graphics);
}

void TaskRender::RenderNode(GameNode* node, Graphics* graphics) {
    if (iRenderable* renderable = node->GetRenderFaces().m_pRenderable)
        renderable->Render(graphics);
}

void TaskRender::VisitAllChildren(GameNode* node, Graphics* graphics, IsValidFunction isValid,
                                  RenderFunction render) {
    Visit(node, graphics, isValid, render);
}

}  // namespace ZQ2
