#pragma once

#include "particles/EmitterLayer.h"
#include "particles/Simulation.h"

#include <QColor>
#include <QObject>
#include <QSizeF>

#include <memory>

class StageView;

// Owns the fireworks: builds the emitter tree once and hosts it in the stage view.
class FireworksController : public QObject {
    Q_OBJECT

public:
    explicit FireworksController(QObject* parent = nullptr);
    ~FireworksController() override;

    // Builds the emitter tree with its starting values and hosts it in `fireworksView`.
    void awakeFromNib();

    void setFireworksView(StageView* view);
    StageView* fireworksView() const { return m_fireworksView; }

    starbloom::particles::Simulation& simulation() { return *m_simulation; }
    const starbloom::particles::Simulation& simulation() const { return *m_simulation; }
    starbloom::particles::EmitterLayer& mortor() { return m_simulation->layer(); }

    // The root layer: its bounds in points and its background colour.
    QSizeF rootLayerSize() const { return m_rootSize; }
    QColor rootLayerBackground() const { return m_rootBackground; }

    // Builds the tree of the starting display; the sprite may be null (nothing is drawn).
    static starbloom::particles::EmitterLayer makeEmitterTree(
        std::shared_ptr<const starbloom::particles::Sprite> sprite);

    // The "tspark" sprite from the application's resources, or null if it cannot be decoded.
    static std::shared_ptr<const starbloom::particles::Sprite> loadSprite();

private:
    std::unique_ptr<starbloom::particles::Simulation> m_simulation;
    StageView* m_fireworksView = nullptr;
    QSizeF m_rootSize{640, 480};
    QColor m_rootBackground{Qt::black};
};
