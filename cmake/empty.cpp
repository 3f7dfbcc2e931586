// Keeps the game library non-empty while Classes/ grows.
