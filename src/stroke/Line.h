// One stroke of the Splash screen: the points the pointer passed over (at least 0.05 world units
// apart, the first two always kept), drawn by the polyline renderer on the same object, and the drip
// lines it sprouts from its newest points, at most one every 0.015 s. Copies of it (a mirror about
// the screen centre) follow its points and its drips. It reads the stroke colour from
// the screen's palette and the drip width from the stroke manager; it does not read input.
#pragma once

#include <glm/mat2x2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/linerenderer.h"
#include "platform/render/material.h"

namespace platform {
class Fields;
}

namespace huebloom {

class ChildLine;

class Line : public platform::Component {
public:
    // Drips are at most this far apart in time, whatever the pointer does.
    static constexpr float kDripInterval = 0.015f;
    static constexpr int kCapVertices = 8;

    std::shared_ptr<platform::Material> material;
    // Declared on the template for its authors; the colours come from the palette.
    std::vector<platform::Color> color;
    std::string childLinePrefab;  // template path of one drip; empty: no drips
    float startWidth = 0.2f;
    float endWidth = 0.2f;
    float offesetBetweenPoints = 0.05f;
    float pointZPosition = 0;
    std::vector<platform::Vector3> points;
    platform::Ref<platform::LineRenderer> lineRenderer;
    float prevTime = 0;
    int sortingOrder = 0;

    static void Describe(platform::Fields& f);
    void OnCreate() override;

    void AddPoint(const platform::Vector3& point);
    void CreateChildLine(const platform::Vector3& point);
    void SetLineMaterial(std::shared_ptr<platform::Material> m);
    void SetLineWidth(float start, float end);
    void SetLineSortingOrder(int order);
    int GetPointsCount() const { return static_cast<int>(points.size()); }

    // A stroke that repeats this one about `centre`, each point and drip carried by `turn`; its
    // drips are this stroke's own, carried the same way, so that the copies match.
    void AddCopy(Line* copy, const glm::mat2& turn, platform::Vector2 centre);
    std::vector<Line*> Copies() const;

private:
    struct Copy {
        platform::Ref<Line> line;
        glm::mat2 turn;
        platform::Vector2 centre;
        platform::Vector3 Place(const platform::Vector3& p) const;
    };
    void Append(const platform::Vector3& p);
    ChildLine* NewDrip();
    void StartDrip(ChildLine& child, const platform::Vector3& p, platform::Vector2 down, float w0, float w1, float speed);

    std::vector<Copy> copies_;
};

// The palette's current stroke colour (white when the screen has no palette).
platform::Color CurrentStrokeColor();

}  // namespace huebloom
