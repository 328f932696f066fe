// Placeholder until the SDL window lands.
#include "window/RenderWindow.h"
