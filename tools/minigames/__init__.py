"""Pictures of the minigames past the first: one module a minigame, each with draw(png)."""
