#include "Objects/GameState.h"

// Every operation but Update has an empty default: a state defines only what it needs.
GameState::~GameState() = default;
