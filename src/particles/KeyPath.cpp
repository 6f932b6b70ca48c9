/*
 * Reads and writes single numbers in a layer and its tree of emitter cells, addressed by dotted
 * text paths. Both setValue and value go through access, which has resolve walk the cell steps and
 * then looks up the leftover name in constant tables of pointers to members. The object and field
 * found go to a visitor, which stores or reads the number as a double. The visitor runs at most
 * once per call, and only after the whole path has matched.
 */
#include "particles/KeyPath.h"

#include <array>
#include <variant>
#include <vector>

namespace starbloom::particles {

namespace {

// Points to either a float or a double member, so one table can mix both precisions; the member's
// own type picks the alternative.
template <typename Owner> using Field = std::variant<float Owner::*, double Owner::*>;

struct CellProperty {
    std::string_view name;
    Field<EmitterCell> field;
};

// A pointer to member cannot reach through a nested struct, so the channels cannot be
// Field<EmitterCell> entries; access applies them to the cell's color instead.
struct ColorProperty {
    std::string_view name;
    float Color::*channel;
};

struct LayerProperty {
    std::string_view name;
    Field<EmitterLayer> field;
};

// A new row is all it takes to make another float or double field of the cell addressable. Names
// are matched exactly, including case.
const std::array kCellProperties = {
    CellProperty { "birthRate", &EmitterCell::birthRate },
    CellProperty { "lifetime", &EmitterCell::lifetime },
    CellProperty { "lifetimeRange", &EmitterCell::lifetimeRange },
    CellProperty { "velocity", &EmitterCell::velocity },
    CellProperty { "velocityRange", &EmitterCell::velocityRange },
    CellProperty { "xAcceleration", &EmitterCell::xAcceleration },
    CellProperty { "yAcceleration", &EmitterCell::yAcceleration },
    CellProperty { "zAcceleration", &EmitterCell::zAcceleration },
    CellProperty { "emissionLongitude", &EmitterCell::emissionLongitude },
    CellProperty { "emissionLatitude", &EmitterCell::emissionLatitude },
    CellProperty { "emissionRange", &EmitterCell::emissionRange },
    CellProperty { "scale", &EmitterCell::scale },
    CellProperty { "scaleRange", &EmitterCell::scaleRange },
    CellProperty { "scaleSpeed", &EmitterCell::scaleSpeed },
    CellProperty { "spin", &EmitterCell::spin },
    CellProperty { "spinRange", &EmitterCell::spinRange },
    CellProperty { "redRange", &EmitterCell::redRange },
    CellProperty { "greenRange", &EmitterCell::greenRange },
    CellProperty { "blueRange", &EmitterCell::blueRange },
    CellProperty { "alphaRange", &EmitterCell::alphaRange },
    CellProperty { "redSpeed", &EmitterCell::redSpeed },
    CellProperty { "greenSpeed", &EmitterCell::greenSpeed },
    CellProperty { "blueSpeed", &EmitterCell::blueSpeed },
    CellProperty { "alphaSpeed", &EmitterCell::alphaSpeed },
    CellProperty { "beginTime", &EmitterCell::beginTime },
    CellProperty { "duration", &EmitterCell::duration },
};

const std::array kColorProperties = {
    ColorProperty { "color.red", &Color::r },
    ColorProperty { "color.green", &Color::g },
    ColorProperty { "color.blue", &Color::b },
    ColorProperty { "color.alpha", &Color::a },
};

// Some names occur in kCellProperties too: "scale" alone is the layer's field,
// "emitterCells.rocket.scale" the cell's.
const std::array kLayerProperties = {
    LayerProperty { "speed", &EmitterLayer::speed },
    LayerProperty { "birthRate", &EmitterLayer::birthRate },
    LayerProperty { "lifetime", &EmitterLayer::lifetime },
    LayerProperty { "velocity", &EmitterLayer::velocity },
    LayerProperty { "scale", &EmitterLayer::scale },
    LayerProperty { "spin", &EmitterLayer::spin },
};

constexpr std::string_view kCellsStep = "emitterCells.";

// A resolved path: the owning cell (null for the layer) and the property name left over.
template <typename Cell> struct Target {
    // Points into the layer's own cell lists, so it holds only until one of them is changed.
    Cell* cell = nullptr;
    // A view into the caller's path, not a copy.
    std::string_view property;
    std::string problem; // non-empty when the path does not resolve
};

// Goes one cell deeper per turn of the loop. For "emitterCells.rocket.emitterCells.firework.scale"
// the first turn finds rocket in the layer's list and leaves "emitterCells.firework.scale"; the
// second finds firework in rocket's list and leaves "scale" as the property. A path without the
// prefix skips the loop and keeps the cell null.
template <typename Layer> auto resolve(Layer& layer, std::string_view path)
{
    using Cell = std::conditional_t<std::is_const_v<Layer>, const EmitterCell, EmitterCell>;
    // Cell is const for a const layer, so value() can share this walk without being able to change
    // a cell.
    Target<Cell> target;
    auto* cells = &layer.emitterCells;
    std::string_view rest = path;
    while (rest.starts_with(kCellsStep)) {
        rest.remove_prefix(kCellsStep.size());
        // The name ends at the next dot, so a cell with a dot in its name cannot be reached. If no
        // dot follows, npos makes substr take all that is left.
        const std::size_t dot = rest.find('.');
        const std::string_view name = rest.substr(0, dot);
        // Refused before the search, as "emitterCells..scale" would otherwise match a cell whose
        // name is empty.
        if (name.empty()) {
            target.problem = "empty cell name";
            return target;
        }
        Cell* found = nullptr;
        for (auto& cell : *cells) {
            if (cell.name == name) {
                found = &cell;
                break;
            }
        }
        if (found == nullptr) {
            target.problem = "no cell named \"" + std::string(name) + "\"";
            return target;
        }
        // Tested after the search, so a path that ends in an unknown name reports the cell, not
        // the property.
        if (dot == std::string_view::npos) {
            target.problem = "missing property after cell \"" + std::string(name) + "\"";
            return target;
        }
        target.cell = found;
        cells = &found->emitterCells;
        rest.remove_prefix(dot + 1);
    }
    target.property = rest;
    return target;
}

template <typename Owner> double readField(const Owner& owner, const Field<Owner>& field)
{
    return std::visit([&owner](auto member) { return static_cast<double>(owner.*member); }, field);
}

template <typename Owner> void writeField(Owner& owner, const Field<Owner>& field, double v)
{
    // T is the member's own type: a double keeps v exactly, while 0.1 stored in a float reads back
    // as about 0.100000001.
    std::visit(
        [&owner, v](auto member) {
            using T = std::remove_reference_t<decltype(owner.*member)>;
            owner.*member = static_cast<T>(v);
        },
        field);
}

std::string describe(std::string_view path, std::string_view problem)
{
    return "key path \"" + std::string(path) + "\": " + std::string(problem);
}

// The visitor gets the object that directly holds the field: the layer, its position, a cell or a
// cell's colour. It must therefore accept any of these types, which is why both callers pass
// generic lambdas.
template <typename Layer, typename Visit>
bool access(Layer& layer, std::string_view path, std::string* error, Visit&& visit)
{
    auto target = resolve(layer, path);
    if (target.problem.empty()) {
        if (target.cell == nullptr) {
            for (const auto& p : kLayerProperties) {
                if (p.name == target.property) {
                    visit(layer, p.field);
                    return true;
                }
            }
            if (target.property == "emitterPosition.x") {
                visit(layer.emitterPosition, Field<Vec2> { &Vec2::x });
                return true;
            }
            if (target.property == "emitterPosition.y") {
                visit(layer.emitterPosition, Field<Vec2> { &Vec2::y });
                return true;
            }
        } else {
            for (const auto& p : kCellProperties) {
                if (p.name == target.property) {
                    visit(*target.cell, p.field);
                    return true;
                }
            }
            for (const auto& p : kColorProperties) {
                if (p.name == target.property) {
                    visit(target.cell->color, Field<Color> { p.channel });
                    return true;
                }
            }
        }
        // The property is empty for an empty path and for one that ends in a dot, such as
        // "emitterCells.rocket.".
        target.problem = target.property.empty()
            ? std::string("missing property")
            : "unknown property \"" + std::string(target.property) + "\"";
    }
    // Written on failure only; after a success *error still holds what it held before.
    if (error != nullptr) {
        *error = describe(path, target.problem);
    }
    return false;
}

} // namespace

bool setValue(EmitterLayer& layer, std::string_view path, double v, std::string* error)
{
    return access(
        layer, path, error, [v](auto& owner, const auto& field) { writeField(owner, field, v); });
}

std::optional<double> value(const EmitterLayer& layer, std::string_view path)
{
    std::optional<double> result;
    // The returned bool is not needed, as result stays empty unless the visitor ran.
    access(layer, path, nullptr,
        [&result](const auto& owner, const auto& field) { result = readField(owner, field); });
    return result;
}

} // namespace starbloom::particles
