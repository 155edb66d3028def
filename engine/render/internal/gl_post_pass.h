#pragma once
// Internal to the GL backend: the post pass. The finished scene image is resolved (MSAA) and
// scaled (render scale) into the screen image; once the 2D list is drawn over it, the screen
// image is copied to the window.

namespace sr {

class GlFrameTargets;

/// Resolves and scales the scene into the screen image, or clears the screen image to black
/// when no camera drew to the screen; leaves the screen image bound.
void ResolveScene(const GlFrameTargets& targets, bool screenDrawn);
/// Copies the screen image to the window (nothing when it is the window's own); leaves the
/// window bound.
void CopyToWindow(const GlFrameTargets& targets);

}  // namespace sr
