#pragma once
// A checking mode for the renderer: with TABLORIX_SDL_GUARD_PAGES=1 in the environment, SDL's
// large blocks (the pixels of surfaces and textures) each end right before a page that cannot
// be read, so SDL reading past the end of a picture stops the client at once, instead of only
// when the heap happens to end there. Tests run the client this way; it costs a few pages a block.

namespace app {

// Call before SDL allocates anything; does nothing unless the environment asks for it.
void installSdlGuardPages();

}  // namespace app
