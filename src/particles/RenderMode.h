#pragma once

namespace starbloom::particles {

// How the particles of a layer are combined when drawn.
// Additive sums premultiplied colours. Every other mode composites each particle "over" the
// ones drawn before it, in drawing order: cells in pre-order of the tree (parents before
// their sub-cells), particles of one cell in pool order. The age and depth orderings of
// OldestFirst, OldestLast and BackToFront are not sorted for; they draw like Unordered.
enum class RenderMode { Unordered, OldestFirst, OldestLast, BackToFront, Additive };

} // namespace starbloom::particles
